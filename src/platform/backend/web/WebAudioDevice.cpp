/*
 * Carries mixed samples from an AudioFeed's ring to a Web Audio script processor and works out how
 * much of them has been heard. The processor calls Fill through kelno_audio_fill; Fill copies a
 * block and notes its context time, and BeginFrame later compares those notes with the output's
 * position and reports the result to the feed. The script side keeps its context in
 * Module.kelnoAudio and the C++ side its device in s_device, so there is room for one device at a
 * time. If no context opens, m_feed stays null and the methods do nothing.
 */
#include "platform/backend/web/WebAudioDevice.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr int c_channels = 2;
// The processor's block: 1024 frames, about 21 ms at 48 kHz.
constexpr int c_blockFrames = 1024;
// The ring is kept this far ahead of the output: enough to ride out a frame of 60 ms.
constexpr int c_queueFrames = 4096;

// While this is null the processor gets no pointer and writes silence.
WebAudioDevice* s_device = nullptr;

}  // namespace
}  // namespace platform

// The processor calls back into the device through this, on the page's thread between frames.
extern "C" EMSCRIPTEN_KEEPALIVE const float* kelno_audio_fill(int frames, double at) {
    return platform::s_device ? platform::s_device->Fill(frames, at) : nullptr;
}

// Makes the (suspended) context and its processor; the sample rate, or 0 without Web Audio.
EM_JS(int, kelno_audio_open, (int blockFrames, int channels), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    let context;
    try {
        context = new Context({latencyHint: "interactive"});
    } catch (e) {
        // A context that cannot be made is treated like a browser without Web Audio.
        return 0;
    }
    const processor = context.createScriptProcessor(blockFrames, 0, channels);
    processor.onaudioprocess = (event) => {
        const out = event.outputBuffer;
        const frames = out.length;
        const pointer = Module._kelno_audio_fill(frames, event.playbackTime);
        const count = out.numberOfChannels;
        if (!pointer) {
            for (let c = 0; c < count; ++c) out.getChannelData(c).fill(0);
            return;
        }
        const samples = HEAPF32.subarray(pointer >> 2, (pointer >> 2) + frames * channels);
        for (let c = 0; c < count; ++c) {
            // The mix is interleaved, the output one array per channel: frame 5 of the right
            // channel is sample 11. Output channels beyond the mix repeat its last one.
            const data = out.getChannelData(c);
            const from = Math.min(c, channels - 1);
            for (let i = 0; i < frames; ++i) data[i] = samples[i * channels + from];
        }
    };
    processor.connect(context.destination);
    // Where the browser would let it run at once, it still waits for the first tap, as everywhere else.
    if (context.state === "running") context.suspend().catch(() => {});
    Module.kelnoAudio = {context: context, processor: processor};
    return context.sampleRate | 0;
});

// Clearing the entry turns later resume and suspend calls into no-ops.
EM_JS(void, kelno_audio_close, (), {
    const audio = Module.kelnoAudio;
    if (!audio) return;
    audio.processor.disconnect();
    audio.context.close();
    Module.kelnoAudio = null;
});

// A browser may reject this outside a gesture; the rejection is swallowed and a later gesture
// tries again.
EM_JS(void, kelno_audio_resume, (), {
    const audio = Module.kelnoAudio;
    if (audio && audio.context.state !== "running") audio.context.resume().catch(() => {});
});

EM_JS(void, kelno_audio_suspend, (), {
    const audio = Module.kelnoAudio;
    if (audio && audio.context.state === "running") audio.context.suspend().catch(() => {});
});

EM_JS(int, kelno_audio_running, (), {
    const audio = Module.kelnoAudio;
    return audio && audio.context.state === "running" ? 1 : 0;
});

// The context time being heard now, in `*contextTime`, and the page time (s) it is heard at, returned.
EM_JS(double, kelno_audio_output_time, (double* contextTime), {
    const context = Module.kelnoAudio.context;
    let heard, at;
    if (context.getOutputTimestamp) {
        // These values can be missing or zero before output has begun, which the check below
        // catches.
        const stamp = context.getOutputTimestamp();
        heard = stamp.contextTime;
        at = stamp.performanceTime;
    }
    if (heard === undefined || at === undefined || at <= 0) {
        // currentTime runs ahead of the ear by the latency: at 10.00 s with 0.04 s of latency,
        // 9.96 is being heard.
        heard = context.currentTime - (context.outputLatency || context.baseLatency || 0);
        at = performance.now();
    }
    HEAPF64[contextTime >> 3] = heard;
    return at / 1000;
});

