#pragma once
// Works out how late a player hears the sound from taps along with a steady
// click. Each click owns a window from c_earliest before it to just short of
// the next click's window, so a tap always answers one known click however
// late the player hears it (up to c_earliest + interval); taps outside every
// window (before the first click's, after the last one's) answer nothing and
// are not counted. The offset is the median of the taps' differences to their
// clicks after discarding the outliers (a missed or doubled tap), with their
// spread.
#include <vector>

namespace kelno {

class AudioOffsetCalibration {
public:
    static constexpr int c_leastTaps = 6;
    // Seconds a tap may come before its click: an eager player, or a sound
    // device that reports more delay than it has.
    static constexpr float c_earliest = -0.15f;

    struct Result {
        bool Valid = false;   // enough taps remained
        float Offset = 0.0f;  // seconds; positive: the taps come after the clicks
        float Spread = 0.0f;  // seconds, the kept differences' median distance from Offset
        int Kept = 0;
        int Discarded = 0;
    };

    // `clicks` clicks at firstClick + k · interval (seconds on the clock the taps are read on).
    AudioOffsetCalibration(float firstClick, float interval, int clicks)
        : m_firstClick(firstClick), m_interval(interval), m_clicks(clicks) {}

    // The latest a tap may come after its click and still be read as late rather than early.
    float Latest() const { return c_earliest + m_interval; }
    // Counts the tap when it falls in a click's window; false when it answers no click.
    bool AddTap(float time);
    void Clear() { m_differences.clear(); }
    int Taps() const { return static_cast<int>(m_differences.size()); }
    const std::vector<float>& Differences() const { return m_differences; }
    Result Compute() const;

private:
    float m_firstClick;
    float m_interval;
    int m_clicks;
    std::vector<float> m_differences;
};

}  // namespace kelno
