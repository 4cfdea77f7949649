// The components that drive one property of a camera, a light, a sprite or a
// text with the window's first event.
#include "HeadlessSongScene.h"
#include "platform/core/Log.h"
#include "visualizers/ColorListStepping.h"
#include "visualizers/KelnoAudio_CameraBackColor.h"
#include "visualizers/KelnoAudio_ColorVisualizer.h"
#include "visualizers/KelnoAudio_FOVVisualizer.h"
#include "visualizers/KelnoAudio_LightColor.h"
#include "visualizers/KelnoAudio_LightIntensity.h"
#include "visualizers/KelnoAudio_LightRange.h"
#include "visualizers/KelnoAudio_SizeVisualizer.h"
#include "visualizers/KelnoAudio_SpotlightAngle.h"
#include "visualizers/KelnoAudio_TextVisualizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace kelno {
namespace {

using platform::Color;
using platform::Vector2;

// The last colour has alpha 0 while the others have 1, so blends to or from it check the alpha
// channel as well.
const std::vector<Color> c_fourColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0}};
// Matches none of the list's colours nor the blends expected below, so a colour still equal to it
// was not written.
constexpr Color c_untouched{0.5f, 0.5f, 0.5f, 0.5f};

::testing::AssertionResult ColorNear(const Color& actual, const Color& expected, float tolerance = 1e-5f) {
    const float d[4] = {actual.r - expected.r, actual.g - expected.g, actual.b - expected.b, actual.a - expected.a};
    // The comparison is written as a negated "within tolerance" because NaN compares false with
    // everything. A plain "greater than tolerance" would let a NaN component pass.
    for (float component : d)
        if (!(std::fabs(component) <= tolerance))
            return ::testing::AssertionFailure()
                   << ::testing::PrintToString(actual) << " is not " << ::testing::PrintToString(expected);
    return ::testing::AssertionSuccess();
}

// The expected colour at fraction t on the way between two entries. Both numbers must be 0 to 3,
// and the caller does the wrapping, as in Blend(3, 0, t).
Color Blend(int from, int to, float t) {
    return platform::Lerp(c_fourColors[size_t(from)], c_fourColors[size_t(to)], t);
}

// One position in the colour list, whether StepColorList should report a pick for it, and the
// colour its output should then hold. Where nothing is picked, that is c_untouched.
struct SteppingCase {
    float x;
    bool picks;
    Color expected;
};

TEST(StepColorList, WholePartPicksAndFractionBlendsWithWrapping) {
    // For 5.25 the whole part 5 wraps to 5 mod 4 = 1 and the fraction blends a quarter of the way
    // to entry 2. For 3.6 the neighbour of the last entry is the first. For -0.5 the whole part is
    // 0 and the size of the fraction counts, giving half way from 0 to 1. From -1 downwards, and
    // for infinity and NaN, nothing is picked.
    const SteppingCase cases[] = {
        {2.0f, true, c_fourColors[2]},
        {2.4f, true, Blend(2, 3, 0.4f)},
        {3.6f, true, Blend(3, 0, 0.6f)},
        {4.0f, true, c_fourColors[0]},
        {5.0f, true, c_fourColors[1]},
        {5.25f, true, Blend(1, 2, 0.25f)},
        {-0.5f, true, Blend(0, 1, 0.5f)},
        {-1.0f, false, c_untouched},
        {-7.5f, false, c_untouched},
        {1e30f, true, c_fourColors[0]},  // far beyond any int: 1e30 is a multiple of 4
        {std::numeric_limits<float>::infinity(), false, c_untouched},
        {std::nanf(""), false, c_untouched},
    };
    for (const SteppingCase& c : cases) {
        // Starts from the marker colour in each case, so a position that is not picked must also
        // leave the output as it was.
        Color color = c_untouched;
        EXPECT_EQ(StepColorList(c_fourColors, c.x, color), c.picks) << c.x;
        EXPECT_TRUE(ColorNear(color, c.expected)) << c.x;
    }
    Color color = c_untouched;
    // An empty list has no entry to wrap to, so the call reports false and writes nothing.
    EXPECT_FALSE(StepColorList({}, 1.0f, color));
    EXPECT_EQ(color, c_untouched);
}

