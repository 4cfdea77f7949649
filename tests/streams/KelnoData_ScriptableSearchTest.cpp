// Windows are found by binary search over the time stamps; these tests hold
// them against the plain scans over every cell that define the four modes,
// on many random streams, times and transition durations, cell for cell and
// bit for bit. Repeated time stamps, times exactly at a stamp or at a
// transition's edge, negative durations, NaN and out-of-order cells are all
// drawn on purpose: they are where a search and a scan part ways.
#include "streams/KelnoData_Scriptable.h"

#include "CellPrinting.h"
#include "platform/math/Mathf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace kelno {
namespace {

using Mode = eKelnoAudioDataInterpretation;
using platform::InverseLerp;
using platform::Lerp;

constexpr float c_nan = std::numeric_limits<float>::quiet_NaN();
constexpr float c_inf = std::numeric_limits<float>::infinity();

// The four modes as scans over every cell, kept as literal as possible.
std::vector<KelnoDataCell> ScanWindow(const std::vector<KelnoDataCell>& cells, Mode mode, float pre, float post,
                                      float time1, float time2) {
    std::vector<KelnoDataCell> out;
    const auto d = [&cells](int i) -> const KelnoDataCell& { return cells[static_cast<std::size_t>(i)]; };
    const int n = static_cast<int>(cells.size());
    auto transition = [&](int i, bool matched, KelnoDataCell& cell) {
        float fromV = 0, fromS = 0, toV = 0, toS = 0, start = 0;
        if (matched) {
            fromV = d(i - 1).Value;
            fromS = d(i - 1).SecondaryValue;
            toV = d(i).Value;
            toS = d(i).SecondaryValue;
            start = d(i).TimeStamp - pre;
        }
        float end = start + pre + post;
        if (time2 < end) {
            float t = InverseLerp(start, end, time2);
            cell = KelnoDataCell(time2, Lerp(fromV, toV, t), Lerp(fromS, toS, t));
            return true;
        }
        cell = KelnoDataCell(time2, toV, toS);
        return false;
    };
    auto matches = [&](int i) { return time2 >= d(i).TimeStamp - pre && (i == n - 1 || time2 <= d(i + 1).TimeStamp); };

    switch (mode) {
        case Mode::SingleEvents:
            for (int i = 0; i < n; ++i) {
                if (time1 <= d(i).TimeStamp && d(i).TimeStamp < time2) out.push_back(d(i));
            }
            break;
        case Mode::Continuous:
            for (int i = 0; i < n - 1; ++i) {
                if (d(i).TimeStamp <= time2 && time2 <= d(i + 1).TimeStamp) {
                    if (d(i).TimeStamp == d(i + 1).TimeStamp) {
                        out.push_back(d(i + 1));  // a jump reads its second cell
                    } else {
                        out.push_back(KelnoData_Scriptable::LerpEvent(
                            d(i), d(i + 1), (time2 - d(i).TimeStamp) / (d(i + 1).TimeStamp - d(i).TimeStamp)));
                    }
                }
            }
            break;
        case Mode::ContinuousWithTransitions: {
            int found = -1;
            for (int i = 1; i < n; ++i) {
                if (matches(i)) {
                    found = i;
                    break;
                }
            }
            KelnoDataCell cell;
            transition(found, found >= 0, cell);
            out.push_back(cell);
            break;
        }
        case Mode::ContinuousParallelWithTransitions:
            for (int i = 1; i < n; ++i) {
                KelnoDataCell cell;
                if (transition(i, matches(i), cell)) out.push_back(cell);
            }
            break;
    }
    return out;
}

bool SameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool SameCell(const KelnoDataCell& a, const KelnoDataCell& b) {
    return SameFloat(a.TimeStamp, b.TimeStamp) && SameFloat(a.Value, b.Value) &&
           SameFloat(a.SecondaryValue, b.SecondaryValue);
}

::testing::AssertionResult SameCells(const std::vector<KelnoDataCell>& expected,
                                     const std::vector<KelnoDataCell>& actual) {
    bool same = expected.size() == actual.size();
    for (std::size_t i = 0; same && i < expected.size(); ++i) same = SameCell(expected[i], actual[i]);
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << ::testing::PrintToString(expected) << "\n  got "
                                         << ::testing::PrintToString(actual);
}

class RandomStreams {
public:
    explicit RandomStreams(unsigned seed) : m_random(seed) {}

    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(m_random); }
    bool Chance(int percent) { return Int(1, 100) <= percent; }
    // On a coarse grid, so that time stamps repeat and times hit them exactly.
    // Short streams put many cells inside the first Pre + Post seconds.
    float GridTime() { return static_cast<float>(Int(0, m_span)) * 0.25f; }
    void NewSpan() {
        static const int c_spans[] = {4, 12, 40};
        m_span = c_spans[Int(0, 2)];
    }
    float End() const { return static_cast<float>(m_span) * 0.25f; }

