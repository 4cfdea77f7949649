/*
 * Simulates taps on clicks that start at 1 s and come every 0.5 s, and checks the offset computed
 * from them. The noise comes from a fixed seed, so each run sees the same taps. Computing leaves
 * the taps in place, so more can be added afterwards, while clearing starts afresh.
 */
#include "game/AudioOffsetCalibration.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelno {
namespace {

TEST(AudioOffsetCalibration, MedianOfSteadyTapsWithinTwoMillisecondsDespiteJitterAndStrayTaps) {
    struct Case {
        float offset;  // seconds the taps come after the clicks
        float jitter;  // largest random error of one tap
    } cases[] = {{0.037f, 0.008f}, {-0.021f, 0.006f}, {0.180f, 0.010f}, {0.0f, 0.004f}, {0.095f, 0.009f}};
    for (const Case& c : cases) {
        AudioOffsetCalibration calibration(1.0f, 0.5f);
        unsigned seed = 12345;
        for (int k = 0; k < 16; ++k) {
            seed = seed * 1103515245u + 12345u;
            // Takes 16 bits from above the lowest 8, which are weak in this kind of generator, and
            // maps 0 to 65535 onto -1 to 1.
            const float unit = static_cast<float>((seed >> 8) & 0xffff) / 65535.0f * 2.0f - 1.0f;
            float tap = 1.0f + 0.5f * static_cast<float>(k) + c.offset + unit * c.jitter;
            // Shifts of 0.19 and 0.16 s are many times the largest jitter, 0.010 s, so exactly
            // these two taps should be discarded.
            if (k == 4) tap += 0.19f;   // a late, stray tap
            if (k == 11) tap -= 0.16f;  // an early one
            calibration.AddTap(tap);
        }
        const AudioOffsetCalibration::Result result = calibration.Compute();
        ASSERT_TRUE(result.Valid) << c.offset;
        EXPECT_NEAR(result.Offset, c.offset, 0.002f) << "offset " << c.offset << " jitter " << c.jitter;
        EXPECT_EQ(result.Discarded, 2) << c.offset;
        EXPECT_GT(result.Spread, 0.0f);
        EXPECT_LE(result.Spread, c.jitter);
    }
}

TEST(AudioOffsetCalibration, TooFewTapsGiveNoResult) {
    AudioOffsetCalibration calibration(1.0f, 0.5f);
    EXPECT_FALSE(calibration.Compute().Valid);
    for (int k = 0; k < AudioOffsetCalibration::c_leastTaps - 1; ++k) calibration.AddTap(1.0f + 0.5f * k + 0.05f);
    EXPECT_FALSE(calibration.Compute().Valid);
    // The loop stopped one tap short of c_leastTaps, so this single tap makes the result valid.
    calibration.AddTap(1.0f + 0.5f * 7 + 0.05f);
    EXPECT_TRUE(calibration.Compute().Valid);
    EXPECT_NEAR(calibration.Compute().Offset, 0.05f, 1e-4f);
    // A tap before the first click counts against the first click.
    calibration.Clear();
    calibration.AddTap(0.9f);
    EXPECT_NEAR(calibration.Differences().front(), -0.1f, 1e-5f);
}

}  // namespace
}  // namespace kelno
