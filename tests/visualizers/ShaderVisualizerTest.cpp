/*
 * Tests how a song value drives one material parameter, as a float, an int or a colour. The value
 * goes through a curve or gradient, for numbers then through a factor, and is written to the
 * material copy owned by the object's renderer. The fixture builds that object and keeps the
 * shared material, so a test can tell copy from original. Tests set the curve, advance a frame,
 * then read the material back.
 */
#include "VisualizerTestScene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "visualizers/KelnoAudio_ShaderVisualizer.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelno {
namespace {

struct ShaderVisualizer : VisualizerScene {
    std::shared_ptr<platform::Material> shared = std::make_shared<platform::Material>("Sun");
    platform::MeshRenderer* renderer = nullptr;

    // Builds the object in the fixture's scene and points renderer at the newest one. The scope
    // closes on return, so curves, gradients and factors set by the tests arrive after it. A null
    // stream gives an unbound visualizer.
    KelnoAudio_ShaderVisualizer& Add(std::shared_ptr<KelnoData_Scriptable> stream, eShaderParameterType type,
                                     const char* parameter) {
        platform::Scene::BuildScope scope(scene);  // fields first, as a template sets them
        platform::SceneObject& sun = scene.CreateObject("Sun");
        renderer = &sun.AddComponent<platform::MeshRenderer>(shared);
        auto& visualizer = sun.AddComponent<KelnoAudio_ShaderVisualizer>();
        visualizer.Setup(&player, std::move(stream));
        visualizer.SetParameterType(type);
        visualizer.SetParameterName(parameter);
        return visualizer;
    }
};

TEST_F(ShaderVisualizer, FloatFollowsTheCurveTimesItsFactorAndFallsBackToValueZero) {
    // The fixture still holds the shared material, so the renderer must make its own copy.
    auto& visualizer = Add(FrameEvents({{0.75f}, {}}), eShaderParameterType::Float, "_Glow");
    visualizer.SetFloatCurve(platform::Curve::Linear(0, 0.25f, 1, 1.25f));
    visualizer.SetFloatCurveMultiplicator(2.0f);
    ASSERT_NE(visualizer.Material(), nullptr);
    EXPECT_NE(visualizer.Material(), shared.get());
    EXPECT_EQ(visualizer.Material(), &renderer->GetMaterial());
    // The curve adds 0.25 to its input: 0.75 becomes 1.0, and the factor of 2 makes it 2.0.
    NextFrame();
    EXPECT_FLOAT_EQ(visualizer.Material()->GetFloat("_Glow"), 2.0f);
    NextFrame();  // no event: curve(0) × 2
    EXPECT_FLOAT_EQ(visualizer.Material()->GetFloat("_Glow"), 0.5f);
    EXPECT_FALSE(shared->HasFloat("_Glow"));
}

TEST_F(ShaderVisualizer, IntTruncatesTheCurveTowardsZeroBeforeTheFactor) {
    struct Case {
        float curveValue;
        int factor;
        int expected;
    };
    // The numbers show the order of steps: 2.9 with factor 3 gives 2 × 3 = 6, where cutting last
    // would give 8. -1.5 becomes -1 and so -3; rounding down would give -6. The last case exceeds
    // the int range and must stop at its maximum, not wrap.
    const Case cases[] = {{2.9f, 3, 6}, {-1.5f, 3, -3}, {0.99f, 5, 0}, {1e12f, 2, std::numeric_limits<int>::max()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.curveValue);
        platform::Scene local;
        auto& song = local.CreateObject("Song").AddComponent<platform::AudioPlayer>();
        song.SetClip(std::make_shared<platform::AudioClip>("song", 1000, 1, std::size_t{100000}));
        platform::SceneObject& sun = local.CreateObject("Sun");
        sun.AddComponent<platform::MeshRenderer>();
        auto& visualizer = sun.AddComponent<KelnoAudio_ShaderVisualizer>();
        visualizer.Setup(&song, Continuous({{0, 0.5f, 0}, {100, 0.5f, 0}}));
        visualizer.SetParameterType(eShaderParameterType::Int);
        visualizer.SetParameterName("_Frame");
        visualizer.SetIntCurve(platform::Curve::Constant(c.curveValue));
        visualizer.SetIntCurveMultiplicator(c.factor);
        song.SetTime(1.0f);
        local.Frame(0.1f);
        ASSERT_NE(visualizer.Material(), nullptr);
        EXPECT_EQ(visualizer.Material()->GetInt("_Frame"), c.expected);
    }
}

TEST_F(ShaderVisualizer, ColorWritesTheWholeGradientColour) {
    auto& visualizer = Add(FrameEvents({{0.5f}}), eShaderParameterType::Color, "_SunColor");
    // Colour and alpha have separate keys. At 0.5, red to blue gives (0.5, 0, 0.5), and alpha lies
    // midway between 0.2 and 0.6.
    visualizer.SetColorGradient(
        platform::Gradient({{{1, 0, 0, 1}, 0.0f}, {{0, 0, 1, 1}, 1.0f}}, {{0.2f, 0.0f}, {0.6f, 1.0f}}));
    NextFrame();
    const platform::Color written = visualizer.Material()->GetColor("_SunColor");
    EXPECT_FLOAT_EQ(written.r, 0.5f);
    EXPECT_FLOAT_EQ(written.g, 0.0f);
    EXPECT_FLOAT_EQ(written.b, 0.5f);
    EXPECT_FLOAT_EQ(written.a, 0.4f);
}

TEST_F(ShaderVisualizer, DoesNothingWithoutARendererOrAStream) {
    auto& bare = scene.CreateObject("Bare").AddComponent<KelnoAudio_ShaderVisualizer>();
    bare.Setup(&player, FrameEvents({{1.0f}}));
    bare.SetParameterName("_Glow");
    EXPECT_EQ(bare.Material(), nullptr);

    // With a renderer but no stream the material exists, yet nothing is written to it. An empty
    // window is different: it writes curve(0).
    auto& unbound = Add(nullptr, eShaderParameterType::Float, "_Glow");
    unbound.SetFloatCurve(platform::Curve::Constant(3.0f));
    NextFrame();
    EXPECT_FALSE(unbound.Material()->HasFloat("_Glow"));
}

TEST_F(ShaderVisualizer, NameExtensionFollowsTheParameterNameAndType) {
    auto& visualizer = Add(nullptr, eShaderParameterType::Float, "_Glow");
    EXPECT_EQ(visualizer.NameExtension(), "_Glow (Float)");
    visualizer.SetParameterType(eShaderParameterType::Color);
    EXPECT_EQ(visualizer.NameExtension(), "_Glow (Color)");
    visualizer.SetParameterName("_Frame");
    visualizer.SetParameterType(eShaderParameterType::Int);
    EXPECT_EQ(visualizer.NameExtension(), "_Frame (Int)");
}

}  // namespace
}  // namespace kelno