namespace platform {

WebAudioDevice::WebAudioDevice() {
    const int rate = kelno_audio_open(c_blockFrames, c_channels);
    if (rate <= 0) {
        Log::Info("audio: no Web Audio in this browser; playing silently in real time");
        return;
    }
    // The context chooses the rate, perhaps 44100, and the feed must mix at that same rate because
    // nothing here resamples.
    m_rate = rate;
    AudioFeedSettings settings;
    settings.Rate = rate;
    settings.Channels = c_channels;
    settings.BufferFrames = c_blockFrames;
    settings.QueueFrames = c_queueFrames;
    m_feed = std::make_unique<AudioFeed>(settings);
    m_bufferFrames = c_blockFrames;
    m_buffer = std::make_unique<float[]>(static_cast<std::size_t>(m_bufferFrames * c_channels));
    // Set once the feed and buffer exist, as Fill uses both.
    s_device = this;
    Log::Info("audio: Web Audio at {} Hz, {}-frame blocks; waiting for a tap to start", rate, c_blockFrames);
}

// Without a feed no context was opened, so there is nothing to close.
WebAudioDevice::~WebAudioDevice() {
    if (!m_feed) return;
    kelno_audio_close();
    s_device = nullptr;
}

bool WebAudioDevice::Running() const { return m_feed && kelno_audio_running() != 0; }

void WebAudioDevice::Unlock() {
    if (!m_feed) return;
    // Remembered so that Resume, which runs outside a gesture when the page shows again, does not
    // try to start sound before the first one.
    m_unlocked = true;
    kelno_audio_resume();
}

void WebAudioDevice::Suspend() {
    if (m_feed) kelno_audio_suspend();
}

void WebAudioDevice::Resume() {
    if (m_feed && m_unlocked) kelno_audio_resume();
}

// The returned samples last until the next call, so the caller has to copy them straight away.
const float* WebAudioDevice::Fill(int frames, double at) {
    if (frames <= 0) return nullptr;
    if (frames > m_bufferFrames) {
        m_bufferFrames = frames;
        m_buffer = std::make_unique<float[]>(static_cast<std::size_t>(frames * c_channels));
    }
    AudioRing& ring = m_feed->Ring();
    // Mixes here when the ring holds less than a block. The mixer is the one from the last
    // BeginFrame and must still exist; before the first BeginFrame there is none, and the block
    // may come up short.
    if (m_mixer && ring.Queued() < static_cast<std::size_t>(frames)) m_feed->Pump(*m_mixer);
    // Taken before the read, so the note names the block's first frame.
    const double before = static_cast<double>(ring.FramesRead());
    const std::size_t got = ring.Read(m_buffer.get(), static_cast<std::size_t>(frames));
    if (got < static_cast<std::size_t>(frames)) {
        // With 1000 of 1024 frames read, the last 24 are zeroed, starting at sample 2000;
        // otherwise an earlier block's samples would sound again.
        std::memset(m_buffer.get() + got * c_channels, 0, (static_cast<std::size_t>(frames) - got) * c_channels * sizeof(float));
        ++m_underruns;
    }
    // The sixteen slots are reused in turn. At 1024 frames and 48 kHz they reach back about 341
    // ms, which has to cover the delay between filling a block and hearing it.
    m_notes[m_noteCount % m_notes.size()] = {at, before, static_cast<double>(got)};
    ++m_noteCount;
    return m_buffer.get();
}

// For a block at 2.0 s starting at frame 48000 with 1024 frames, at 48 kHz, 2.01 s gives 48480. At
// 2.05 s with no newer block it stops at 49024.
double WebAudioDevice::HeardAt(double contextTime) const {
    // The newest block that had started by then; frames of a gap (an underrun) are not heard music.
    const std::size_t kept = std::min(m_noteCount, m_notes.size());
    for (std::size_t i = 0; i < kept; ++i) {
        const Note& note = m_notes[(m_noteCount - 1 - i) % m_notes.size()];
        if (note.At <= contextTime) return note.Frames + std::min(note.Got, (contextTime - note.At) * m_rate);
    }
    return -1.0;  // nothing heard yet
}

void WebAudioDevice::BeginFrame(AudioMixer& mixer, double now) {
    if (!m_feed) return;
    m_mixer = &mixer;
    // Nothing is reported while the context is suspended. The check also ensures that the context
    // read below exists.
    if (m_noteCount > 0 && kelno_audio_running()) {
        double contextTime = 0.0;
        const double at = kelno_audio_output_time(&contextTime);
        const double heard = HeardAt(contextTime);
        if (heard >= 0.0) m_feed->Report(at, heard);
    }
    // Runs without a new report too, so the feed's clock still learns the page time.
    m_feed->BeginFrame(mixer, now);
}

void WebAudioDevice::Pump(AudioMixer& mixer) {
    if (m_feed) m_feed->Pump(mixer);
}

}  // namespace platform
