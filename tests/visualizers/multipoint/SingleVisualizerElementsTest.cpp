/*
 * Checks elements that each show one value: one moves, turns, scales or tints an object, the other
 * switches on part of a stack of objects. Most tests call SetValue or SetColor directly and read
 * the transforms, active flags or material colours that result. The last test runs the whole path,
 * in which a playing song's event reaches a layout and the layout hands each of its cloned
 * elements a value and a colour. Stacks are built by a creation hook when a build scope closes, so
 * their settings must be made before that.
 */
#include "../../platform/render/VectorAssert.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/math/Rotation.h"
#include "platform/render/MeshRenderer.h"
#include "visualizers/multipoint/SingleVisualizerGameObject.h"
#include "visualizers/multipoint/StackAdvancedVisualiser.h"
#include "visualizers/multipoint/StackSingleVisualizer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kelno {
namespace {

using platform::Color;
using platform::eLogLevel;
using platform::Quaternion;
using platform::ScopedLogCapture;
using platform::Vector3;

::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected) {
    // Rotations are compared by the angle between them, in degrees, so small rounding differences
    // in the components don't fail a test.
    const float angle = platform::Angle(actual, expected);
    if (angle < 0.01f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

// Frames of half a second, so additive turns come in round numbers.
struct ElementScene : ::testing::Test {
    // The scene is declared before the driver because members are constructed in that order and
    // the driver takes a reference to the scene.
    platform::Scene scene;
    platform::HeadlessDriver driver{scene, 0.5f};
};

// An element whose driven object is its child, as element templates are laid out.
struct GameObjectElement : ElementScene {
    // The order of these members matters: the child needs the root as its parent, and the element
    // is added to the root. The element and the object it drives are therefore two different scene
    // objects.
    platform::SceneObject& root = scene.CreateObject("Element");
    platform::SceneObject& child = scene.CreateObject("Cube", &root);
    SingleVisualizerGameObject& element = root.AddComponent<SingleVisualizerGameObject>();

    GameObjectElement() { element.SetVisualizerObject(&child); }
};

TEST_F(GameObjectElement, ScaleGrowsFromTheBaseScaleByTheValue) {
    element.SetScaleChange({0, 2, 0});
    element.SetValue(0.5f);
    // Scale is the base of 1 plus the change times the value: 1 + 2 × 0.5 = 2 on y. Going back to
    // 0 restores 1, so the growth is computed afresh and does not pile up.
    EXPECT_TRUE(VectorNear(child.GetTransform().LocalScale(), Vector3(1, 2, 1)));
    element.SetValue(0.0f);
    EXPECT_TRUE(VectorNear(child.GetTransform().LocalScale(), Vector3(1, 1, 1)));
}

TEST_F(GameObjectElement, PositionAddsTheOffsetsToThePositionOfTheFirstFrame) {
    // The child has to be placed before the first frame, since that is when the element remembers
    // its position.
    child.GetTransform().SetLocalPosition({0, 1, 0});
    element.SetBasePosition({0, 0, 1});
    element.SetPositionChange({0, 0, 2});
    driver.Step();
    EXPECT_TRUE(VectorNear(element.DefaultPosition(), Vector3(0, 1, 0)));

    element.SetValue(1.0f);
    // The remembered position, the base and the change times the value are added: y is 1, and z is
    // 1 + 2 × 1 = 3. At value 0.5, z becomes 1 + 2 × 0.5 = 2.
    EXPECT_TRUE(VectorNear(child.GetTransform().LocalPosition(), Vector3(0, 1, 3)));
    // Later values start again from the remembered position, not from the last one.
    element.SetValue(0.5f);
    EXPECT_TRUE(VectorNear(child.GetTransform().LocalPosition(), Vector3(0, 1, 2)));
}

TEST_F(GameObjectElement, RotationIsTheBaseAnglePlusTheChangeTimesTheValue) {
    element.SetBaseRotation({10, 0, 0});
    element.SetRotationChange({0, 90, 0});
    element.SetValue(0.5f);
    EXPECT_TRUE(SameRotation(child.GetTransform().LocalRotation(), platform::Euler(10, 45, 0)));
    element.SetValue(0.5f);
    EXPECT_TRUE(SameRotation(child.GetTransform().LocalRotation(), platform::Euler(10, 45, 0)))
        << "outside additive mode the angle does not run on";
    // Outside additive mode the base angle is only read. In additive mode it is the running total,
    // as the next test shows.
    EXPECT_TRUE(VectorNear(element.BaseRotation(), Vector3(10, 0, 0)));
}

TEST_F(GameObjectElement, AdditiveRotationTurnsByTheValueTimesTheFrameTimeAndHoldsAtZero) {
    element.SetAdditiveRotation(true);
    element.SetRotationChange({0, 90, 0});
    driver.Step();  // the frame time is now 0.5 s

    element.SetValue(1.0f);
    // The turn is 90 × value 1 × 0.5 s = 45 degrees, added to the base rotation, so a second equal
    // call reaches 90. A value of 0 adds nothing and the angle holds instead of returning to its
    // start.
    EXPECT_TRUE(VectorNear(element.BaseRotation(), Vector3(0, 45, 0)));
    EXPECT_TRUE(SameRotation(child.GetTransform().LocalRotation(), platform::Euler(0, 45, 0)));
    element.SetValue(1.0f);
    EXPECT_TRUE(SameRotation(child.GetTransform().LocalRotation(), platform::Euler(0, 90, 0)));
    element.SetValue(0.0f);
    EXPECT_TRUE(VectorNear(element.BaseRotation(), Vector3(0, 90, 0)));
    EXPECT_TRUE(SameRotation(child.GetTransform().LocalRotation(), platform::Euler(0, 90, 0)));

    // The frame time is refreshed by a step, so one is needed after the time scale changes. The
    // next turn is then 90 × 1 × 0 = 0.
    scene.Time().SetTimeScale(0.0f);
    driver.Step();
    element.SetValue(1.0f);
    EXPECT_TRUE(VectorNear(element.BaseRotation(), Vector3(0, 90, 0))) << "no turning while time stands still";
}

TEST_F(GameObjectElement, ColourTintsTheElementsOwnRenderer) {
    // The renderer sits on the element's own object and not on the driven child, and it is handed
    // over explicitly.
    auto& renderer = root.AddComponent<platform::MeshRenderer>();
    element.SetRenderer(&renderer);
    element.SetColor(Color(0.25f, 0.5f, 1.0f, 1.0f));
    EXPECT_EQ(renderer.GetMaterial().MainColor(), Color(0.25f, 0.5f, 1.0f, 1.0f));
}

// This is a plain TEST because the fixture gives every element an object to drive.
TEST(SingleVisualizerGameObjectSetup, WithoutAnObjectToDriveItReportsOnceAndChangesNothing) {
    platform::Scene scene;
    platform::HeadlessDriver driver(scene);
    ScopedLogCapture capture;
    auto& element = scene.CreateObject("Lonely").AddComponent<SingleVisualizerGameObject>();
    element.SetScaleChange({1, 1, 1});
    // Three frames, and the value and colour set after them, must yield one message between them.
    // A report made on each frame would flood the log.
    driver.Step(3);
    element.SetValue(1.0f);
    element.SetColor(Color(1, 0, 0, 1));  // no renderer either
    EXPECT_EQ(capture.Sink().Texts(eLogLevel::Error),
              std::vector<std::string>{"'Lonely': SingleVisualizerGameObject has no object to drive"});
    // The element does not fall back to driving its own object: with a change of 1 and a value of
    // 1 that scale would have become 2.
    EXPECT_TRUE(VectorNear(element.Owner().GetTransform().LocalScale(), Vector3(1, 1, 1)));
}

// A stack template: a cube with a renderer, named after its kind.
platform::ObjectTemplate Block(const std::string& kind, bool withRenderer = true) {
    // The name and flag are captured by value because the template runs its function later, after
    // Block has returned.
    return platform::ObjectTemplate(
        kind, [kind, withRenderer](platform::Scene& scene, platform::SceneObject* parent) -> platform::SceneObject& {
            platform::SceneObject& block = scene.CreateObject(kind, parent);
            if (withRenderer) block.AddComponent<platform::MeshRenderer>();
            return block;
        });
}

struct StackElement : ElementScene {
    // Fields are set inside a build scope, as a template sets them, so the
    // creation hook sees them.
    StackSingleVisualizer& Build(const std::function<void(StackSingleVisualizer&)>& configure) {
        // The scope closes as Build returns, so the stack's objects already exist when the caller
        // gets the reference.
        platform::Scene::BuildScope scope(scene);
        auto& stack = scene.CreateObject("Meter").AddComponent<StackSingleVisualizer>();
        configure(stack);
        return stack;
    }

    static std::vector<bool> Shown(const StackSingleVisualizer& stack) {
        std::vector<bool> shown;
        // A handle whose object was destroyed tests false and counts as not shown, so the result
        // keeps one entry per slot of the stack.
        for (const auto& object : stack.Objects()) shown.push_back(object && object->ActiveSelf());
        return shown;
    }

    static Color ColorOf(const platform::SceneObject& object) {
        // The renderer is not checked for null, so this helper is for objects that have one.
        return object.GetComponent<platform::Renderer>()->GetMaterial().MainColor();
    }
};

TEST_F(StackElement, BuildsItsObjectsUnderItselfFromTheTemplatesInTurnColouredBottomToTop) {
    const auto gradient = platform::Gradient::FromColors({Color(1, 0, 0, 1), Color(0, 0, 1, 1)});
    auto& stack = Build([&](StackSingleVisualizer& s) {
        s.SetObjectsPrefab({Block("a"), Block("b")});
        s.SetObjectsCount(3);
        s.SetColorGradient(gradient);
    });
    ASSERT_EQ(stack.Objects().size(), 3u);
    // Templates are used in turn and start over when they run out: with two of them, object 2 is
    // an "a" again.
    const std::vector<std::string> kinds{"a", "b", "a"};
    // Colours are spread over the whole gradient by index over count minus one: 0/2, 1/2 and 2/2.
    const std::vector<float> at{0.0f, 0.5f, 1.0f};
    for (size_t i = 0; i < 3; ++i) {
        platform::SceneObject& object = *stack.Objects()[i];
        EXPECT_EQ(object.Name(), kinds[i]);
        EXPECT_EQ(object.Parent(), &stack.Owner());
        EXPECT_EQ(ColorOf(object), gradient.Evaluate(at[i])) << "object " << i;
    }
    EXPECT_EQ(stack.Owner().ChildCount(), 3);
}

TEST_F(StackElement, EachObjectIsOneStepFurtherInPositionRotationAndScale) {
    auto& stack = Build([&](StackSingleVisualizer& s) {
        s.SetObjectsPrefab({Block("a")});
        s.SetObjectsCount(3);
        s.SetBasePosition({0, 1, 0});
        s.SetPositionChange({0, 0.5f, 0});
        s.SetBaseRotation({0, 10, 0});
        s.SetRotationChange({0, 0, 30});
        s.SetScaleChange({1, 0.5f, 1});
    });
    ASSERT_EQ(stack.Objects().size(), 3u);
    // Object i has the base plus i times the change. Object 2 thus stands at y = 1 + 2 × 0.5 = 2,
    // is turned 60 degrees about z and is scaled to (2, 1, 2).
    for (int i = 0; i < 3; ++i) {
        const float f = static_cast<float>(i);
        const platform::Transform& t = stack.Objects()[static_cast<size_t>(i)]->GetTransform();
        EXPECT_TRUE(VectorNear(t.LocalPosition(), Vector3(0, 1 + 0.5f * f, 0)));
        EXPECT_TRUE(SameRotation(t.LocalRotation(), platform::Euler(0, 10, 30 * f)));
        // The base scale is 0, not 1: object 0 is flat unless the base is set.
        EXPECT_TRUE(VectorNear(t.LocalScale(), Vector3(f, 0.5f * f, f)));
    }
}

TEST_F(StackElement, AValueShowsTheObjectsBelowLengthTimesValue) {
    auto& four = Build([&](StackSingleVisualizer& s) {
        s.SetObjectsPrefab({Block("a")});
        s.SetObjectsCount(4);
    });
    struct Case {
        float value;
        std::vector<bool> shown;
    };
    // Object i is shown while i is less than count × value. With four objects, 0.25 gives 1 and
    // shows object 0; 0.26 gives 1.04 and also shows object 1. Values of 2 and -1 give 8 and -4,
    // which simply show all or none.
    const std::vector<Case> cases{
        {0.0f, {false, false, false, false}}, {0.25f, {true, false, false, false}},
        {0.26f, {true, true, false, false}},  {1.0f, {true, true, true, true}},
        {2.0f, {true, true, true, true}},     {-1.0f, {false, false, false, false}},
        {0.1f, {true, false, false, false}},
    };
    // The cases run on the same stack, so each also checks that the earlier state is fully
    // replaced, as when 0.1 follows -1.
    for (const Case& c : cases) {
        four.SetValue(c.value);
        EXPECT_EQ(Shown(four), c.shown) << "value " << c.value;
    }

    auto& ten = Build([&](StackSingleVisualizer& s) {
        s.SetObjectsPrefab({Block("a")});
        s.SetObjectsCount(10);
    });
    // 10 × 0.35 = 3.5, so objects 0 to 3 are shown: a fraction counts as one more object.
    ten.SetValue(0.35f);
    EXPECT_EQ(Shown(ten), (std::vector<bool>{true, true, true, true, false, false, false, false, false, false}));
}

TEST_F(StackElement, AStackOfOneTakesTheGradientsStart) {
    const auto gradient = platform::Gradient::FromColors({Color(0, 1, 0, 1), Color(1, 1, 1, 1)});
    auto& stack = Build([&](StackSingleVisualizer& s) {
        s.SetObjectsPrefab({Block("a")});
        // With one object, index over count minus one would be 0 / 0, so this count needs its own
        // answer, the gradient's start.
        s.SetObjectsCount(1);
        s.SetColorGradient(gradient);
    });
    ASSERT_EQ(stack.Objects().size(), 1u);
    EXPECT_EQ(ColorOf(*stack.Objects()[0]), Color(0, 1, 0, 1));
}

TEST_F(StackElement, SetUpErrorsBuildWhatTheyCanAndReportTheRest) {
    // One capture covers all three stacks, and the comparison at the end is exact. It therefore
    // also shows that the negative count is not reported.
    ScopedLogCapture capture;
    auto& noTemplates = Build([&](StackSingleVisualizer& s) { s.SetObjectsCount(3); });
    EXPECT_TRUE(noTemplates.Objects().empty());
    noTemplates.SetValue(1.0f);  // nothing to show, nothing to break

    auto& none = Build([&](StackSingleVisualizer& s) {
        s.SetObjectsPrefab({Block("a")});
        // A negative count builds an empty stack, although a template is available.
        s.SetObjectsCount(-2);
    });
    EXPECT_TRUE(none.Objects().empty());

    auto& bare = Build([&](StackSingleVisualizer& s) {
        // Colouring fails for each object separately, so a stack of two reports twice, yet both
        // objects stay in it.
        s.SetObjectsPrefab({Block("bare", false)});
        s.SetObjectsCount(2);
    });
    EXPECT_EQ(bare.Objects().size(), 2u) << "objects without a renderer are stacked, only not coloured";
    EXPECT_EQ(capture.Sink().Texts(eLogLevel::Error),
              (std::vector<std::string>{
                  "'Meter': StackSingleVisualizer has 3 objects to stack but no templates; it stays empty",
                  "'Meter': stack object 'bare' has no renderer to colour",
                  "'Meter': stack object 'bare' has no renderer to colour"}));
}

TEST_F(StackElement, ObjectsRemovedBySomeoneElseAreSkipped) {
    auto& stack = Build([&](StackSingleVisualizer& s) {
        s.SetObjectsPrefab({Block("a")});
        s.SetObjectsCount(3);
    });
    // The stack is not told about the removal. Its slot stays in the list with a handle that no
    // longer leads to an object, so later objects keep their index.
    scene.Destroy(*stack.Objects()[1]);
    stack.SetValue(1.0f);
    EXPECT_EQ(Shown(stack), (std::vector<bool>{true, false, true}));
    stack.SetValue(0.5f);  // the length still counts the removed one: 3 × 0.5 = 1.5
    // Indices 0 and 1 are below 1.5, but slot 1 is gone, so one object remains visible. Object 2
    // is not moved up to take its place.
    EXPECT_EQ(Shown(stack), (std::vector<bool>{true, false, false}));
}

TEST_F(StackElement, ColourTintsTheElementsOwnRendererNotTheStack) {
    ScopedLogCapture capture;
    auto& stack = Build([&](StackSingleVisualizer& s) {
        s.SetObjectsPrefab({Block("a")});
        s.SetObjectsCount(2);
        // This renderer is on the stack's own object, next to the element. The stacked objects
        // each have a separate one from their template.
        auto& renderer = s.Owner().AddComponent<platform::MeshRenderer>();
        s.SetRenderer(&renderer);
    });
    // The colour is copied before the change, so the later comparison shows that the stacked
    // object kept its gradient colour.
    const Color before = ColorOf(*stack.Objects()[1]);
    stack.SetColor(Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(ColorOf(stack.Owner()), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(ColorOf(*stack.Objects()[1]), before);
    EXPECT_TRUE(capture.Sink().Texts(eLogLevel::Error).empty());
}

// Elements as a layout uses them: cloned from a template (the stack element
// builds its own stack while being cloned) and handed values and colours
// every frame by a playing song's events.
TEST(ElementsInALayout, ShowTheirPointsValueAndColour) {
    platform::Scene scene;
    platform::HeadlessDriver driver(scene, 0.25f);
    platform::AttachHeadlessAudio(driver, scene);
    auto& song = scene.CreateObject("Song").AddComponent<platform::AudioPlayer>();
    // The clip has 1000 × 10 samples at 1000 per second, so it lasts 10 s, the same as the
    // stream's duration below.
    song.SetClip(std::make_shared<platform::AudioClip>("song", 1000, 1, std::size_t{1000 * 10}));
    song.Play();
    auto stream = std::make_shared<KelnoData_Scriptable>("stream");
    stream->SetData({{0.1f, 0.25f, 0.5f}});  // point 1 of 4 at strength 0.5
    stream->SetMaxValue(1.0f);
    stream->SetDuration(10.0f);

    const auto element = platform::ObjectTemplate(
        "Meter", [](platform::Scene& s, platform::SceneObject* parent) -> platform::SceneObject& {
            platform::SceneObject& root = s.CreateObject("Meter", parent);
            auto& stack = root.AddComponent<StackSingleVisualizer>();
            stack.SetRenderer(&root.AddComponent<platform::MeshRenderer>());
            // These settings are made inside the template's function, so they are in place before
            // each clone builds its own four segments.
            stack.SetObjectsPrefab({Block("segment")});
            stack.SetObjectsCount(4);
            return root;
        });
    const auto gradient = platform::Gradient::FromColors({Color(0, 0, 0, 1), Color(1, 1, 1, 1)});
    StackAdvancedVisualiser* layout = nullptr;
    {
        platform::Scene::BuildScope scope(scene);
        layout = &scene.CreateObject("Layout").AddComponent<StackAdvancedVisualiser>();
        layout->SetPointsCount(4);
        layout->SetSingleVisualizerPrefab(element);
        // Width 0 keeps the event on point 1, so the other three elements stay at value 0.
        layout->Setup(AffectedAngleBehaviour::EqualPlane, 0.0f, 0.0f);
        layout->Setup(&song, stream);
        layout->SetColorGradient(gradient);
    }
    // The layout makes one element per point when the build scope closes, so the list can be read
    // before the first frame.
    ASSERT_EQ(layout->SingleVisualizers().size(), 4u);
    driver.Step(2);  // the second frame reads [0, 0.25)

    // The event at 0.1 s lies in the window read by then. Its strength of 0.5 on a stack of four
    // gives 4 × 0.5 = 2 visible segments for element 1.
    const std::vector<int> shown{0, 2, 0, 0};
    for (int i = 0; i < 4; ++i) {
        // The layout holds its elements through their common base, so a cast is needed to reach
        // the stack. The null check stops the test if the template made another kind.
        auto* meter = dynamic_cast<StackSingleVisualizer*>(layout->SingleVisualizers()[static_cast<size_t>(i)].Get());
        ASSERT_NE(meter, nullptr);
        ASSERT_EQ(meter->Objects().size(), 4u);
        int on = 0;
        for (const auto& object : meter->Objects()) on += object->ActiveSelf() ? 1 : 0;
        EXPECT_EQ(on, shown[static_cast<size_t>(i)]) << "element " << i;
        // The layout evaluates its gradient at the point's value and tints the renderer on the
        // element's own object: middle grey for element 1, black for the rest.
        EXPECT_EQ(meter->Owner().GetComponent<platform::Renderer>()->GetMaterial().MainColor(),
                  gradient.Evaluate(i == 1 ? 0.5f : 0.0f))
            << "element " << i;
    }
}

}  // namespace
}  // namespace kelno
