#pragma once
// The song clock of a real output device: how many frames have been heard,
// as a smooth function of a monotonic clock.
//
// The device reports now and then (each time it takes a buffer) how many
// frames had been heard at that moment. Those reports come in buffer-sized
// steps, at jittery times and often in bursts, so the clock does not follow
// them directly: it fits a line through the last WindowSeconds of reports,
// whose slope is the device's true rate (a device's clock is never quite the
// nominal one), and runs at that rate, slewing towards the line by at most
// MaxSlew of the elapsed time.
//
// It never runs backwards. A report more than SnapSeconds off the line is a
// discontinuity (a stall, an underrun, a restart): the line starts anew from
// it, and the clock jumps forward to it or, when the sound has fallen behind,
// holds still until the sound catches up. When the reports stop, the clock
// stops HoldAfterSeconds after the last one rather than run on into silence.
// Both limits grow with the time between reports, so a device that takes
// large buffers (a phone's, 85 ms and more) and two at once is no stall.
#include <cstddef>
#include <deque>

namespace platform {

class SongClock {
public:
    struct Settings {
        double Rate = 48000.0;            // nominal frames per second
        double WindowSeconds = 1.5;       // the span of reports the line is fitted to
        double MaxDrift = 0.03;           // the fitted rate stays this close to the nominal one
        double MaxSlew = 0.05;            // largest correction, as a share of the elapsed time
        double CorrectionSeconds = 0.25;  // the time over which an error is worked off
        double SnapSeconds = 0.05;        // an error larger than this is not slewed away
        double HoldAfterSeconds = 0.1;    // past the last report the clock runs no further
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
    // The device's rate as fitted (frames per second of the monotonic clock).
    double FittedRate() const { return m_slope; }

private:
    struct Sample {
        double At;
        double Frames;
    };
    void Fit();
    // How far off the line a report is a discontinuity, in frames.
    double SnapFrames() const;
    // The latest time the line may be followed to: a little past the last report.
    double Horizon() const;

    Settings m_settings;
    std::deque<Sample> m_reports;
    // The fitted line: frames m_meanFrames at time m_meanAt, rising m_slope per second.
    double m_meanAt = 0.0;
    double m_meanFrames = 0.0;
    double m_slope = 0.0;
    // The usual time between reports (a running mean; bursts count as 0), seconds.
    double m_interval = 0.0;

    double m_frames = 0.0;
    double m_lastNow = 0.0;
    bool m_running = false;
    bool m_holding = false;
};

}  // namespace platform
