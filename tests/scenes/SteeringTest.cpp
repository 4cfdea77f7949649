// Steering as a player does it on a desktop: window events through the input
// translator into the running game, checked on the aim's sideways offset.
#include "GameTestLevels.h"

#include "../platform/files/ScopedEnvironment.h"
#include "game/KelnoAudioGame.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/input/InputTranslator.h"
#include "platform/input/PauseRequest.h"
#include "scenes/GameScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kelno {
namespace {

using platform::eKey;

constexpr int c_width = 1280;
constexpr int c_height = 720;

class Steering : public ::testing::Test {
protected:
    void SetUp() override {
        m_environment.Set("KELNO_DATA_DIR", m_data.Path().string());
        m_driver = std::make_unique<platform::HeadlessDriver>(m_scene, 1.0f / 60.0f);
        m_events.SetScreenSize(c_width, c_height);
        m_driver->BeforeFrame([this](float delta) {
            m_events.WriteFrame(m_scene.Service<platform::Input>(), m_scene.Service<platform::PauseRequest>(), delta);
        });
        m_refs = GameScene::Build(m_scene, {testing::MakeLevel("Steer", 30.0f)});
        platform::AttachHeadlessAudio(*m_driver, m_scene);
        ASSERT_TRUE(m_refs.LevelButton(0)->Click());
        Step();
    }
    float Offset() { return m_refs.Game->HorizontalOffset(); }
    void Step(int frames = 1) { m_driver->Step(frames); }
    // Where the pointer must be for an offset, by the play loop's formula.
    static float XFor(float offset) { return offset * c_width / 6.0f + c_width / 2; }
    void Drag(float offset) {
        m_events.MouseButton(true, XFor(offset), 300.0f);
        Step();
        m_events.MouseButton(false, XFor(offset), 300.0f);
        Step();
    }
    void Tap(eKey key, int frames = 3) {
        m_events.KeyDown(key);
        Step(frames);
        m_events.KeyUp(key);
        Step();
    }

    platform::TemporaryFolder m_data;
    platform::testing::ScopedEnvironment m_environment;
    platform::Scene m_scene;
    std::unique_ptr<platform::HeadlessDriver> m_driver;
    platform::InputTranslator m_events;
    GameSceneRefs m_refs;
};

TEST_F(Steering, MouseAndTouchKeepTheFormula) {
    Drag(1.5f);
    EXPECT_NEAR(Offset(), 1.5f, 1e-4f);
    m_events.TouchDown(3, XFor(-2.25f), 100.0f);
    Step();
    EXPECT_NEAR(Offset(), -2.25f, 1e-4f);
    m_events.TouchMove(3, 0.0f, 100.0f);  // the left edge
    Step();
    EXPECT_NEAR(Offset(), -3.0f, 1e-4f);
    m_events.TouchUp(3, 0.0f, 100.0f);
    Step();
    EXPECT_NEAR(Offset(), -3.0f, 1e-4f);
}

TEST_F(Steering, MouseMotionWithoutAButtonDoesNotSteerNorMoveTheKeys) {
    Drag(1.0f);
    m_events.MouseMotion(5.0f, 300.0f);  // far left, no button
    Step(5);
    EXPECT_NEAR(Offset(), 1.0f, 1e-4f);
    Tap(eKey::Right);  // a 50 ms tap steps from where the aim is, not from the mouse
    EXPECT_NEAR(Offset(), 2.0f, 1e-4f);
}

TEST_F(Steering, KeysStepTheAimLaneByLane) {
    Tap(eKey::Right, 1);
    EXPECT_NEAR(Offset(), 1.0f, 1e-4f);
    Tap(eKey::Left);
    Tap(eKey::Left);
    EXPECT_NEAR(Offset(), -1.0f, 1e-4f);

    // Between lanes, a key goes to the next lane in its direction.
    Drag(1.4f);
    Tap(eKey::Right);
    EXPECT_NEAR(Offset(), 2.0f, 1e-4f);
    Drag(1.4f);
    Tap(eKey::Left);
    EXPECT_NEAR(Offset(), 1.0f, 1e-4f);
}

TEST_F(Steering, AHeldKeyRepeatsLaneStepsUpToTheOuterLanes) {
    m_events.KeyDown(eKey::Right);
    Step(12);  // 0.2 s: the first lane only
    EXPECT_NEAR(Offset(), 1.0f, 1e-4f);
    Step(18);  // 0.5 s: it repeats, still on whole lanes
    EXPECT_GT(Offset(), 1.5f);
    EXPECT_NEAR(Offset(), std::round(Offset()), 1e-4f);
    Step(120);
    EXPECT_NEAR(Offset(), 3.0f, 1e-4f);  // the right edge of the formula
    m_events.KeyUp(eKey::Right);
    m_events.KeyDown(eKey::Left);
    Step(240);
    // x = -3 is reachable: a lane pattern can put a platform one lane left of the leftmost lane.
    EXPECT_NEAR(Offset(), -3.0f, 1e-4f);
    m_events.KeyUp(eKey::Left);
    Step();
    EXPECT_NEAR(Offset(), -3.0f, 1e-4f);
}

}  // namespace
}  // namespace kelno
