// The window backend's event handling and the silent sound device.
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayer.h"
#include "TestApp.h"
#include "platform/backend/sdl/SdlApp.h"
#include "platform/backend/sdl/SdlAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/PauseRequest.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace platform {
namespace {

// Checks how the SDL window backend turns queued events into the scene's input state, and how the
// SDL audio device keeps a player's clock behind the mix. The fixture's tests push made-up events
// onto SDL's queue and then run a frame; an event has no effect on the scene until that frame
// handles it. They give positions in a 200 by 100 window and multiply them by the scale factors
// measured in SetUp. The audio tests stand apart from the fixture: they repeat BeginFrame, a look
// at the player's time, a short sleep and Pump, and hold the result against the wall clock.
class BackendTest : public ::testing::Test {
protected:
    static constexpr int c_width = 200;
    static constexpr int c_height = 100;

    void SetUp() override {
        KELNO_OPEN_TEST_APP(m_app, c_width, c_height);
        // Under a real X server the window may not be exactly the size asked for.
        m_sx = static_cast<float>(m_app->PixelWidth()) / c_width;
        m_sy = static_cast<float>(m_app->PixelHeight()) / c_height;
        // Runs one frame before a test pushes its events, so the test does not start on the
        // scene's very first frame.
        m_app->Frame(m_scene);
    }

    // Queues one mouse event at a point counted from the window's top-left corner. Motion and
    // button events lie in different members of SDL's event union, so the position has to go into
    // the member that matches the type. SDL copies the event into its queue, so the local one may
    // go out of scope before the frame reads it.
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }
    // Fills in both the key's symbol and its scancode, so the event is consistent whichever of the
    // two a reader looks at.
    void Key(Uint32 type, SDL_Keycode key) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&event);
    }
    const Input& In() { return m_scene.Service<Input>(); }

    std::unique_ptr<SdlApp> m_app;
    Scene m_scene;
    float m_sx = 1.0f, m_sy = 1.0f;
};

TEST_F(BackendTest, MouseIsThePointerInPixelsFromTheLowerLeft) {
    Mouse(SDL_MOUSEBUTTONDOWN, 40, 30);
    ASSERT_TRUE(m_app->Frame(m_scene));
    EXPECT_TRUE(In().PointerHeld());
    EXPECT_TRUE(In().PointerPressed());
    EXPECT_FLOAT_EQ(In().PointerX(), 40 * m_sx);
    EXPECT_FLOAT_EQ(In().PointerY(), static_cast<float>(m_app->PixelHeight()) - 30 * m_sy);
    EXPECT_EQ(In().ScreenWidth(), m_app->PixelWidth());

    Mouse(SDL_MOUSEMOTION, 150, 60);
    m_app->Frame(m_scene);
    EXPECT_TRUE(In().PointerHeld());
    EXPECT_FALSE(In().PointerPressed());
    EXPECT_FLOAT_EQ(In().PointerX(), 150 * m_sx);

    // A click shorter than a frame still shows as a press and a release.
    Mouse(SDL_MOUSEBUTTONUP, 150, 60);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Mouse(SDL_MOUSEBUTTONUP, 10, 10);
    m_app->Frame(m_scene);
    EXPECT_FALSE(In().PointerHeld());
    EXPECT_TRUE(In().PointerPressed());
    EXPECT_TRUE(In().PointerReleased());
}

TEST_F(BackendTest, FingerIsThePointerToo) {
    SDL_Event event{};
    event.type = SDL_FINGERDOWN;
    event.tfinger.fingerId = 7;
    event.tfinger.x = 0.25f;
    event.tfinger.y = 0.75f;
    SDL_PushEvent(&event);
    m_app->Frame(m_scene);
    EXPECT_TRUE(In().PointerHeld());
    EXPECT_FLOAT_EQ(In().PointerX(), 0.25f * static_cast<float>(m_app->PixelWidth()));
    EXPECT_FLOAT_EQ(In().PointerY(), 0.25f * static_cast<float>(m_app->PixelHeight()));
    event.type = SDL_FINGERUP;
    SDL_PushEvent(&event);
    m_app->Frame(m_scene);
    EXPECT_FALSE(In().PointerHeld());
}

