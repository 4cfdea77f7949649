#include "streams/KelnoData_Scriptable.h"

#include "platform/audio/AudioPlayer.h"
#include "platform/math/Mathf.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace kelno {

using platform::InverseLerp;
using platform::Lerp;

namespace {

bool IsOrdered(const std::vector<KelnoDataCell>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (std::isnan(cells[i].TimeStamp)) return false;
        if (i > 0 && !(cells[i - 1].TimeStamp <= cells[i].TimeStamp)) return false;
    }
    return true;
}

// The first index in [first, last) where pred stops holding, for a pred that
// holds on a leading run of the cells. The search first walks out from hint
// in a few doubling steps, since consecutive windows of a playing song land
// next to each other, and then halves whatever bracket is left: a far jump
// costs a few probes more than a plain binary search.
constexpr std::size_t c_nearReach = 32;  // cells either side of the hint

template <class Pred>
std::size_t PartitionFrom(const std::vector<KelnoDataCell>& cells, std::size_t first, std::size_t last,
                          std::size_t hint, Pred pred) {
    hint = std::clamp(hint, first, last);
    std::size_t low = first;
    std::size_t high = last;
    if (hint < last && pred(cells[hint])) {
        low = hint + 1;
        for (std::size_t step = 1; step <= c_nearReach && step < last - hint; step *= 2) {
            if (!pred(cells[hint + step])) {
                high = hint + step;
                break;
            }
            low = hint + step + 1;
        }
    } else {
        high = hint;
        for (std::size_t step = 1; step <= c_nearReach && step <= hint - first; step *= 2) {
            if (pred(cells[hint - step])) {
                low = hint - step + 1;
                break;
            }
            high = hint - step;
        }
    }
    auto begin = cells.begin();
    return static_cast<std::size_t>(std::partition_point(begin + static_cast<std::ptrdiff_t>(low),
                                                         begin + static_cast<std::ptrdiff_t>(high), pred) -
                                    begin);
}

// Written once so that searching for the first ended transition and
// computing one round the same way.
float TransitionEnd(float start, float pre, float post) { return start + pre + post; }

}  // namespace

std::string KelnoData_Scriptable::ToString() const { return fmt::format("{} ({})", m_name, c_typeName); }

void KelnoData_Scriptable::SetData(std::vector<KelnoDataCell> cells) {
    m_data = std::move(cells);
    m_ordered = IsOrdered(m_data);
}

void KelnoData_Scriptable::SetTimeStamp(float time) {
    SetTimeRange(m_currentTimeStamp, time);
    m_currentTimeStamp = time;
}

void KelnoData_Scriptable::SetTimeStamp(const platform::AudioPlayer* player) {
    if (player) SetTimeStamp(player->Time());
}

void KelnoData_Scriptable::ResetProgress() {
    m_currentTimeStamp = 0.0f;
    m_active = false;
}

void KelnoData_Scriptable::SetTimeRange(float time1, float time2) {
    if (time1 == time2 || m_manualOverride) return;
    if (time2 > 0.0f) m_active = true;
    if (m_looped && m_duration != 0.0f) {
        // The window keeps its length and starts inside the first period; it
        // is not split where it crosses the period's end.
        const float start = std::fmod(time1, m_duration);
        time2 = (time2 - time1) + start;
        time1 = start;
    }
    m_events.clear();
    m_normalizedEvents.clear();

    // The searches rely on monotone comparisons: ordered time stamps, finite
    // transition durations (so that stamp - Pre keeps the order) and a time
    // that compares at all. Anything else takes the full scan.
    const bool searchable = m_ordered && std::isfinite(PreTransitionDuration) &&
                            std::isfinite(PostTransitionDuration) && !std::isnan(time2);
    switch (DataInterpretation) {
        case eKelnoAudioDataInterpretation::SingleEvents: AddSingleEvents(time1, time2, searchable); break;
        case eKelnoAudioDataInterpretation::Continuous: AddContinuous(time2, searchable); break;
        case eKelnoAudioDataInterpretation::ContinuousWithTransitions: AddTransition(time2, searchable); break;
        case eKelnoAudioDataInterpretation::ContinuousParallelWithTransitions:
            AddParallelTransitions(time2, searchable);
            break;
    }
    m_currentTimeStamp = time2;
}

void KelnoData_Scriptable::AddSingleEvents(float time1, float time2, bool searchable) {
    if (!searchable) {
        for (const KelnoDataCell& cell : m_data) {
            if (time1 <= cell.TimeStamp && cell.TimeStamp < time2) AddEvent(cell);
        }
        return;
    }
    if (!(time1 < time2)) return;  // backwards, or time1 is NaN: no cell lies inside
    const std::size_t first = LowerBound(time1, m_searchHint);
    const std::size_t last = LowerBound(time2, first);
    for (std::size_t i = first; i < last; ++i) AddEvent(m_data[i]);
    m_searchHint = last;
}