// Both colour-list components step the same way; each case runs through both.
struct ColorListComponent {
    // Printed on failure to tell which component a shared case broke on.
    const char* name;
    // Adds the component to a new object, steps the given number of frames and returns the colour
    // its engine component ends with. std::function hides the two component types, so one table
    // can hold both. The stream may be null.
    std::function<Color(HeadlessSongScene&, std::shared_ptr<KelnoData_Scriptable>, bool normalized,
                        std::vector<Color> colors, int frames)>
        run;
};

// T is the visualizer and Engine the component it colours. The accessors differ between camera and
// sprite, so they are passed in as read and write.
template <class T, class Engine>
ColorListComponent MakeColorListComponent(const char* name, std::function<Color(const Engine&)> read,
                                          std::function<void(Engine&, const Color&)> write) {
    // read and write are captured by value because the returned function outlives this call. The
    // fixture comes in as an argument, so each run uses the scene of the test that calls it.
    return {name, [read, write](HeadlessSongScene& s, std::shared_ptr<KelnoData_Scriptable> stream, bool normalized,
                                std::vector<Color> colors, int frames) {
                T& visualizer = s.Add<T, Engine>(std::move(stream));
                visualizer.SetUseNormalizedEvents(normalized);
                visualizer.SetColors(std::move(colors));
                // The word template is needed because the type of visualizer depends on T; without
                // it the "<" would be parsed as less-than.
                Engine& engine = *visualizer.Owner().template GetComponent<Engine>();
                // The marker colour must go in before the first step, or a colour left alone could
                // not be told from one that was written.
                write(engine, c_untouched);
                s.Step(frames);
                return read(engine);
            }};
}

// Built anew on each call; the cases below loop over both entries.
std::vector<ColorListComponent> ColorListComponents() {
    return {MakeColorListComponent<KelnoAudio_CameraBackColor, platform::Camera>(
                "KelnoAudio_CameraBackColor", [](const platform::Camera& c) { return c.BackgroundColor(); },
                [](platform::Camera& c, const Color& color) { c.SetBackgroundColor(color); }),
            MakeColorListComponent<KelnoAudio_ColorVisualizer, platform::SpriteRenderer>(
                "KelnoAudio_ColorVisualizer", [](const platform::SpriteRenderer& s) { return s.GetColor(); },
                [](platform::SpriteRenderer& s, const Color& color) { s.SetColor(color); })};
}

struct ColorListStepping : HeadlessSongScene {};

TEST_F(ColorListStepping, NormalizedValuesSweepTheListOnce) {
    // A normalized value is multiplied by the list's length: 0.6 * 4 = 2.4 blends entry 2 with 3,
    // 0.9 * 4 = 3.6 blends 3 with 0, and 1.0 * 4 = 4 wraps round to entry 0.
    const std::pair<float, Color> cases[] = {
        {0.5f, c_fourColors[2]}, {0.6f, Blend(2, 3, 0.4f)}, {0.9f, Blend(3, 0, 0.6f)}, {1.0f, c_fourColors[0]}};
    for (const ColorListComponent& component : ColorListComponents())
        for (const auto& [v, expected] : cases) {
            // Raw values over 0..10: the normalized read must be the one used.
            const Color got = component.run(*this, Windows({{v * 10.0f}}, 0.0f, 10.0f), true, c_fourColors, 1);
            EXPECT_TRUE(ColorNear(got, expected, 1e-5f)) << component.name << " at " << v;
        }
}

TEST_F(ColorListStepping, RawValuesPickByNumberAndBlendByTheirFraction) {
    // The stream's range is 0 to 10 here too, which separates raw from normalized reads: 5 used
    // raw wraps to entry 1, while normalized to 0.5 it would give entry 2.
    const std::pair<float, Color> cases[] = {
        {5.0f, c_fourColors[1]}, {5.25f, Blend(1, 2, 0.25f)}, {-0.5f, Blend(0, 1, 0.5f)}, {-1.0f, c_untouched}};
    for (const ColorListComponent& component : ColorListComponents())
        for (const auto& [x, expected] : cases) {
            const Color got = component.run(*this, Windows({{x}}, 0.0f, 10.0f), false, c_fourColors, 1);
            EXPECT_TRUE(ColorNear(got, expected)) << component.name << " at " << x;
        }
}

