/*
 * Pins down the scalar, curve, gradient and colour helpers at their edges: inputs outside the
 * range, ranges of no width and default-constructed objects. Each test builds its own values and
 * shares none, so they can run in any order.
 */
#include "platform/math/Curve.h"
#include "platform/math/Gradient.h"
#include "platform/math/Mathf.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Mathf, LerpClampsAndInverseLerpOfEmptyRangeIsZero) {
    struct Case {
        float a, b, t, lerp;
    } cases[] = {{0, 10, 0.25f, 2.5f}, {0, 10, -1, 0}, {0, 10, 2, 10}, {5, -5, 0.5f, 0}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Lerp(c.a, c.b, c.t), c.lerp);
    EXPECT_FLOAT_EQ(InverseLerp(0, 10, 2.5f), 0.25f);
    EXPECT_FLOAT_EQ(InverseLerp(0, 10, 20), 1.0f);
    EXPECT_FLOAT_EQ(InverseLerp(0, 10, -3), 0.0f);
    // Equal ends would mean dividing by zero; the result is defined as 0 instead.
    EXPECT_FLOAT_EQ(InverseLerp(3, 3, 3), 0.0f);
    // A range may run downwards: (7.5 - 10) / (0 - 10) = 0.25.
    EXPECT_FLOAT_EQ(InverseLerp(10, 0, 7.5f), 0.25f);
}

TEST(Curve, HoldsEndValuesOutsideItsKeys) {
    Curve pulse = Curve::Linear({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}});
    EXPECT_FLOAT_EQ(pulse.Evaluate(-3), 0.0f);
    EXPECT_FLOAT_EQ(pulse.Evaluate(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(pulse.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(pulse.Evaluate(0.75f), 0.5f);
    EXPECT_FLOAT_EQ(pulse.Evaluate(7), 0.0f);
    Curve rise = Curve::Linear(1, 2, 3, 6);
    EXPECT_FLOAT_EQ(rise.Evaluate(0), 2.0f);
    EXPECT_FLOAT_EQ(rise.Evaluate(10), 6.0f);
    // A curve without keys reads as 0 everywhere.
    EXPECT_FLOAT_EQ(Curve().Evaluate(1), 0.0f);
    EXPECT_FLOAT_EQ(Curve::Constant(4).Evaluate(-1), 4.0f);
}

TEST(Curve, EaseInOutIsSmoothAndSymmetric) {
    Curve ease = Curve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
    EXPECT_NEAR(ease.Evaluate(0.1f) + ease.Evaluate(0.9f), 1.0f, 1e-6f);
}

TEST(Gradient, BlendsKeysAndGivesEndColoursOutside) {
    Gradient g({{Color(1, 0, 0), 0.25f}, {Color(0, 0, 1), 0.75f}}, {{0.0f, 0.0f}, {1.0f, 1.0f}});
    EXPECT_EQ(g.Evaluate(0.0f), Color(1, 0, 0, 0));
    EXPECT_EQ(g.Evaluate(-5.0f), Color(1, 0, 0, 0));
    // Colour and alpha have their own keys: 0.5 is halfway between the colour keys at 0.25 and
    // 0.75, and halfway along alpha's 0 to 1.
    EXPECT_EQ(g.Evaluate(0.5f), Color(0.5f, 0, 0.5f, 0.5f));
    EXPECT_EQ(g.Evaluate(2.0f), Color(0, 0, 1, 1));
    Gradient fixed({{Color(1, 0, 0), 0.5f}, {Color(0, 1, 0), 1.0f}}, {{1.0f, 0.0f}}, eGradientMode::Fixed);
    // Fixed mode does not blend: 0.75 lies between the keys at 0.5 and 1.0 and takes the later
    // one's green.
    EXPECT_EQ(fixed.Evaluate(0.75f), Color(0, 1, 0, 1));
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());
}

TEST(Color, ConvertsToBytesWithRoundingAndClamping) {
    // 0.5 * 255 = 127.5 rounds up to 128, while -1 and 2 clamp to 0 and 255.
    EXPECT_EQ(ToColor32(Color(1, 0.5f, -1, 2)), Color32(255, 128, 0, 255));
    EXPECT_EQ(ToColor32(ToColor(Color32(12, 34, 56, 78))), Color32(12, 34, 56, 78));
}

}  // namespace
}  // namespace platform
