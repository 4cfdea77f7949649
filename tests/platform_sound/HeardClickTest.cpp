// End to end on a real sound server: clicks at known song times go out
// through the sound device, the server's monitor of its output records them,
// and the moment each click was played is compared with what the game's song
// clock said at that moment. That checks the clock's offset (the output
// latency it assumes) against what is really heard, not just its smoothness.
#include "MonitorRecorder.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/backend/sdl/SdlAudioDevice.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

constexpr int c_rate = 48000;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ./test starts a private server with a null output and says so; these
// tests use no other (they would click through someone's speakers).
bool ServerStarted() {
    const char* server = std::getenv("KELNO_SOUND_SERVER");
    return server && std::string(server) == "private";
}

struct Clicks {
    std::vector<double> SongTimes;
    std::shared_ptr<AudioClip> Clip;
};

// Square clicks 1 ms long, loud enough to stand out of nothing but silence.
Clicks MakeClicks(double first, double every, int count) {
    Clicks clicks;
    const auto length = static_cast<std::size_t>((first + every * count + 1.0) * c_rate);
    std::vector<float> samples(length * 2, 0.0f);
    for (int i = 0; i < count; ++i) {
        const double at = first + every * i;
        clicks.SongTimes.push_back(at);
        const auto start = static_cast<std::size_t>(std::llround(at * c_rate));
        for (std::size_t f = start; f < start + c_rate / 1000; ++f) samples[2 * f] = samples[2 * f + 1] = 0.5f;
    }
    clicks.Clip = std::make_shared<AudioClip>("clicks", c_rate, 2, std::move(samples));
    return clicks;
}

// The first loud sample after at least 50 ms of quiet (or of the recording).
std::vector<std::size_t> FindOnsets(const std::vector<float>& samples) {
    std::vector<std::size_t> onsets;
    const std::size_t quiet = c_rate / 20;
    std::size_t lastLoud = 0;
    bool anyLoud = false;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) <= 0.2f) continue;
        if (!anyLoud || i - lastLoud >= quiet) onsets.push_back(i);
        anyLoud = true;
        lastLoud = i;
    }
    return onsets;
}

// Song time the clock gave at monotonic time `at`, between the frames around it.
double SongTimeAt(const std::vector<double>& wall, const std::vector<double>& song, double at) {
    auto it = std::lower_bound(wall.begin(), wall.end(), at);
    if (it == wall.begin() || it == wall.end()) return NAN;
    const std::size_t i = static_cast<std::size_t>(it - wall.begin());
    const double share = (at - wall[i - 1]) / (wall[i] - wall[i - 1]);
    return song[i - 1] + share * (song[i] - song[i - 1]);
}

TEST(HeardClicks, TheSongClockSaysWhatIsHeard) {
    if (!ServerStarted()) GTEST_SKIP() << "no private sound server (./test starts one)";
    testing::MonitorRecorder recorder(c_rate);
    ASSERT_TRUE(recorder.Recording()) << "the private sound server is not reachable: " << recorder.Error();
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    Scene scene;
    AudioMixer& mixer = scene.Service<AudioMixer>();
    AudioPlayer& player = scene.CreateObject("Clicks").AddComponent<AudioPlayer>();
    const Clicks clicks = MakeClicks(0.5, 0.25, 20);
    player.SetClip(clicks.Clip);
    auto device = std::make_unique<SdlAudioDevice>();
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_FALSE(device->Silent()) << "the sound server took no output stream";

    // A new output may wait for an idle server to wake (seconds, on a null
    // output): the song starts once the device has played half a second, as a
    // level starts after the game's menus.
    const double giveUp = SteadySeconds() + 10.0;
    device->BeginFrame(mixer);
    while (device->RawHeardFrames() < 0.5 * c_rate && SteadySeconds() < giveUp) {
        device->BeginFrame(mixer);
        device->Pump(mixer);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    ASSERT_GE(device->RawHeardFrames(), 0.5 * c_rate) << "the server took no sound for 10 s";
    player.Play();
    std::vector<double> wall, song;
    int backwards = 0;
    const double end = SteadySeconds() + clicks.SongTimes.back() + 0.8;
    auto deadline = std::chrono::steady_clock::now();
    while (SteadySeconds() < end) {
        device->BeginFrame(mixer);
        wall.push_back(SteadySeconds());
        song.push_back(player.Time());
        if (song.size() > 1 && song.back() < song[song.size() - 2]) ++backwards;
        device->Pump(mixer);
        deadline += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(deadline);
    }
    device.reset();
    recorder.Stop();
    EXPECT_EQ(backwards, 0) << "frames where the song time went back";

    const std::vector<std::size_t> onsets = FindOnsets(recorder.Samples());
    ASSERT_EQ(onsets.size(), clicks.SongTimes.size()) << "clicks recorded from the default output's monitor";
    std::vector<double> errors;
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        const double heard = recorder.PlayedAt(static_cast<double>(onsets[i]));
        // Positive: the game's song time was already past the click when it was heard.
        errors.push_back(SongTimeAt(wall, song, heard) - clicks.SongTimes[i]);
    }
    double mean = 0.0, spread = 0.0;
    for (double e : errors) mean += e;
    mean /= static_cast<double>(errors.size());
    for (double e : errors) spread += (e - mean) * (e - mean);
    spread = std::sqrt(spread / static_cast<double>(errors.size()));
    std::vector<double> sorted = errors;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    // The quartiles' distance, scaled to a standard deviation's size for a normal spread.
    const double robustSpread = (sorted[sorted.size() * 3 / 4] - sorted[sorted.size() / 4]) / 1.349;
    std::cout << "heard-time error over " << errors.size() << " clicks: mean " << mean * 1000.0 << " ms, sd "
              << spread * 1000.0 << " ms; median " << median * 1000.0 << " ms, quartile spread "
              << robustSpread * 1000.0 << " ms (recording timing sd " << recorder.TimingSpread() * 1000.0 << " ms)\n";
    for (double e : errors) std::cout << " " << e * 1000.0;
    std::cout << "\n";
    // The clock's offset is a matter of correctness, so it is checked, with
    // the margins of its goal (measured here it is well under a millisecond).
    // Median and quartiles, so that one click disturbed by a machine busy
    // with other work does not decide: a wrong latency moves every click, a
    // clock that steps spreads them all.
    EXPECT_LT(std::fabs(median), 0.005);
    EXPECT_LT(robustSpread, 0.002);
}

}  // namespace
}  // namespace platform