TEST_F(BackendTest, EscapeRaisesThePauseRequestOnce) {
    int requests = 0;
    m_scene.Service<PauseRequest>().Subscribe([&requests] { ++requests; });
    Key(SDL_KEYDOWN, SDLK_ESCAPE);
    m_app->Frame(m_scene);
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(m_scene.Service<PauseRequest>().Requested());
    Key(SDL_KEYUP, SDLK_ESCAPE);
    m_app->Frame(m_scene);
    EXPECT_EQ(requests, 1);
    // The request is a state of the frame the key went down in; the next frame clears it, and
    // letting go of the key raises no second one.
    EXPECT_FALSE(m_scene.Service<PauseRequest>().Requested());
}

TEST_F(BackendTest, ArrowKeysAskForLaneStepsWithoutHoldingThePointer) {
    Key(SDL_KEYDOWN, SDLK_RIGHT);
    m_app->Frame(m_scene);
    EXPECT_FALSE(In().PointerHeld());
    EXPECT_EQ(In().LaneSteps(), 1);
    EXPECT_TRUE(In().KeyPressed(eKey::Right));
    // No event was queued for this frame and the key is still down, yet the step must be gone: a
    // held arrow asks for one step, not one per frame.
    m_app->Frame(m_scene);
    EXPECT_EQ(In().LaneSteps(), 0);
    Key(SDL_KEYUP, SDLK_RIGHT);
    // The release of one arrow and the press of the other are handled in the same frame, and only
    // the press counts, giving -1.
    Key(SDL_KEYDOWN, SDLK_LEFT);
    m_app->Frame(m_scene);
    EXPECT_EQ(In().LaneSteps(), -1);
    Key(SDL_KEYUP, SDLK_LEFT);
}

TEST_F(BackendTest, AClickOnAButtonRunsIt) {
    SceneObject& canvas = m_scene.CreateObject("Canvas");
    // The canvas is made as large as the window in pixels, so the button's size below is in pixels
    // too.
    canvas.AddComponent<UiRect>().SizeDelta = {static_cast<float>(m_app->PixelWidth()),
                                               static_cast<float>(m_app->PixelHeight())};
    SceneObject& buttonObject = m_scene.CreateObject("Button", &canvas);
    UiRect& rect = buttonObject.AddComponent<UiRect>();
    rect.AnchorMin = rect.AnchorMax = rect.Pivot = {0, 1};  // the upper-left corner
    rect.SizeDelta = {50, 40};
    int clicks = 0;
    buttonObject.AddComponent<UiButton>().Bind([&clicks] { ++clicks; });
    // Press and release come in different frames and two units apart; both points are inside the
    // 50 by 40 button, so this is still one click.
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    m_app->Frame(m_scene);
    Mouse(SDL_MOUSEBUTTONUP, 12, 12);
    m_app->Frame(m_scene);
    EXPECT_EQ(clicks, 1);
    // Beyond the button in both directions (150 > 50, 80 > 40), so the count must stay at 1.
    Mouse(SDL_MOUSEBUTTONDOWN, 150, 80);
    Mouse(SDL_MOUSEBUTTONUP, 150, 80);
    m_app->Frame(m_scene);
    EXPECT_EQ(clicks, 1);
}

