// `kelno audio-clock [--seconds N] [--buffer FRAMES] [--silent]`: plays a tone through the sound
// device (or the silent fallback) at about 60 frames per second and measures
// how smoothly the song time advances from frame to frame: the step of the
// song time against the step of the monotonic clock, for the smoothed clock
// the game reads and for the device's raw reports.
#include "Commands.h"
#include "GameCommands.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/backend/sdl/SdlAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/math/Mathf.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace platform;

struct AudioClockOptions {
    double Seconds = 10.0;
    int BufferFrames = 1024;
    bool Silent = false;
};

struct Spread {
    double Mean = 0.0, Deviation = 0.0, P99 = 0.0, Max = 0.0;
};

Spread Measure(std::vector<double> values) {
    Spread s;
    if (values.empty()) return s;
    for (double v : values) s.Mean += v;
    s.Mean /= static_cast<double>(values.size());
    for (double v : values) s.Deviation += (v - s.Mean) * (v - s.Mean);
    s.Deviation = std::sqrt(s.Deviation / static_cast<double>(values.size()));
    for (double& v : values) v = std::fabs(v);
    std::sort(values.begin(), values.end());
    s.P99 = values[static_cast<size_t>(0.99 * static_cast<double>(values.size() - 1))];
    s.Max = values.back();
    return s;
}

int RunAudioClock(const AudioClockOptions& options) {
    ScopedStderrLog log(eLogLevel::Info);
    Scene scene;
    AudioMixer& mixer = scene.Service<AudioMixer>();
    const int rate = 48000;
    const auto frames = static_cast<size_t>((options.Seconds + 2.0) * rate);
    std::vector<float> tone(frames * 2);
    for (size_t i = 0; i < frames; ++i)
        tone[2 * i] = tone[2 * i + 1] = 0.1f * std::sin(2.0f * c_pi * 440.0f * static_cast<float>(i) / rate);
    AudioPlayer& player = scene.CreateObject("Tone").AddComponent<AudioPlayer>();
    player.SetClip(std::make_shared<AudioClip>("tone", rate, 2, std::move(tone)));

    SdlAudioSettings settings;
    settings.ForceSilent = options.Silent;
    settings.BufferFrames = options.BufferFrames;
    settings.QueueFrames = std::max(settings.QueueFrames, 3 * options.BufferFrames);
    SdlAudioDevice device(settings);

    using Clock = std::chrono::steady_clock;
    const auto frameTime = std::chrono::microseconds(16667);
    auto deadline = Clock::now();
    auto frame = [&] {
        device.Pump(mixer);
        deadline += frameTime;
        std::this_thread::sleep_until(deadline);
        device.BeginFrame(mixer);
    };
    // A sound server may take a while to start taking sound from a new output
    // (an idle one wakes only every few seconds): the game is in its menus by
    // then. The measurement starts once the device has played half a second.
    const auto opened = Clock::now();
    device.BeginFrame(mixer);
    const auto started = [&] { return device.RawHeardFrames() >= 0.5 * rate; };
    while (!started() && Clock::now() - opened < std::chrono::seconds(10)) frame();
    const double settled = std::chrono::duration<double>(Clock::now() - opened).count();
    const std::string playing = started() ? fmt::format("playing after {:.2f} s", settled)
                                          : fmt::format("not playing after {:.2f} s (measured anyway)", settled);
    const std::uint64_t underrunsBefore = device.Underruns();

    player.Play();
    const auto start = Clock::now();
    std::vector<double> wall, song, raw;
    int backwards = 0;
    std::uint64_t underrunsAtOneSecond = underrunsBefore;
    while (std::chrono::duration<double>(Clock::now() - start).count() < options.Seconds) {
        frame();
        wall.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        song.push_back(player.Time());
        raw.push_back(device.RawHeardFrames() / rate);
        if (song.size() > 1 && song.back() < song[song.size() - 2]) ++backwards;
        if (wall.back() < 1.0) underrunsAtOneSecond = device.Underruns();
    }

    const std::uint64_t underrunsAfterFirstSecond = device.Underruns() - underrunsAtOneSecond;
    // Skip the first half second: the song is not heard yet and the clock is settling.
    std::vector<double> smoothSteps, rawSteps, frameSteps;
    for (size_t i = 1; i < wall.size(); ++i) {
        if (wall[i] < 0.5) continue;
        const double dt = wall[i] - wall[i - 1];
        frameSteps.push_back(dt);
        smoothSteps.push_back(song[i] - song[i - 1] - dt);
        rawSteps.push_back(raw[i] - raw[i - 1] - dt);
    }
    const Spread frameTimes = Measure(frameSteps), smooth = Measure(smoothSteps), rough = Measure(rawSteps);
    auto ms = [](double s) { return s * 1000.0; };
    std::cout << fmt::format(
        "device: {}, {}, output latency {:.1f} ms; {} frames over {:.1f} s, "
        "frame time {:.2f} ms (sd {:.2f} ms)\n",
        device.Silent() ? "silent" : "sound", playing, ms(device.OutputLatency()), frameSteps.size(), options.Seconds,
        ms(frameTimes.Mean), ms(frameTimes.Deviation));
    std::cout << fmt::format("song time step minus frame step, smoothed: sd {:.3f} ms, p99 {:.3f} ms, max {:.3f} ms\n",
                             ms(smooth.Deviation), ms(smooth.P99), ms(smooth.Max));
    std::cout << fmt::format("                          raw device: sd {:.3f} ms, p99 {:.3f} ms, max {:.3f} ms\n",
                             ms(rough.Deviation), ms(rough.P99), ms(rough.Max));
    // Underruns are counted from the song's first second on: the first
    // buffers of a new song may still meet the ring being filled.
    std::cout << fmt::format(
        "steps backwards: {}; underruns: {} ({} after the first second); song time {:.3f} s after {:.3f} s\n",
        backwards, device.Underruns() - underrunsBefore, underrunsAfterFirstSecond, song.back(), wall.back());
    return 0;
}

}  // namespace

void AddAudioClockCommand(CLI::App& app, CommandRunner& runner) {
    auto options = std::make_shared<AudioClockOptions>();
    CLI::App* command =
        app.add_subcommand("audio-clock", GameCommandAbout("audio-clock"));
    command->add_option("--seconds", options->Seconds, "How long to measure")->check(CLI::Range(1.0, 600.0));
    command->add_option("--buffer", options->BufferFrames, "The device's buffer, in frames")
        ->check(CLI::Range(128, 8192));
    command->add_flag("--silent", options->Silent, "Measure the silent real-time device instead of the sound device");
    command->callback([options, &runner] { runner = [options] { return RunAudioClock(*options); }; });
}