void KelnoData_Scriptable::AddContinuous(float time2, bool searchable) {
    const std::size_t n = m_data.size();
    if (n < 2) return;
    // Two cells at one time stamp make a jump; at that instant the pair reads
    // its second cell, the value from then on (0 / 0 would give NaN).
    auto addPair = [&](std::size_t i) {
        const KelnoDataCell& a = m_data[i];
        const KelnoDataCell& b = m_data[i + 1];
        const float span = b.TimeStamp - a.TimeStamp;
        if (span == 0.0f) {
            AddEvent(b);
        } else {
            AddEvent(LerpEvent(a, b, (time2 - a.TimeStamp) / span));
        }
    };
    if (!searchable) {
        for (std::size_t i = 0; i + 1 < n; ++i) {
            if (m_data[i].TimeStamp <= time2 && time2 <= m_data[i + 1].TimeStamp) addPair(i);
        }
        return;
    }
    // Pair i matches when cell i is at or before time2 (i < UpperBound) and
    // cell i + 1 at or after it (i + 1 >= LowerBound). Cells exactly at time2
    // make several pairs match, each adding its cell, as the scan does.
    const std::size_t lower = LowerBound(time2, m_searchHint);
    m_searchHint = lower;
    const std::size_t first = std::max<std::size_t>(lower, 1) - 1;
    const std::size_t last = std::min(UpperBound(time2, lower), n - 1);
    for (std::size_t i = first; i < last; ++i) addPair(i);
}

bool KelnoData_Scriptable::TransitionMatches(std::size_t index, float time2) const {
    return time2 >= m_data[index].TimeStamp - PreTransitionDuration &&
           (index == m_data.size() - 1 || time2 <= m_data[index + 1].TimeStamp);
}

bool KelnoData_Scriptable::TransitionAt(std::size_t index, bool matched, float time2, KelnoDataCell& cell) const {
    KelnoDataCell from(0.0f, 0.0f, 0.0f);
    KelnoDataCell to(0.0f, 0.0f, 0.0f);
    float start = 0.0f;
    if (matched) {
        from = m_data[index - 1];
        to = m_data[index];
        start = to.TimeStamp - PreTransitionDuration;
    }
    const float end = TransitionEnd(start, PreTransitionDuration, PostTransitionDuration);
    if (time2 < end) {
        const float t = InverseLerp(start, end, time2);
        cell = KelnoDataCell(time2, Lerp(from.Value, to.Value, t), Lerp(from.SecondaryValue, to.SecondaryValue, t));
        return true;
    }
    cell = KelnoDataCell(time2, to.Value, to.SecondaryValue);
    return false;
}

void KelnoData_Scriptable::AddTransition(float time2, bool searchable) {
    const std::size_t n = m_data.size();
    std::size_t match = 0;  // cell 0 is never a target, so 0 means none
    if (n >= 2 && !searchable) {
        for (std::size_t i = 1; i < n && match == 0; ++i) {
            if (TransitionMatches(i, time2)) match = i;
        }
    } else if (n >= 2) {
        // The second condition holds from the first index whose next cell is at
        // or after time2 on (or the last index); the first holds up to some index
        // and not beyond. So the first match, if any, is that first index.
        m_searchHint = LowerBound(time2, m_searchHint);
        const std::size_t candidate = std::max<std::size_t>(m_searchHint, 2) - 1;
        if (TransitionMatches(candidate, time2)) match = candidate;
    }
    KelnoDataCell cell;
    TransitionAt(match, match != 0, time2, cell);
    AddEvent(cell);
}

void KelnoData_Scriptable::AddParallelTransitions(float time2, bool searchable) {
    const std::size_t n = m_data.size();
    if (n < 2) return;
    KelnoDataCell cell;
    if (!searchable) {
        for (std::size_t i = 1; i < n; ++i) {
            if (TransitionAt(i, TransitionMatches(i, time2), time2, cell)) AddEvent(cell);
        }
        return;
    }
    // Matching indices form one run [first, last): the second condition holds
    // from `first` on, the first up to `last`. Inside the run the transitions'
    // ends ascend with the time stamps, so those still running are a tail of
    // it. Every index outside the run adds the same zero cell, and does so only
    // during the first Pre + Post seconds.
    const float pre = PreTransitionDuration;
    const float post = PostTransitionDuration;
    m_searchHint = LowerBound(time2, m_searchHint);
    const std::size_t first = std::max<std::size_t>(m_searchHint, 2) - 1;
    const std::size_t last =
        PartitionFrom(m_data, 1, n, first, [&](const KelnoDataCell& c) { return time2 >= c.TimeStamp - pre; });
    KelnoDataCell zero;
    const bool zeroRuns = TransitionAt(0, false, time2, zero);
    auto addZeros = [&](std::size_t count) {
        if (!zeroRuns) return;
        for (std::size_t k = 0; k < count; ++k) AddEvent(zero);
    };

    addZeros(first - 1);
    if (first < last) {
        const std::size_t running = PartitionFrom(m_data, first, last, first, [&](const KelnoDataCell& c) {
            return !(time2 < TransitionEnd(c.TimeStamp - pre, pre, post));
        });
        for (std::size_t i = running; i < last; ++i) {
            if (TransitionAt(i, true, time2, cell)) AddEvent(cell);
        }
    }
    addZeros(n - std::max(first, last));
}

