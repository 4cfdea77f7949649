#include "MonitorRecorder.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform::testing {

struct MonitorRecorder::Pulse {
    pa_threaded_mainloop* Loop = nullptr;
    pa_context* Context = nullptr;
    pa_stream* Stream = nullptr;
};

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Waits (the loop locked) until `ready` or `failed` says so.
template <typename Ready, typename Failed>
bool WaitFor(pa_threaded_mainloop* loop, Ready ready, Failed failed) {
    while (!ready()) {
        if (failed()) return false;
        pa_threaded_mainloop_wait(loop);
    }
    return true;
}

void Signal(pa_threaded_mainloop* loop) { pa_threaded_mainloop_signal(loop, 0); }

}  // namespace

MonitorRecorder::MonitorRecorder(int rate) : m_rate(rate), m_pulse(std::make_unique<Pulse>()) {
    Pulse& p = *m_pulse;
    p.Loop = pa_threaded_mainloop_new();
    p.Context = pa_context_new(pa_threaded_mainloop_get_api(p.Loop), "kelno monitor recorder");
    pa_context_set_state_callback(
        p.Context, [](pa_context*, void* loop) { Signal(static_cast<pa_threaded_mainloop*>(loop)); }, p.Loop);
    if (pa_context_connect(p.Context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        Fail("no sound server");
        return;
    }
    pa_threaded_mainloop_lock(p.Loop);
    pa_threaded_mainloop_start(p.Loop);
    const bool connected = WaitFor(
        p.Loop, [&] { return pa_context_get_state(p.Context) == PA_CONTEXT_READY; },
        [&] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(p.Context)); });
    if (!connected) {
        pa_threaded_mainloop_unlock(p.Loop);
        Fail("no sound server");
        return;
    }

    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(rate), 1};
    p.Stream = pa_stream_new(p.Context, "kelno monitor", &format, nullptr);
    pa_stream_set_state_callback(
        p.Stream, [](pa_stream*, void* loop) { Signal(static_cast<pa_threaded_mainloop*>(loop)); }, p.Loop);
    pa_stream_set_read_callback(
        p.Stream, [](pa_stream* s, size_t bytes, void* self) { OnRead(s, bytes, self); }, this);
    // Small fragments and frequent timing updates: the recording's times come
    // from the server's timing, and the finer it is the less it is interpolated.
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(2000, &format));
    // The server's name for the monitor of whatever its default output is.
    const std::string monitor = "@DEFAULT_MONITOR@";
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                      PA_STREAM_AUTO_TIMING_UPDATE);
    bool ready = pa_stream_connect_record(p.Stream, monitor.c_str(), &attr, flags) >= 0 &&
                 WaitFor(
                     p.Loop, [&] { return pa_stream_get_state(p.Stream) == PA_STREAM_READY; },
                     [&] { return !PA_STREAM_IS_GOOD(pa_stream_get_state(p.Stream)); });
    pa_threaded_mainloop_unlock(p.Loop);
    if (!ready) Fail("cannot record " + monitor);
}

MonitorRecorder::~MonitorRecorder() {
    Stop();
    Pulse& p = *m_pulse;
    if (p.Loop) pa_threaded_mainloop_stop(p.Loop);
    if (p.Context) {
        pa_context_disconnect(p.Context);
        pa_context_unref(p.Context);
    }
    if (p.Loop) pa_threaded_mainloop_free(p.Loop);
}

void MonitorRecorder::Fail(const std::string& what) {
    m_error = what;
    if (m_pulse->Context) {
        const int code = pa_context_errno(m_pulse->Context);
        if (code != 0) m_error += std::string(": ") + pa_strerror(code);
    }
}

void MonitorRecorder::OnRead(void* stream, std::size_t, void* self) {
    auto& recorder = *static_cast<MonitorRecorder*>(self);
    auto* s = static_cast<pa_stream*>(stream);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(s) > 0 && pa_stream_peek(s, &data, &bytes) == 0 && bytes > 0) {
        const std::size_t count = bytes / sizeof(float);
        if (data) {
            const auto* samples = static_cast<const float*>(data);
            recorder.m_samples.insert(recorder.m_samples.end(), samples, samples + count);
        } else {
            recorder.m_samples.resize(recorder.m_samples.size() + count, 0.0f);  // a hole: nothing was played
        }
        pa_stream_drop(s);
    }
    // The stream time is the position (from the recording's start) of what is
    // being played right now, so "now less stream time" maps every recorded
    // sample to the moment it was played.
    pa_usec_t streamTime = 0;
    if (pa_stream_get_time(s, &streamTime) == 0)
        recorder.m_offsets.push_back(
            {static_cast<double>(recorder.m_samples.size()), SteadySeconds() - static_cast<double>(streamTime) * 1e-6});
}

void MonitorRecorder::Stop() {
    Pulse& p = *m_pulse;
    if (!p.Stream) return;
    pa_threaded_mainloop_lock(p.Loop);
    pa_stream_disconnect(p.Stream);
    pa_stream_unref(p.Stream);
    p.Stream = nullptr;
    pa_threaded_mainloop_unlock(p.Loop);
    if (m_offsets.empty()) return;
    // The server's clock may run a little off the monotonic one, so the offset
    // is a line over the recording, fitted to the updates near the median
    // (the first few come before the server's timing has settled).
    std::vector<double> sorted;
    for (const Offset& o : m_offsets) sorted.push_back(o.Seconds);
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    double n = 0.0, meanI = 0.0, meanO = 0.0;
    for (const Offset& o : m_offsets) {
        if (std::fabs(o.Seconds - median) > 0.003) continue;
        n += 1.0;
        meanI += o.Index;
        meanO += o.Seconds;
    }
    meanI /= n;
    meanO /= n;
    double ii = 0.0, io = 0.0;
    for (const Offset& o : m_offsets) {
        if (std::fabs(o.Seconds - median) > 0.003) continue;
        ii += (o.Index - meanI) * (o.Index - meanI);
        io += (o.Index - meanI) * (o.Seconds - meanO);
    }
    m_slope = ii > 0.0 ? io / ii : 0.0;
    m_offset = meanO - m_slope * meanI;
    double residual = 0.0;
    for (const Offset& o : m_offsets) {
        if (std::fabs(o.Seconds - median) > 0.003) continue;
        const double r = o.Seconds - (m_offset + m_slope * o.Index);
        residual += r * r;
    }
    m_offsetSpread = std::sqrt(residual / n);
}

double MonitorRecorder::PlayedAt(double index) const { return m_offset + m_slope * index + index / m_rate; }

}  // namespace platform::testing