    float Duration() {
        static const float c_durations[] = {0.0f, 0.25f, 0.5f, 1.0f, 2.75f, 0.1f, -0.25f, -1.0f};
        if (Chance(3)) return Chance(33) ? c_inf : (Chance(50) ? -c_inf : c_nan);
        return c_durations[Int(0, 7)];
    }

    std::vector<KelnoDataCell> OrderedCells() {
        static const int c_sizes[] = {0, 1, 2, 3, 4, 6, 10, 25, 60};
        const int n = c_sizes[Int(0, 8)];
        NewSpan();
        std::vector<float> times;
        for (int i = 0; i < n; ++i) times.push_back(Chance(80) ? GridTime() : Uniform(-1.0f, End() + 1.0f));
        if (n > 0 && Chance(3)) times[0] = Chance(50) ? -c_inf : c_inf;
        std::sort(times.begin(), times.end());
        std::vector<KelnoDataCell> cells;
        for (float t : times) cells.emplace_back(t, static_cast<float>(Int(-5, 5)), static_cast<float>(Int(0, 4)));
        return cells;
    }

    // A time near what matters to the stream: its stamps, the edges of its
    // transitions, or anywhere.
    float Time(const std::vector<KelnoDataCell>& cells, float pre, float post) {
        const int kind = Int(0, 9);
        if (!cells.empty() && kind <= 4) {
            const float stamp = cells[static_cast<std::size_t>(Int(0, static_cast<int>(cells.size()) - 1))].TimeStamp;
            const float start = stamp - pre;
            switch (kind) {
                case 0: return stamp;
                case 1: return start;
                case 2: return start + pre + post;
                case 3: return std::nextafter(stamp, Chance(50) ? -c_inf : c_inf);
                default: return std::nextafter(start + pre + post, -c_inf);
            }
        }
        if (kind == 5) return Chance(50) ? pre + post : 0.0f;
        if (kind == 6 && Chance(10)) return Chance(50) ? c_nan : (Chance(50) ? c_inf : -c_inf);
        return Chance(50) ? GridTime() : Uniform(-2.0f, End() + 2.0f);
    }

private:
    std::mt19937 m_random;
    int m_span = 40;
};

