#pragma once
// The song clock of a real output device: how many frames have been heard,
// as a smooth function of a monotonic clock.
//
// The device reports now and then (each time it takes a buffer) how many
// frames had been heard at that moment. Those reports come in buffer-sized
// steps and at jittery times, so the clock does not follow them directly: it
// fits a line through the recent reports (which also learns the device's
// true rate) and runs at the nominal rate, slewing towards that line by at
// most MaxSlew of the elapsed time. It never runs backwards; when the reports
// jump (a stall of the device, an underrun, a restart) by more than
// SnapSeconds it jumps forward to them, or holds still until they catch up.
#include <cstddef>
#include <deque>

namespace platform {

class SongClock {
public:
    struct Settings {
        double Rate = 48000.0;      // nominal frames per second
        double MaxSlew = 0.05;      // largest correction, as a share of the elapsed time
        double CorrectionSeconds = 0.25;  // the time over which an error is worked off
        double SnapSeconds = 0.1;   // an error larger than this is not slewed away
        double MaxExtrapolationSeconds = 0.25;  // past the last report the clock runs no further
        std::size_t Window = 48;    // reports in the fitted line
    };

    SongClock() : SongClock(Settings{}) {}
    explicit SongClock(const Settings& settings) : m_settings(settings) {}

    // At monotonic time `at` (seconds), `frames` frames had been heard.
    void Report(double at, double frames);
    // The smoothed frames heard at monotonic time `now`: never less than the
    // previous answer; 0 before the first report.
    double FramesAt(double now);
    // Forgets everything (a new device, or the device restarted from 0).
    void Reset();

    // Where the reports say the clock should be at `now`; the fitted line, for measurements.
    double TargetAt(double now) const;

private:
    struct Sample {
        double At;
        double Frames;
    };
    Settings m_settings;
    std::deque<Sample> m_reports;
    double m_frames = 0.0;
    double m_lastNow = 0.0;
    bool m_running = false;
};

}  // namespace platform
