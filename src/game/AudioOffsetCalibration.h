#pragma once
// Works out how late a player hears the sound from taps along with a steady
// click: each tap's difference to the nearest click, the median of those
// after discarding the outliers (a missed or doubled tap), and their spread.
#include <vector>

namespace kelno {

class AudioOffsetCalibration {
public:
    static constexpr int c_leastTaps = 6;

    struct Result {
        bool Valid = false;   // enough taps remained
        float Offset = 0.0f;  // seconds; positive: the taps come after the clicks
        float Spread = 0.0f;  // seconds, the kept differences' median distance from Offset
        int Kept = 0;
        int Discarded = 0;
    };

    // Clicks at firstClick + k · interval (seconds on the clock the taps are read on).
    AudioOffsetCalibration(float firstClick, float interval) : m_firstClick(firstClick), m_interval(interval) {}

    void AddTap(float time);
    void Clear() { m_differences.clear(); }
    int Taps() const { return static_cast<int>(m_differences.size()); }
    const std::vector<float>& Differences() const { return m_differences; }
    Result Compute() const;

private:
    float m_firstClick;
    float m_interval;
    std::vector<float> m_differences;
};

}  // namespace kelno
