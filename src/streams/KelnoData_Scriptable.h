#pragma once
// A timed data stream: a shared asset whose cells are read through a moving
// time window. Every consumer of one asset shares its clock and its two event
// lists; the first consumer that advances the clock to a new time computes
// the window, later ones at the same time find the lists already filled.
//
// Windows are computed every frame by every consumer, so one window costs a
// few binary searches over the time stamps plus the cells it yields, however
// long the stream is; a window next to the previous one, as in playback,
// costs hardly more than its cells. The searches need the cells in ascending
// time; a stream whose cells are out of order (AddSample puts a cell whose
// time stamp equals a later cell's at the front) falls back to scanning the
// whole list, which gives the same cells.
#include "streams/KelnoDataCell.h"
#include "streams/eKelnoAudioDataInterpretation.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class AudioPlayer;
}

namespace kelno {

class KelnoData_Scriptable {
public:
    static constexpr const char* c_typeName = "KelnoData_Scriptable";

    KelnoData_Scriptable() = default;
    explicit KelnoData_Scriptable(std::string name) : m_name(std::move(name)) {}

    // Consumers keep references to the event lists for the stream's whole life,
    // so a stream is never copied or moved: share it through a pointer.
    KelnoData_Scriptable(const KelnoData_Scriptable&) = delete;
    KelnoData_Scriptable& operator=(const KelnoData_Scriptable&) = delete;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // "name (KelnoData_Scriptable)", for log lines.
    std::string ToString() const;

    // The cells, expected in ascending time stamp. Replacing them leaves the
    // minimum, maximum and duration as they are: those are authored separately.
    const std::vector<KelnoDataCell>& Data() const { return m_data; }
    void SetData(std::vector<KelnoDataCell> cells);

    // The last window: raw cells, and the same cells with Value normalized
    // into [0, 1] by the minimum and maximum, one for one. Both lists are
    // emptied and refilled in place by every window.
    const std::vector<KelnoDataCell>& Events() const { return m_events; }
    const std::vector<KelnoDataCell>& NormalizedEvents() const { return m_normalizedEvents; }

    // Computes the window from time1 to time2 and sets the clock to time2 (or
    // to its looped value). Equal times and manual mode change nothing.
    void SetTimeRange(float time1, float time2);
    // SetTimeRange(clock, time), then the clock is time.
    void SetTimeStamp(float time);
    // The same at the player's playback time; without a player nothing happens.
    void SetTimeStamp(const platform::AudioPlayer* player);
    // Clock back to 0 and not active; the event lists keep their content.
    void ResetProgress();

    void AddEvent(const KelnoDataCell& cell);
    KelnoDataCell Normalized(const KelnoDataCell& cell) const;
    static KelnoDataCell LerpEvent(const KelnoDataCell& from, const KelnoDataCell& to, float progress);

    // Empties the cells; minimum and maximum become 0.
    void Clear();
    // Manual mode only: empties the cells and both event lists and zeroes
    // duration, minimum and maximum.
    void ClearSamples();
    // Inserts a cell in time order and widens minimum, maximum and duration.
    void AddSample(float timeStamp, float value, float secondaryValue);
    // Appends cells in the order given, widening minimum, maximum and duration
    // as AddSample does: one pass, for a caller that already has its cells in
    // the order AddSample would leave them.
    void AppendSamples(const std::vector<KelnoDataCell>& cells);
    // Appends a copy of every cell to the event lists (manual mode's window).
    void ManualDataToSampleTransform();

    void SetManualOverride(bool manual) { m_manualOverride = manual; }
    bool Active() const { return m_active; }
    float MinValue() const { return m_minValue; }
    void SetMinValue(float value) { m_minValue = value; }
    float MaxValue() const { return m_maxValue; }
    void SetMaxValue(float value) { m_maxValue = value; }
    float Duration() const { return m_duration; }
    void SetDuration(float duration) { m_duration = duration; }
    // A looped stream repeats with the period Duration; with a duration of 0
    // there is no period and the stream is read as not looped.
    bool Looped() const { return m_looped; }
    void SetLooped(bool looped) { m_looped = looped; }
    // The clock: end time of the last window. Consumers that step a stream
    // themselves call SetTimeRange(CurrentTimeStamp(), t) and then set it to t.
    float CurrentTimeStamp() const { return m_currentTimeStamp; }
    void SetCurrentTimeStamp(float time) { m_currentTimeStamp = time; }

    eKelnoAudioDataInterpretation DataInterpretation = eKelnoAudioDataInterpretation::SingleEvents;
    float PreTransitionDuration = 0.0f;   // seconds before a cell's time stamp its transition begins
    float PostTransitionDuration = 0.0f;  // seconds after a cell's time stamp its transition ends

private:
    void AddSingleEvents(float time1, float time2, bool searchable);
    void AddContinuous(float time2, bool searchable);
    void AddTransition(float time2, bool searchable);
    void AddParallelTransitions(float time2, bool searchable);
    // The transition of cell index (from the cell before it), or from 0 to 0
    // starting at 0 when index is none. False when it has ended at time2.
    bool TransitionAt(std::size_t index, bool matched, float time2, KelnoDataCell& cell) const;
    bool TransitionMatches(std::size_t index, float time2) const;
    // First index whose time stamp is not below time (or the cell count),
    // searched from near hint.
    std::size_t LowerBound(float time, std::size_t hint) const;
    // First index whose time stamp is above time (or the cell count).
    std::size_t UpperBound(float time, std::size_t hint) const;

    std::string m_name;
    std::vector<KelnoDataCell> m_data;
    bool m_manualOverride = false;
    std::vector<KelnoDataCell> m_events;
    std::vector<KelnoDataCell> m_normalizedEvents;
    float m_currentTimeStamp = 0.0f;
    bool m_active = false;
    float m_minValue = 0.0f;
    float m_maxValue = 0.0f;
    float m_duration = 0.0f;
    bool m_looped = false;
    // Whether the time stamps ascend (no NaN), so windows may search them.
    bool m_ordered = true;
    // Where the last window's end fell among the cells: the next window's
    // searches start there. Any value gives the same cells, only slower.
    std::size_t m_searchHint = 0;
};

}  // namespace kelno
