#include "game/AudioOffsetCalibration.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelno {
namespace {

constexpr float c_first = 1.0f;
constexpr float c_interval = 0.7f;
constexpr int c_clicks = 16;

// A scripted tapper: one tap per click, `offset` late give or take `jitter`,
// with a late stray tap on click 4 and an early one on click 11.
AudioOffsetCalibration TapAlong(float offset, float jitter) {
    AudioOffsetCalibration calibration(c_first, c_interval, c_clicks);
    unsigned seed = 12345;
    for (int k = 0; k < c_clicks; ++k) {
        seed = seed * 1103515245u + 12345u;
        const float unit = static_cast<float>((seed >> 8) & 0xffff) / 65535.0f * 2.0f - 1.0f;
        float tap = c_first + c_interval * static_cast<float>(k) + offset + unit * jitter;
        if (k == 4) tap += 0.08f;
        if (k == 11) tap -= 0.07f;
        EXPECT_TRUE(calibration.AddTap(tap)) << "offset " << offset << " click " << k;
    }
    return calibration;
}

TEST(AudioOffsetCalibration, ScriptedTappersEarlyToHalfASecondLateReadWithinTwoMilliseconds) {
    struct Case {
        float offset;  // seconds the taps come after the clicks
        float jitter;  // largest random error of one tap
    } cases[] = {{0.0f, 0.004f},    {0.120f, 0.008f}, {0.300f, 0.010f}, {0.450f, 0.010f},
                 {-0.100f, 0.006f}, {0.037f, 0.008f}, {0.250f, 0.009f}, {0.500f, 0.006f}};
    for (const Case& c : cases) {
        const AudioOffsetCalibration::Result result = TapAlong(c.offset, c.jitter).Compute();
        ASSERT_TRUE(result.Valid) << c.offset;
        EXPECT_NEAR(result.Offset, c.offset, 0.002f) << "offset " << c.offset << " jitter " << c.jitter;
        EXPECT_EQ(result.Kept, c_clicks - 2) << c.offset;
        EXPECT_EQ(result.Discarded, 2) << c.offset;
        EXPECT_GT(result.Spread, 0.0f);
        EXPECT_LE(result.Spread, c.jitter);
    }
}

TEST(AudioOffsetCalibration, TapsAnsweringNoClickAreNotCounted) {
    AudioOffsetCalibration calibration(c_first, c_interval, c_clicks);
    const float lastClick = c_first + c_interval * (c_clicks - 1);
    // The press that started the clicks, a tap just before the first click's
    // window, one just after the last click's, and one that is not a time.
    for (float tap :
         {0.0f, c_first + AudioOffsetCalibration::c_earliest - 0.001f, lastClick + calibration.Latest() + 0.001f, NAN})
        EXPECT_FALSE(calibration.AddTap(tap)) << tap;
    EXPECT_EQ(calibration.Taps(), 0);
    // Either edge of a click's window belongs to that click.
    ASSERT_TRUE(calibration.AddTap(c_first + c_interval * 3 + AudioOffsetCalibration::c_earliest + 0.001f));
    ASSERT_TRUE(calibration.AddTap(c_first + c_interval * 3 + calibration.Latest() - 0.001f));
    EXPECT_NEAR(calibration.Differences()[0], AudioOffsetCalibration::c_earliest + 0.001f, 1e-4f);
    EXPECT_NEAR(calibration.Differences()[1], calibration.Latest() - 0.001f, 1e-4f);
    EXPECT_GE(calibration.Latest(), 0.5f);
    EXPECT_LE(AudioOffsetCalibration::c_earliest, -0.1f);
}

TEST(AudioOffsetCalibration, TooFewTapsGiveNoResult) {
    AudioOffsetCalibration calibration(c_first, c_interval, c_clicks);
    EXPECT_FALSE(calibration.Compute().Valid);
    for (int k = 0; k < AudioOffsetCalibration::c_leastTaps - 1; ++k)
        calibration.AddTap(c_first + c_interval * static_cast<float>(k) + 0.05f);
    EXPECT_FALSE(calibration.Compute().Valid);
    calibration.AddTap(c_first + c_interval * 7 + 0.05f);
    EXPECT_TRUE(calibration.Compute().Valid);
    EXPECT_NEAR(calibration.Compute().Offset, 0.05f, 1e-4f);
}

}  // namespace
}  // namespace kelno