void CheckWindows(KelnoData_Scriptable& stream, RandomStreams& random, int windows) {
    const std::vector<KelnoDataCell> cells = stream.Data();
    for (int w = 0; w < windows; ++w) {
        stream.DataInterpretation = static_cast<Mode>(random.Int(0, 3));
        const float pre = stream.PreTransitionDuration;
        const float post = stream.PostTransitionDuration;
        const float time1 = random.Time(cells, pre, post);
        const float time2 = random.Time(cells, pre, post);
        if (time1 == time2) continue;  // nothing is computed then
        stream.SetTimeRange(time1, time2);

        const std::vector<KelnoDataCell> expected =
            ScanWindow(cells, stream.DataInterpretation, pre, post, time1, time2);
        std::vector<KelnoDataCell> normalized;
        for (const KelnoDataCell& e : expected) {
            normalized.emplace_back(e.TimeStamp, InverseLerp(stream.MinValue(), stream.MaxValue(), e.Value),
                                    e.SecondaryValue);
        }
        const auto context = ::testing::Message() << "mode " << static_cast<int>(stream.DataInterpretation) << ", pre "
                                                  << pre << ", post " << post << ", window " << time1 << " to " << time2
                                                  << ", cells " << ::testing::PrintToString(cells);
        ASSERT_TRUE(SameCells(expected, stream.Events())) << context;
        ASSERT_TRUE(SameCells(normalized, stream.NormalizedEvents())) << context;
    }
}

TEST(KelnoData_ScriptableSearch, OrderedStreamsGiveTheCellsOfTheFullScan) {
    RandomStreams random(20240611);
    for (int s = 0; s < 600; ++s) {
        KelnoData_Scriptable stream;
        stream.SetData(random.OrderedCells());
        stream.PreTransitionDuration = random.Duration();
        stream.PostTransitionDuration = random.Duration();
        stream.SetMinValue(static_cast<float>(random.Int(-5, 0)));
        stream.SetMaxValue(static_cast<float>(random.Int(0, 5)));
        CheckWindows(stream, random, 60);
        if (HasFatalFailure()) return;
    }
}

TEST(KelnoData_ScriptableSearch, InfiniteDurationsGiveTheCellsOfTheFullScan) {
    // stamp - Pre is NaN for the infinite stamps here, so the transitions that
    // have begun are not a leading run of the cells: only a scan finds cell 2.
    KelnoData_Scriptable stream;
    stream.SetData({{-c_inf, 1, 0}, {-c_inf, 2, 0}, {c_inf, 3, 0}});
    stream.DataInterpretation = Mode::ContinuousWithTransitions;
    stream.PreTransitionDuration = -c_inf;
    stream.SetTimeRange(0.0f, c_inf);
    const auto expected = ScanWindow(stream.Data(), stream.DataInterpretation, -c_inf, 0.0f, 0.0f, c_inf);
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_EQ(expected[0].Value, 3.0f);
    EXPECT_TRUE(SameCells(expected, stream.Events()));
}

TEST(KelnoData_ScriptableSearch, CellsOutOfOrderGiveTheCellsOfTheFullScan) {
    // AddSample puts a cell whose time stamp equals a later cell's at the
    // front, and cells may be set in any order: such streams are scanned.
    RandomStreams random(77);
    int outOfOrder = 0;
    for (int s = 0; s < 300; ++s) {
        KelnoData_Scriptable stream;
        if (random.Chance(50)) {
            const int n = random.Int(2, 12);
            random.NewSpan();
            for (int i = 0; i < n; ++i) {
                stream.AddSample(random.GridTime(), static_cast<float>(random.Int(-3, 3)), 1.0f);
            }
        } else {
            std::vector<KelnoDataCell> cells = random.OrderedCells();
            std::shuffle(cells.begin(), cells.end(), std::mt19937(static_cast<unsigned>(s)));
            if (!cells.empty() && random.Chance(20)) cells[0].TimeStamp = c_nan;
            stream.SetData(cells);
        }
        const std::vector<KelnoDataCell>& cells = stream.Data();
        for (std::size_t i = 1; i < cells.size(); ++i) {
            if (!(cells[i - 1].TimeStamp <= cells[i].TimeStamp)) {
                ++outOfOrder;
                break;
            }
        }
        stream.PreTransitionDuration = random.Duration();
        stream.PostTransitionDuration = random.Duration();
        CheckWindows(stream, random, 40);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(outOfOrder, 100);  // the draw really produced streams out of order
}

}  // namespace
}  // namespace kelno