TEST_F(ColorListStepping, EmptyWindowsEmptyListsAndNoStreamLeaveTheColour) {
    for (const ColorListComponent& component : ColorListComponents()) {
        // 0.25 * 4 = 1 picks entry 1 in the first frame, and the two empty windows after it must
        // not change that.
        EXPECT_TRUE(ColorNear(component.run(*this, Windows({{0.25f}, {}, {}}), true, c_fourColors, 3), c_fourColors[1]))
            << component.name << ": the last event's colour stays";
        // There is an event here but no colour to choose, so the marker stays.
        EXPECT_EQ(component.run(*this, Windows({{0.25f}}), true, {}, 1), c_untouched) << component.name;
        // With a null stream the component has no window to read, and two frames pass without a
        // write.
        EXPECT_EQ(component.run(*this, nullptr, true, c_fourColors, 2), c_untouched) << component.name;
    }
}

TEST_F(ColorListStepping, EveryFramesFirstEventArrivesThoughTheWindowIsReadTwice) {
    // Normalized, the first events are 0, 0.25, 0.5 and 0.75, and times 4 they pick entries 0 to 3
    // in turn. The 9 in the second window must be ignored; it would give 0.9 * 4 = 3.6, a blend of
    // entries 3 and 0.
    auto stream = Windows({{0.0f}, {2.5f, 9.0f}, {5.0f}, {7.5f}}, 0.0f, 10.0f);
    auto& stepping = Add<KelnoAudio_CameraBackColor>(stream);
    // SetUseNormalizedEvents is not called, so this also relies on normalized reads being the
    // default: a raw 2.5 would blend entries 2 and 3.
    stepping.SetColors(c_fourColors);
    auto& fov = Add<KelnoAudio_FOVVisualizer>(stream);  // a second reader of the same stream
    for (int i = 0; i < 4; ++i) {
        Step();
        EXPECT_TRUE(ColorNear(stepping.Camera()->BackgroundColor(), c_fourColors[size_t(i)])) << "frame " << i;
        // The default field of view runs from 60 to 75, so each quarter step adds 15 * 0.25 =
        // 3.75. A window used up by the first reader would leave this one behind.
        EXPECT_FLOAT_EQ(fov.Camera()->FieldOfView(), 60.0f + 15.0f * 0.25f * static_cast<float>(i)) << "frame " << i;
    }
}

// The single-value components: Lerp between two settings (or a gradient) at
// the first normalized value.
struct ValueCase {
    // The first event's value, and the property expected after the frame that delivers it.
    float v;
    float expected;
};

// Plays one case per frame through a new T and compares the property that read takes from Engine.
// The list of cases must not be empty, since its last entry is also what the closing check
// expects. Windows runs from 0 to 1 by default, so v is both the raw and the normalized value.
template <class T, class Engine>
void ExpectValues(HeadlessSongScene& s, const std::function<void(T&)>& configure,
                  const std::function<float(const Engine&)>& read, std::vector<ValueCase> cases) {
    std::vector<std::vector<float>> windows;
    for (const ValueCase& c : cases) windows.push_back({c.v, 0.0f});  // the second event plays no part
    // Engine is not given to Add, so T itself has to bring it. That limits this helper to
    // components that add their own camera or light.
    T& visualizer = s.Add<T>(s.Windows(windows));
    // Settings go in before the first step, so the first case already runs with them.
    configure(visualizer);
    const Engine* engine = visualizer.Owner().template GetComponent<Engine>();
    ASSERT_NE(engine, nullptr) << "added with the component";
    for (const ValueCase& c : cases) {
        s.Step();
        EXPECT_NEAR(read(*engine), c.expected, 1e-4f) << "v = " << c.v;
    }
    s.Step();  // past the stream's end: the window is empty
    EXPECT_NEAR(read(*engine), cases.back().expected, 1e-4f) << "an empty window keeps the last value";
}

struct SingleValueVisualizers : HeadlessSongScene {};

TEST_F(SingleValueVisualizers, FieldOfViewDefaultsRunFrom60To75) {
    // 0.2 gives 60 + 15 * 0.2 = 63. Coming last, it is also the value that must survive the empty
    // window, and it lies at neither end of the range.
    ExpectValues<KelnoAudio_FOVVisualizer, platform::Camera>(
        *this, [](auto&) {}, [](const platform::Camera& c) { return c.FieldOfView(); },
        {{0.0f, 60.0f}, {1.0f, 75.0f}, {0.2f, 63.0f}});
}

