#pragma once
// Records what the sound server plays on its default output, from that
// output's monitor, and says when each recorded sample was played on the
// monotonic clock (std::chrono::steady_clock). The server knows how far its
// monitor runs ahead of or behind what it plays (a monitor may deliver
// before the sample is played), so the times come from the server's own
// timing of the record stream, not from when the samples arrived here.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform::testing {

class MonitorRecorder {
public:
    // Connects to the server named by the environment (PULSE_SERVER) and
    // starts recording mono float samples at `rate`; Error() says why not.
    explicit MonitorRecorder(int rate);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    bool Recording() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    // Stops recording; the samples and their times stay.
    void Stop();
    const std::vector<float>& Samples() const { return m_samples; }
    // When sample `index` was played, steady_clock seconds since its epoch.
    double PlayedAt(double index) const;
    // How far the server's timing updates strayed from the fitted line, seconds (sd).
    double TimingSpread() const { return m_offsetSpread; }

private:
    struct Pulse;
    static void OnRead(void* stream, std::size_t bytes, void* self);
    void Fail(const std::string& what);

    int m_rate;
    std::unique_ptr<Pulse> m_pulse;
    std::string m_error;
    std::vector<float> m_samples;
    struct Offset {
        double Index;    // samples recorded when the server's timing was read
        double Seconds;  // monotonic time less stream time
    };
    std::vector<Offset> m_offsets;
    double m_offset = 0.0;
    double m_slope = 0.0;  // seconds of offset per sample
    double m_offsetSpread = 0.0;
};

}  // namespace platform::testing
