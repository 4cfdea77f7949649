#include "../platform_gl/TestApp.h"
#include "../scenes/GameTestLevels.h"
#include "inspector/Inspector.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/render/Texture.h"
#include "scenes/Showcase.h"

#include <SDL.h>
#include <imgui.h>

#include <gtest/gtest.h>

namespace kelno {
namespace {

constexpr int c_width = 1280;
constexpr int c_height = 720;

struct Pixel {
    int r, g, b;
};

class InspectorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        KELNO_OPEN_TEST_APP(m_app, c_width, c_height);
        m_driver = std::make_unique<platform::HeadlessDriver>(m_scene);
        platform::AttachHeadlessAudio(*m_driver, m_scene);
        m_refs = Showcase::Build(m_scene, testing::MakeLevel("Inspector", 10.0f), {"ring"});
        m_inspector = std::make_unique<Inspector>(*m_app);
        m_driver->Step(30);
    }
    void TearDown() override { m_inspector.reset(); }
    static Pixel At(const std::vector<std::uint8_t>& pixels, int x, int y) {
        const size_t i = (static_cast<size_t>(y) * c_width + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    static bool Same(const Pixel& a, const Pixel& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
    // The share of pixels in columns [x0, x1) that differ between two pictures.
    static double Changed(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int x0, int x1) {
        long changed = 0;
        for (int y = 0; y < c_height; ++y)
            for (int x = x0; x < x1; ++x) changed += Same(At(a, x, y), At(b, x, y)) ? 0 : 1;
        return static_cast<double>(changed) / (static_cast<double>(x1 - x0) * c_height);
    }
    void PressF1() {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = SDLK_F1;
        event.key.keysym.scancode = SDL_SCANCODE_F1;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        ASSERT_TRUE(m_app->Frame(m_scene));
    }

    std::unique_ptr<platform::SdlApp> m_app;
    platform::Scene m_scene;
    std::unique_ptr<platform::HeadlessDriver> m_driver;
    ShowcaseRefs m_refs;
    std::unique_ptr<Inspector> m_inspector;
};

TEST_F(InspectorWindow, StaysUnstartedUntilF1OpensIt) {
    m_app->Run(m_scene, 5);
    EXPECT_FALSE(m_inspector->IsOpen());
    // Closed, it costs nothing: Dear ImGui has not even been set up.
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    PressF1();
    EXPECT_TRUE(m_inspector->IsOpen());
    EXPECT_NE(ImGui::GetCurrentContext(), nullptr);
    PressF1();
    EXPECT_FALSE(m_inspector->IsOpen());
}

TEST_F(InspectorWindow, OpensOverAShowcaseStation) {
    platform::SceneObject& content = *m_refs.StationContents.front().Get();
    ASSERT_GT(content.ChildCount(), 0);
    m_inspector->Select(&content.Child(0));
    const std::vector<std::uint8_t> closed = m_app->RenderToPixels(m_scene);
    m_inspector->SetOpen(true);
    // Dear ImGui lays a new window out over its first frames.
    m_app->RenderToPixels(m_scene);
    const std::vector<std::uint8_t> open = m_app->RenderToPixels(m_scene);
    // Left in the test framework's scratch folder for a look, never in the folder it is run from.
    const platform::Result<void> written =
        platform::WritePng(::testing::TempDir() + "kelno-inspector-open.png", c_width, c_height, open);
    ASSERT_TRUE(written) << written.Error();

    // The panel covers the left part of the window and leaves the rest as it was.
    const int panel = static_cast<int>(c_width * 0.36f);
    EXPECT_GT(Changed(closed, open, 0, panel), 0.5);
    EXPECT_EQ(Changed(closed, open, panel + 4, c_width), 0.0);
    // The focused title bar of the dark style, and the panel's dark body with light text on it.
    const Pixel title = At(open, panel / 2, 6);
    EXPECT_NEAR(title.r, 41, 3);
    EXPECT_NEAR(title.g, 74, 3);
    EXPECT_NEAR(title.b, 122, 3);
    long light = 0, dark = 0;
    for (int y = 40; y < c_height; ++y)
        for (int x = 0; x < panel; ++x) {
            const Pixel p = At(open, x, y);
            if (p.r > 200 && p.g > 200 && p.b > 200) ++light;
            if (p.r < 40 && p.g < 40 && p.b < 40) ++dark;
        }
    EXPECT_GT(light, 1500) << "no text in the panel";
    EXPECT_GT(dark, panel * (c_height - 40) / 3) << "no panel body";
}

platform::AudioPlayer* PlayingPlayer(platform::SceneObject& object) {
    for (platform::AudioPlayer* player : object.GetComponents<platform::AudioPlayer>())
        if (player->IsPlaying()) return player;
    for (int i = 0; i < object.ChildCount(); ++i)
        if (platform::AudioPlayer* found = PlayingPlayer(object.Child(i))) return found;
    return nullptr;
}

TEST_F(InspectorWindow, PausesTheSceneAndItsSongAndStepsOneFrame) {
    platform::AudioPlayer* song = nullptr;
    for (int i = 0; i < m_scene.RootCount() && !song; ++i) song = PlayingPlayer(m_scene.Root(i));
    ASSERT_NE(song, nullptr) << "the station plays no song";
    m_inspector->SetOpen(true);
    m_inspector->SetPaused(m_scene, true);
    EXPECT_TRUE(m_inspector->Paused());
    EXPECT_FALSE(song->IsPlaying());
    const float pausedAt = m_scene.Time().TimeSinceLoad();
    const float songAt = song->Time();
    m_app->Run(m_scene, 5);
    EXPECT_EQ(m_scene.Time().TimeSinceLoad(), pausedAt);
    EXPECT_EQ(song->Time(), songAt);

    // One step: one frame of scene time and of song, then it stands again.
    m_inspector->Step(m_scene);
    m_app->Run(m_scene, 1);
    const float steppedTo = m_scene.Time().TimeSinceLoad();
    EXPECT_GT(steppedTo, pausedAt);
    EXPECT_LE(steppedTo - pausedAt, 0.26f);  // a frame's time, at most the longest frame
    EXPECT_NEAR(song->Time() - songAt, 1.0f / 60.0f, 1e-4f);
    m_app->Run(m_scene, 3);
    EXPECT_EQ(m_scene.Time().TimeSinceLoad(), steppedTo);
    EXPECT_FALSE(song->IsPlaying());

    m_inspector->SetPaused(m_scene, false);
    EXPECT_TRUE(song->IsPlaying());
    EXPECT_EQ(m_scene.Time().TimeScale(), 1.0f);
    m_app->Run(m_scene, 2);
    EXPECT_GT(m_scene.Time().TimeSinceLoad(), steppedTo);
}

}  // namespace
}  // namespace kelno