TEST_F(SingleValueVisualizers, LightIntensityWithDefaultsStaysAt1) {
    // Both default intensities are 1, so the blend gives 1 whatever the value is.
    ExpectValues<KelnoAudio_LightIntensity, platform::Light>(
        *this, [](auto&) {}, [](const platform::Light& l) { return l.Intensity(); },
        {{0.0f, 1.0f}, {0.7f, 1.0f}, {1.0f, 1.0f}});
}

TEST_F(SingleValueVisualizers, LightIntensityRangeAndSpotAngleFollowTheirSettings) {
    ExpectValues<KelnoAudio_LightIntensity, platform::Light>(
        *this,
        [](KelnoAudio_LightIntensity& v) {
            // The minimum lies above the maximum, and the two are not swapped: 0.25 gives 2 + (0 -
            // 2) * 0.25 = 1.5, and louder means darker.
            v.SetMinIntensity(2.0f);
            v.SetMaxIntensity(0.0f);
        },
        [](const platform::Light& l) { return l.Intensity(); }, {{0.25f, 1.5f}, {1.0f, 0.0f}});
    ExpectValues<KelnoAudio_LightRange, platform::Light>(
        *this,
        [](KelnoAudio_LightRange& v) {
            // Half way from 2 to 10 is 2 + 8 * 0.5 = 6.
            v.SetMinRange(2.0f);
            v.SetMaxRange(10.0f);
        },
        [](const platform::Light& l) { return l.Range(); }, {{0.0f, 2.0f}, {0.5f, 6.0f}, {1.0f, 10.0f}});
    ExpectValues<KelnoAudio_SpotlightAngle, platform::Light>(
        *this,
        [](KelnoAudio_SpotlightAngle& v) {
            // 0.75 gives 10 + 80 * 0.75 = 70, and the next frame's 0 brings the angle back down to
            // 10.
            v.SetMinAngle(10.0f);
            v.SetMaxAngle(90.0f);
        },
        [](const platform::Light& l) { return l.SpotAngle(); }, {{0.75f, 70.0f}, {0.0f, 10.0f}});
}

TEST_F(SingleValueVisualizers, LightColourComesFromTheGradient) {
    auto& visualizer = Add<KelnoAudio_LightColor>(Windows({{0.0f}, {0.5f}, {}}));
    visualizer.SetColorGradient(platform::Gradient::FromColors({{1, 0, 0, 1}, {0, 0, 1, 1}}));
    Step();
    EXPECT_TRUE(ColorNear(visualizer.Light()->GetColor(), {1, 0, 0, 1}));
    // The first of these frames delivers 0.5, half way from red to blue; the second is empty and
    // must keep that colour.
    Step(2);
    EXPECT_TRUE(ColorNear(visualizer.Light()->GetColor(), {0.5f, 0, 0.5f, 1}));
}

TEST_F(SingleValueVisualizers, SpriteSizeLerpsBothAxes) {
    auto& visualizer = Add<KelnoAudio_SizeVisualizer, platform::SpriteRenderer>(Windows({{0.25f}, {}}));
    EXPECT_EQ(visualizer.MinSize(), Vector2(1, 1));
    visualizer.SetMinSize({1, 2});
    visualizer.SetMaxSize({5, 4});
    // The value 0.25 gives a width of 1 + 4 * 0.25 = 2 and a height of 2 + 2 * 0.25 = 2.5. The
    // second frame is empty and leaves the size alone.
    Step(2);
    EXPECT_EQ(visualizer.SpriteRenderer()->DrawSize(), Vector2(2, 2.5f));
}

TEST_F(SingleValueVisualizers, WithoutAStreamNothingIsDriven) {
    auto& fov = Add<KelnoAudio_FOVVisualizer>(nullptr);
    // 42 lies outside the default range of 60 to 75, so it could not remain if the component wrote
    // a blended value.
    fov.Camera()->SetFieldOfView(42.0f);
    auto& size = Add<KelnoAudio_SizeVisualizer, platform::SpriteRenderer>(nullptr);
    Step(3);
    EXPECT_EQ(fov.Camera()->FieldOfView(), 42.0f);
    EXPECT_EQ(size.SpriteRenderer()->DrawSize(), Vector2(1, 1));
}

