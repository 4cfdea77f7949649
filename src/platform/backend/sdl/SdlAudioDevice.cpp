#include "platform/backend/sdl/SdlAudioDevice.h"

#include "platform/audio/AudioMixer.h"
#include "platform/backend/sdl/LeakCheckSupport.h"
#include "platform/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// How many frames after the callback took them the device's frames are
// heard. SDL's callback runs when the driver has room for a buffer, so what
// it takes is heard once the driver's own queue ahead of it has played.
double OutputLatencyFrames(const char* driver, int bufferFrames, int rate) {
    if (driver && std::strcmp(driver, "pulseaudio") == 0) {
        // SDL asks the server for a total latency of one buffer, and the
        // server keeps a little over half of that queued when it asks for
        // more, plus its own scheduling margin. Measured end to end (the
        // heard-click test) on a null output: 9.6, 15.1 and 27.6 ms for
        // 512-, 1024- and 2048-frame buffers at 48 kHz, the line below
        // within 0.3 ms of each.
        return 0.566 * bufferFrames + 0.00335 * rate;
    }
    // Elsewhere: the buffer in flight plays first.
    return bufferFrames;
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(const SdlAudioSettings& settings)
    : m_settings(settings),
      m_feed(settings),
      m_start(std::chrono::steady_clock::now()) {
    std::string reason = "asked to play silently";
    if (!settings.ForceSilent) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            reason = SDL_GetError();
        } else {
            SDL_AudioSpec want{};
            want.freq = settings.Rate;
            want.format = AUDIO_F32SYS;
            want.channels = static_cast<Uint8>(settings.Channels);
            want.samples = static_cast<Uint16>(settings.BufferFrames);
            want.callback = &SdlAudioDevice::Callback;
            want.userdata = this;
            SDL_AudioSpec got{};
            // SDL converts if the hardware wants something else, so the callback always sees our format.
            m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
            if (m_device == 0) {
                reason = SDL_GetError();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            } else {
                m_latencyFrames = OutputLatencyFrames(SDL_GetCurrentAudioDriver(), got.samples, got.freq) *
                                  settings.Rate / std::max(got.freq, 1);
                // SDL loads the sound server's client library itself and unloads it on
                // closing; kept loaded, what it leaks is known by its name.
                KeepGraphicsDriverLoaded();
                SDL_PauseAudioDevice(m_device, 0);
                Log::Info("audio: {} Hz, {} channels, {}-frame buffers on '{}'", got.freq,
                          static_cast<int>(got.channels), static_cast<int>(got.samples), SDL_GetCurrentAudioDriver());
            }
        }
    }
    if (m_device == 0) Log::Info("audio: no sound device ({}); playing silently in real time", reason);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

double SdlAudioDevice::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

void SdlAudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
    auto& device = *static_cast<SdlAudioDevice*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const auto channels = static_cast<std::size_t>(device.m_settings.Channels);
    const std::size_t frames = static_cast<std::size_t>(bytes) / (sizeof(float) * channels);
    const double at = device.Now();
    const double before = static_cast<double>(device.m_feed.Ring().FramesRead());
    const std::size_t got = device.m_feed.Ring().Read(out, frames);
    if (got < frames) std::memset(out + got * channels, 0, (frames - got) * channels * sizeof(float));
    // Only frames from the ring count as heard: after an underrun the clock
    // waits for the music instead of running through the gap.
    std::lock_guard<std::mutex> lock(device.m_notesMutex);
    if (device.m_notes.size() < 64) device.m_notes.push_back({at, before - device.m_latencyFrames});
    device.m_lastNote = {at, before - device.m_latencyFrames};
    if (got < frames) ++device.m_underruns;
}

double SdlAudioDevice::RawHeardFrames() const {
    std::lock_guard<std::mutex> lock(m_notesMutex);
    return std::max(0.0, m_lastNote.Frames);
}

std::uint64_t SdlAudioDevice::Underruns() const {
    std::lock_guard<std::mutex> lock(m_notesMutex);
    return m_underruns;
}

void SdlAudioDevice::BeginFrame(AudioMixer& mixer) {
    const double now = Now();
    if (Silent()) {
        // The silent device takes its frames from the ring as a real one would, at the monotonic clock's pace.
        const auto due = static_cast<std::uint64_t>(now * m_settings.Rate);
        const std::uint64_t take = due > m_silentPlayed ? due - m_silentPlayed : 0;
        m_silentPlayed += take;
        m_scratch.resize(static_cast<std::size_t>(m_settings.BufferFrames) *
                         static_cast<std::size_t>(m_settings.Channels));
        for (std::uint64_t left = take; left > 0;) {
            const auto chunk = static_cast<std::size_t>(
                std::min<std::uint64_t>(left, static_cast<std::uint64_t>(m_settings.BufferFrames)));
            if (m_feed.Ring().Read(m_scratch.data(), chunk) < chunk) {
                left = 0;  // an underrun: what was not there is not heard
                break;
            }
            left -= chunk;
        }
        const double heard = static_cast<double>(m_feed.Ring().FramesRead());
        m_feed.Report(now, heard);
        // It has no latency: what it took is what was heard, for measurements as for the clock.
        std::lock_guard<std::mutex> lock(m_notesMutex);
        m_lastNote = {now, heard};
    } else {
        std::vector<Note> notes;
        {
            std::lock_guard<std::mutex> lock(m_notesMutex);
            notes.swap(m_notes);
        }
        for (const Note& note : notes) m_feed.Report(note.At, note.Frames);
    }
    m_feed.BeginFrame(mixer, now);
}

void SdlAudioDevice::Pump(AudioMixer& mixer) { m_feed.Pump(mixer); }

}  // namespace platform