std::size_t KelnoData_Scriptable::LowerBound(float time, std::size_t hint) const {
    return PartitionFrom(m_data, 0, m_data.size(), hint, [&](const KelnoDataCell& c) { return c.TimeStamp < time; });
}

std::size_t KelnoData_Scriptable::UpperBound(float time, std::size_t hint) const {
    return PartitionFrom(m_data, 0, m_data.size(), hint, [&](const KelnoDataCell& c) { return !(time < c.TimeStamp); });
}

void KelnoData_Scriptable::AddEvent(const KelnoDataCell& cell) {
    const KelnoDataCell copy = cell;  // the cell may live in m_events itself
    m_events.push_back(copy);
    m_normalizedEvents.push_back(Normalized(copy));
}

KelnoDataCell KelnoData_Scriptable::Normalized(const KelnoDataCell& cell) const {
    return KelnoDataCell(cell.TimeStamp, InverseLerp(m_minValue, m_maxValue, cell.Value), cell.SecondaryValue);
}

KelnoDataCell KelnoData_Scriptable::LerpEvent(const KelnoDataCell& from, const KelnoDataCell& to, float progress) {
    return KelnoDataCell(Lerp(from.TimeStamp, to.TimeStamp, progress), Lerp(from.Value, to.Value, progress),
                         Lerp(from.SecondaryValue, to.SecondaryValue, progress));
}

void KelnoData_Scriptable::Clear() {
    m_data.clear();
    m_ordered = true;
    m_minValue = 0.0f;
    m_maxValue = 0.0f;
}

void KelnoData_Scriptable::ClearSamples() {
    if (!m_manualOverride) return;
    m_events.clear();
    m_normalizedEvents.clear();
    m_data.clear();
    m_ordered = true;
    m_duration = 0.0f;
    m_minValue = 0.0f;
    m_maxValue = 0.0f;
}

void KelnoData_Scriptable::AddSample(float timeStamp, float value, float secondaryValue) {
    // The cell goes right after the first cell below it whose successor is
    // above it; otherwise to the front, also when its time stamp equals one
    // already there (the live feed's samples, all at 0, end up in reverse).
    const std::size_t n = m_data.size();
    std::size_t position = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (m_data[i].TimeStamp < timeStamp && (i + 1 == n || m_data[i + 1].TimeStamp > timeStamp)) {
            position = i + 1;
            break;
        }
    }
    m_data.insert(m_data.begin() + static_cast<std::ptrdiff_t>(position),
                  KelnoDataCell(timeStamp, value, secondaryValue));
    // At the front, a time stamp equal to a later cell's breaks the order.
    if (m_ordered) {
        m_ordered = !std::isnan(timeStamp) && (position == 0 || m_data[position - 1].TimeStamp <= timeStamp) &&
                    (position + 1 == m_data.size() || timeStamp <= m_data[position + 1].TimeStamp);
    }

    if (m_data.size() == 1) {
        m_minValue = value;
        m_maxValue = value;
    } else {
        if (value < m_minValue) m_minValue = value;
        if (value > m_maxValue) m_maxValue = value;
    }
    if (timeStamp > m_duration) m_duration = timeStamp;
}

void KelnoData_Scriptable::AppendSamples(const std::vector<KelnoDataCell>& cells) {
    for (const KelnoDataCell& cell : cells) {
        if (m_ordered)
            m_ordered = !std::isnan(cell.TimeStamp) && (m_data.empty() || m_data.back().TimeStamp <= cell.TimeStamp);
        if (m_data.empty()) {
            m_minValue = cell.Value;
            m_maxValue = cell.Value;
        } else {
            if (cell.Value < m_minValue) m_minValue = cell.Value;
            if (cell.Value > m_maxValue) m_maxValue = cell.Value;
        }
        if (cell.TimeStamp > m_duration) m_duration = cell.TimeStamp;
        m_data.push_back(cell);
    }
}

void KelnoData_Scriptable::ManualDataToSampleTransform() {
    for (const KelnoDataCell& cell : m_data) AddEvent(KelnoDataCell(cell.TimeStamp, cell.Value, cell.SecondaryValue));
}

}  // namespace kelno