TEST_F(SingleValueVisualizers, OnlyCameraAndLightComponentsAreAddedWhenMissing) {
    // The streams are null, so adding the camera or light cannot depend on there being data.
    EXPECT_NE(Add<KelnoAudio_CameraBackColor>(nullptr).Owner().GetComponent<platform::Camera>(), nullptr);
    EXPECT_NE(Add<KelnoAudio_SpotlightAngle>(nullptr).Owner().GetComponent<platform::Light>(), nullptr);

    auto& camera = scene.CreateObject("has a camera").AddComponent<platform::Camera>();
    camera.Owner().AddComponent<KelnoAudio_FOVVisualizer>();
    // A camera already on the object is used as it is; a second one would make this 2.
    EXPECT_EQ(camera.Owner().GetComponents<platform::Camera>().size(), 1u);

    platform::ScopedLogCapture capture;
    auto& color = Add<KelnoAudio_ColorVisualizer>(Windows({{0.5f}}));
    color.SetColors(c_fourColors);
    auto& size = Add<KelnoAudio_SizeVisualizer>(Windows({{0.5f}}));
    auto& text = Add<KelnoAudio_TextVisualizer>(Windows({{0.5f}}));
    // The streams hold an event, so there is something to show, yet no renderer or label to show
    // it on.
    Step(2);
    EXPECT_EQ(color.SpriteRenderer(), nullptr);
    EXPECT_EQ(color.Owner().GetComponent<platform::SpriteRenderer>(), nullptr);
    EXPECT_EQ(size.Owner().GetComponent<platform::SpriteRenderer>(), nullptr);
    EXPECT_EQ(text.Owner().GetComponent<platform::WorldLabel>(), nullptr);
    // The whole list is compared, so this fixes the order, which is the order of adding, and one
    // message per component over two frames.
    EXPECT_EQ(capture.Sink().Texts(platform::eLogLevel::Error),
              (std::vector<std::string>{
                  "Visualized: KelnoAudio_ColorVisualizer found no SpriteRenderer on its object and drives nothing",
                  "Visualized: KelnoAudio_SizeVisualizer found no SpriteRenderer on its object and drives nothing",
                  "Visualized: KelnoAudio_TextVisualizer found no WorldLabel on its object and drives nothing"}));
}

struct TextVisualizer : HeadlessSongScene {};

TEST_F(TextVisualizer, ListsTheWindowsNormalizedValuesEachFollowedByASpace) {
    // Over the range 0 to 10, the raw 2.5, 10 and 0 become 0.25, 1 and 0. Unlike the single-value
    // components, this one uses the whole window and not just its first event.
    auto& visualizer =
        Add<KelnoAudio_TextVisualizer, platform::WorldLabel>(Windows({{2.5f, 10.0f, 0.0f}, {}, {1.0f}}, 0.0f, 10.0f));
    platform::WorldLabel& label = *visualizer.TextMesh();
    Step();
    EXPECT_EQ(label.Text(), "0.25 1 0 ");
    Step();
    EXPECT_EQ(label.Text(), "") << "an empty window empties the text";
    Step();
    EXPECT_EQ(label.Text(), "0.1 ");
}

TEST_F(TextVisualizer, WithoutAStreamTheTextIsEmpty) {
    auto& visualizer = Add<KelnoAudio_TextVisualizer, platform::WorldLabel>(nullptr);
    // The text is set first so that an empty result proves it was cleared. Here a null stream
    // writes an empty text, where the camera and sprite components leave their property alone.
    visualizer.TextMesh()->SetText("before");
    Step();
    EXPECT_EQ(visualizer.TextMesh()->Text(), "");
}

TEST(TextVisualizerEventText, IsTheValueInItsShortestExactForm) {
    // The value is the middle field; the time stamp 3 and the secondary value 7 must not appear.
    // The float nearest 0.1 prints as "0.1", the fewest digits that read back as the same float,
    // with no padding zeros.
    EXPECT_EQ(KelnoAudio_TextVisualizer::EventText({3.0f, 0.1f, 7.0f}), "0.1");
    EXPECT_EQ(KelnoAudio_TextVisualizer::EventText({0.0f, 1.0f, 0.0f}), "1");
    EXPECT_EQ(KelnoAudio_TextVisualizer::EventText({0.0f, -0.375f, 0.0f}), "-0.375");
}

}  // namespace
}  // namespace kelno
