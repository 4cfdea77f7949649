/*
 * Feeds touch, mouse, key and pause events to an InputTranslator and checks what each frame then
 * reports. Events gather in the translator between frames; Frame hands them over to the same Input
 * and PauseRequest each time, so a test can tell what lasts from what holds for one frame. The
 * order of events and Frame calls is therefore the substance of each test.
 */
#include "platform/input/InputTranslator.h"

#include "platform/input/PauseRequest.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

class Translator : public ::testing::Test {
protected:
    // The height matters beyond the size checks: pointer heights are flipped against it.
    void SetUp() override { m_translator.SetScreenSize(400, 800); }
    // The seconds are the time that passes for key repeat; the default is a sixtieth of a second.
    void Frame(float seconds = 1.0f / 60.0f) { m_translator.WriteFrame(m_input, m_pause, seconds); }

    InputTranslator m_translator;
    Input m_input;
    PauseRequest m_pause;
};

TEST_F(Translator, FirstFingerIsThePointerMeasuredFromTheLowerLeft) {
    m_translator.TouchDown(7, 100.0f, 200.0f);
    Frame();
    EXPECT_TRUE(m_input.PointerHeld());
    EXPECT_TRUE(m_input.PointerPressed());
    EXPECT_FLOAT_EQ(m_input.PointerX(), 100.0f);
    // Touches are measured from the top, so 200 down on a screen 800 high becomes 800 - 200 = 600.
    EXPECT_FLOAT_EQ(m_input.PointerY(), 600.0f);
    EXPECT_EQ(m_input.ScreenWidth(), 400);
    EXPECT_EQ(m_input.ScreenHeight(), 800);

    // A second finger neither moves nor releases the pointer.
    m_translator.TouchDown(8, 300.0f, 10.0f);
    m_translator.TouchMove(8, 350.0f, 10.0f);
    m_translator.TouchUp(8, 350.0f, 10.0f);
    m_translator.TouchMove(7, 120.0f, 200.0f);
    Frame();
    EXPECT_TRUE(m_input.PointerHeld());
    // Held lasts as long as the finger is down, but pressed was used up by the frame before.
    EXPECT_FALSE(m_input.PointerPressed());
    EXPECT_FLOAT_EQ(m_input.PointerX(), 120.0f);

    // The release carries a position of its own, and the pointer ends there, at 130 and not at the
    // last move's 120.
    m_translator.TouchUp(7, 130.0f, 200.0f);
    Frame();
    EXPECT_FALSE(m_input.PointerHeld());
    EXPECT_TRUE(m_input.PointerReleased());
    EXPECT_FLOAT_EQ(m_input.PointerX(), 130.0f);

    // Once the first finger is up, the next one down is the pointer.
    m_translator.TouchDown(9, 50.0f, 0.0f);
    Frame();
    EXPECT_TRUE(m_input.PointerHeld());
    EXPECT_FLOAT_EQ(m_input.PointerX(), 50.0f);
}

TEST_F(Translator, PressAndReleaseBetweenTwoFramesReachTheFrameAsBoth) {
    m_translator.MouseButton(true, 10.0f, 10.0f);
    m_translator.MouseButton(false, 12.0f, 10.0f);
    // Both edges must survive although the button is up again by now; looking at the final state
    // alone would lose the click.
    Frame();
    EXPECT_TRUE(m_input.PointerPressed());
    EXPECT_TRUE(m_input.PointerReleased());
    EXPECT_FALSE(m_input.PointerHeld());
    Frame();
    EXPECT_FALSE(m_input.PointerPressed());
    EXPECT_FALSE(m_input.PointerReleased());
}

TEST_F(Translator, KeysArePressedOnceHoweverTheBackendRepeatsThem) {
    m_translator.KeyDown(eKey::Confirm);
    m_translator.KeyDown(eKey::Confirm);
    Frame();
    EXPECT_TRUE(m_input.KeyPressed(eKey::Confirm));
    m_translator.KeyDown(eKey::Confirm);  // auto-repeat while held
    Frame();
    EXPECT_FALSE(m_input.KeyPressed(eKey::Confirm));
    // Up and down again within one frame is a new press, even though the key was held in both the
    // frame before and this one.
    m_translator.KeyUp(eKey::Confirm);
    m_translator.KeyDown(eKey::Confirm);
    Frame();
    EXPECT_TRUE(m_input.KeyPressed(eKey::Confirm));
}

TEST_F(Translator, SteeringKeysStepLanesAndRepeatAtTheirOwnPace) {
    m_translator.KeyDown(eKey::Right);
    m_translator.KeyUp(eKey::Right);
    m_translator.KeyDown(eKey::Left);
    Frame();
    EXPECT_EQ(m_input.LaneSteps(), 0);  // one right and one left since the last frame
    EXPECT_FALSE(m_input.PointerHeld());

    int steps = 0;
    // Left is still down from above. Sixty frames of 1/60 second make one second, and each adds a
    // backend repeat; if those counted, the sum would be near -60.
    for (int frame = 0; frame < 60; ++frame) {  // a second held, with the backend's own repeats
        m_translator.KeyDown(eKey::Left);
        Frame();
        steps += m_input.LaneSteps();
    }
    EXPECT_LE(steps, -5);  // about six lanes in a second held
    EXPECT_GE(steps, -8);
    m_translator.KeyUp(eKey::Left);
    Frame();
    EXPECT_EQ(m_input.LaneSteps(), 0);
}

TEST_F(Translator, PauseIsRequestedInTheFrameAfterTheKey) {
    int raised = 0;
    // Subscribed before the request, so the count shows one call for one request; the second frame
    // clears Requested without calling again.
    m_pause.Subscribe([&] { ++raised; });
    m_translator.RequestPause();
    Frame();
    EXPECT_TRUE(m_pause.Requested());
    EXPECT_EQ(raised, 1);
    Frame();
    EXPECT_FALSE(m_pause.Requested());
    EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace platform
