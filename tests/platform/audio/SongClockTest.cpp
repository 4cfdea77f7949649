#include "platform/audio/SongClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace platform {
namespace {

constexpr double c_rate = 48000.0;

// A device that takes a buffer every 1024 frames of its own (possibly off)
// rate, each callback late by a random amount, sometimes two at once; the
// game samples the clock at 60 frames per second with jittery frame times.
struct Simulation {
    double DeviceRate = c_rate;
    double Buffer = 1024.0;         // frames a callback takes
    double CallbackJitter = 0.004;  // seconds late, at most
    double BurstShare = 0.1;        // callbacks that arrive together with the next
    double FrameJitter = 0.003;
    double Seconds = 10.0;
    unsigned Seed = 7;
};

struct Trace {
    std::vector<double> Times;  // game frame times
    std::vector<double> Clock;  // the clock's answers, frames
    std::vector<double> Truth;  // frames truly heard at those times
};

Trace Simulate(const Simulation& sim, SongClock& clock) {
    std::mt19937 random(sim.Seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Trace trace;
    double nextCallback = 0.0;
    double handed = 0.0;
    double frameTime = 0.0;
    const double period = sim.Buffer / sim.DeviceRate;
    while (frameTime < sim.Seconds) {
        // Callbacks due before this frame report what had been heard when they ran.
        while (nextCallback <= frameTime) {
            const double late = unit(random) * sim.CallbackJitter;
            const double at = nextCallback + late;
            const bool burst = unit(random) < sim.BurstShare;
            clock.Report(at, std::max(0.0, handed - sim.Buffer));
            handed += sim.Buffer;
            if (burst) {
                clock.Report(at, std::max(0.0, handed - sim.Buffer));
                handed += sim.Buffer;
                nextCallback += period;
            }
            nextCallback += period;
        }
        trace.Times.push_back(frameTime);
        trace.Clock.push_back(clock.FramesAt(frameTime));
        // The truth: the device plays at its own rate, one buffer behind what it was handed.
        trace.Truth.push_back(std::max(0.0, frameTime * sim.DeviceRate - sim.Buffer));
        frameTime += 1.0 / 60.0 + (unit(random) - 0.5) * 2.0 * sim.FrameJitter;
    }
    return trace;
}

struct Steps {
    double MaxDeviation = 0.0;  // |clock step - frame time step|, seconds
    double MaxError = 0.0;      // |clock - truth| after settling, seconds
    bool Monotonic = true;
};

Steps Measure(const Trace& trace, double settle = 1.0) {
    Steps steps;
    for (size_t i = 1; i < trace.Times.size(); ++i) {
        const double clockStep = (trace.Clock[i] - trace.Clock[i - 1]) / c_rate;
        const double wallStep = trace.Times[i] - trace.Times[i - 1];
        if (clockStep < 0.0) steps.Monotonic = false;
        if (trace.Times[i] < settle) continue;
        steps.MaxDeviation = std::max(steps.MaxDeviation, std::fabs(clockStep - wallStep));
        steps.MaxError = std::max(steps.MaxError, std::fabs(trace.Clock[i] - trace.Truth[i]) / c_rate);
    }
    return steps;
}

TEST(SongClock, IsSmoothMonotonicAndOnTimeWithAJitteryDevice) {
    struct Case {
        const char* Name;
        Simulation Sim;
        double Settle = 1.0;  // seconds before the clock is held to the truth
    };
    Simulation drifting;
    drifting.DeviceRate = c_rate * 0.985;  // a device clock 1.5 % slow, as SDL's dummy driver is
    Simulation rough;
    rough.CallbackJitter = 0.012;
    rough.BurstShare = 0.3;
    Simulation large;  // a phone's output: 85 ms between callbacks, late by up to 20 ms
    large.Buffer = 4096.0;
    large.CallbackJitter = 0.02;
    for (const Case& c :
         {Case{"steady", Simulation{}}, Case{"drifting", drifting}, Case{"rough", rough}, Case{"large", large, 2.5}}) {
        SongClock clock;
        const Steps steps = Measure(Simulate(c.Sim, clock), c.Settle);
        EXPECT_TRUE(steps.Monotonic) << c.Name;
        // A buffer is 21 ms or more: the steps must show nothing of that size.
        EXPECT_LT(steps.MaxDeviation, 0.0015) << c.Name;
        // Late callbacks make the device look a little behind, by about half
        // their lateness; that bias stays small. With large buffers the line
        // needs a couple of seconds of reports to settle.
        EXPECT_LT(steps.MaxError, std::max(0.012, c.Sim.CallbackJitter)) << c.Name;
        // The clock runs at the device's own rate, not the nominal one (1.5 %
        // off in the drifting case); jitter blurs the fit by a few tenths of that.
        EXPECT_NEAR(clock.FittedRate(), c.Sim.DeviceRate, 0.005 * c_rate) << c.Name;
    }
}

TEST(SongClock, ZeroBeforeAnyReportThenStartsAtTheFirstOne) {
    SongClock clock;
    EXPECT_EQ(clock.FramesAt(1.0), 0.0);
    clock.Report(2.0, 4800.0);
    EXPECT_DOUBLE_EQ(clock.FramesAt(2.0), 4800.0);
    EXPECT_NEAR(clock.FramesAt(2.05), 4800.0 + 0.05 * c_rate, 1.0);
}

TEST(SongClock, JumpsForwardButWaitsRatherThanRunningBack) {
    SongClock clock;
    for (int i = 0; i < 10; ++i) clock.Report(i * 0.02, i * 0.02 * c_rate);
    const double before = clock.FramesAt(0.2);
    EXPECT_NEAR(before, 0.2 * c_rate, 50.0);

    // The device restarted far ahead (a seek in its own stream): follow it at once.
    clock.Report(0.22, 5.0 * c_rate);
    EXPECT_NEAR(clock.FramesAt(0.22), 5.0 * c_rate, 1.0);

    // It stalled: what it has heard stops growing. The clock stops too, and does not go back.
    double last = clock.FramesAt(0.22);
    for (int i = 1; i <= 30; ++i) {
        const double now = 0.22 + i * 0.02;
        clock.Report(now, 5.0 * c_rate + 0.1 * c_rate);
        const double value = clock.FramesAt(now);
        EXPECT_GE(value, last);
        last = value;
    }
    EXPECT_LT(last, 5.0 * c_rate + 0.25 * c_rate);
}

TEST(SongClock, StopsSoonAfterTheReportsStopAndWaitsForThemAfterAStall) {
    SongClock clock;
    for (int i = 0; i < 10; ++i) clock.Report(i * 0.02, i * 0.02 * c_rate);
    clock.FramesAt(0.18);
    double value = 0.0;
    for (double now = 0.2; now < 3.0; now += 0.016) value = clock.FramesAt(now);
    // It runs on to 0.1 s past the last report, then stops: silence is not song time.
    EXPECT_NEAR(value, (0.18 + 0.1) * c_rate, 0.005 * c_rate);

    // The sound comes back from where it stopped: the clock, ahead by 0.1 s,
    // waits for it instead of running back, then follows it again.
    double last = value;
    double maxError = 0.0;
    for (double now = 3.0; now < 5.0; now += 0.016) {
        const double heard = 0.18 * c_rate + (now - 3.0) * c_rate;
        clock.Report(now, heard);
        const double at = clock.FramesAt(now);
        EXPECT_GE(at, last) << now;
        last = at;
        if (now > 3.5) maxError = std::max(maxError, std::fabs(at - heard) / c_rate);
    }
    EXPECT_LT(maxError, 0.001);
    clock.Reset();
    EXPECT_EQ(clock.FramesAt(5.0), 0.0);
}

}  // namespace
}  // namespace platform