TEST(SilentAudio, SaysSoOnceAndStillRunsInRealTimeBehindTheMix) {
    ScopedLogCapture capture;
    Scene scene;
    AudioMixer& mixer = scene.Service<AudioMixer>();
    AudioPlayer& player = scene.CreateObject("Song").AddComponent<AudioPlayer>();
    // Ten seconds of stereo at 48000 frames a second, far longer than the loop below runs, so the
    // clock cannot stop at the clip's end.
    player.SetClip(std::make_shared<AudioClip>("song", 48000, 2, std::vector<float>(48000 * 2 * 10, 0.1f)));
    SdlAudioSettings settings;
    settings.ForceSilent = true;
    // The silent device's clock starts with it, so the wall time is taken from before it exists.
    const auto start = std::chrono::steady_clock::now();
    SdlAudioDevice device(settings);
    EXPECT_TRUE(device.Silent());
    EXPECT_EQ(
        capture.Sink().Texts(eLogLevel::Info),
        (std::vector<std::string>{"audio: no sound device (asked to play silently); playing silently in real time"}));

    player.Play();
    float last = 0.0f;
    // Forty rounds of at least 8 ms make 320 ms or more; less the 64 ms mixed ahead, that leaves
    // ample room above the 0.1 s asked for below.
    for (int frame = 0; frame < 40; ++frame) {
        device.BeginFrame(mixer);
        const float now = player.Time();
        EXPECT_GE(now, last) << "frame " << frame;
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
        device.Pump(mixer);
    }
    device.BeginFrame(mixer);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Heard: the time that passed, less what was mixed ahead at the start (3072 frames, 64 ms).
    EXPECT_GT(player.Time(), 0.1f);
    // The wall time began before the device existed and was read after the last BeginFrame, so it
    // is an upper bound for what can have been heard.
    EXPECT_LE(player.Time(), elapsed);
    EXPECT_GE(device.MixedFrames(), static_cast<std::uint64_t>(device.HeardFrames()));
    // The lead of the mix stays around its starting 3072 frames; the tolerance lets it lie between
    // 1972 and 4172.
    EXPECT_NEAR(static_cast<double>(device.MixedFrames()) - device.HeardFrames(), 3072.0, 1100.0);
    // Still the one message from the start: the frames in between must not repeat it.
    EXPECT_EQ(capture.Sink().Texts(eLogLevel::Info).size(), 1u);
}

// SDL's dummy driver takes buffers on its own thread at the device's pace
// without any sound hardware: the callback, the ring and the notes really run
// on two threads here.
TEST(DeviceAudio, TheDevicesThreadDrivesAMonotonicClockBehindTheMix) {
    // Must be set before the device is constructed, because SDL looks at the variable when it
    // starts its audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Scene scene;
    AudioMixer& mixer = scene.Service<AudioMixer>();
    AudioPlayer& player = scene.CreateObject("Song").AddComponent<AudioPlayer>();
    player.SetClip(std::make_shared<AudioClip>("song", 48000, 2, std::vector<float>(48000 * 2 * 10, 0.1f)));
    auto device = std::make_unique<SdlAudioDevice>();
    unsetenv("SDL_AUDIODRIVER");
    // A device that fell back to silence would not exercise the second thread, so there is nothing
    // to test then.
    if (device->Silent()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    player.Play();
    // Taken after Play, so the player's time and the wall time cover nearly the same stretch, at
    // least 40 times 12 ms.
    const auto start = std::chrono::steady_clock::now();
    float last = 0.0f;
    for (int frame = 0; frame < 40; ++frame) {
        device->BeginFrame(mixer);
        EXPECT_GE(player.Time(), last) << "frame " << frame;
        last = player.Time();
        std::this_thread::sleep_for(std::chrono::milliseconds(12));
        device->Pump(mixer);
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(player.Time(), 0.1f);
    // The dummy device runs a little fast (whole milliseconds per buffer), never by 5 %.
    EXPECT_LT(player.Time(), elapsed * 1.05);
    EXPECT_GE(static_cast<double>(device->MixedFrames()), device->HeardFrames());
    device.reset();  // closing stops the thread before the scene goes
}

}  // namespace
}  // namespace platform
