#include "../platform/files/ScopedEnvironment.h"
#include "../platform_gl/TestApp.h"
#include "../scenes/GameTestLevels.h"
#include "game/KelnoAudioGame.h"
#include "game/SpringToy.h"
#include "game/TrackBuilder.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/input/Input.h"
#include "platform/render/Projection.h"
#include "platform/render/Texture.h"
#include "scenes/GameScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace kelno {
namespace {
namespace fs = std::filesystem;
using namespace platform;

constexpr int c_width = 1280;
constexpr int c_height = 720;
const fs::path c_references = fs::path(KELNO_TEST_DATA_DIR) / "scenes_gl/reference";

// A level whose melody walks the lanes, so the picture shows platforms in several of them.
std::shared_ptr<LevelScriptable> LaneWalk() {
    std::vector<KelnoDataCell> melody;
    const float lanes[] = {0.5f, 0.75f, 1.0f, 0.25f, 0.0f, 0.5f, 0.75f, 0.25f};
    for (int i = 0; i < 40; ++i) melody.emplace_back(i == 0 ? 0.0f : i * 0.5f - 0.25f, lanes[i % 8], 0.0f);
    return testing::MakeLevel("Lane Walk", 20.0f, 120.0f, std::move(melody));
}

struct Pixel {
    int r, g, b;
};

class GameScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        KELNO_OPEN_TEST_APP(m_app, c_width, c_height);
        m_environment.Set("KELNO_DATA_DIR", m_data.Path().string());
        m_driver = std::make_unique<HeadlessDriver>(m_scene);
        AttachHeadlessAudio(*m_driver, m_scene);
        m_scene.Service<Input>().SetScreenSize(c_width, c_height);
        m_refs = GameScene::Build(m_scene, {LaneWalk()});
    }
    std::vector<std::uint8_t> Draw() {
        std::vector<std::uint8_t> pixels = m_app->RenderToPixels(m_scene);
        EXPECT_EQ(pixels.size(), static_cast<size_t>(c_width * c_height * 4));
        return pixels;
    }
    static Pixel At(const std::vector<std::uint8_t>& pixels, int x, int y) {
        const size_t i = (static_cast<size_t>(y) * c_width + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // Where a world point shows, in image pixels from the top left.
    Vector2 OnScreen(const Vector3& world) {
        const Camera* camera = Camera::Main(m_scene);
        const CameraMatrices matrices = MatricesFor(*camera, static_cast<float>(c_width) / c_height);
        const Vector3 screen = WorldToScreenPoint(matrices, world, {c_width, c_height});
        return {screen.x, static_cast<float>(c_height) - screen.y};
    }
    // Compares with a committed picture; KELNO_UPDATE_REFERENCES=1 writes it anew.
    void ExpectLike(const std::vector<std::uint8_t>& pixels, const char* name) {
        const fs::path path = c_references / name;
        if (const char* update = std::getenv("KELNO_UPDATE_REFERENCES"); update && std::string(update) == "1") {
            ASSERT_TRUE(WritePng(path, c_width, c_height, pixels));
            return;
        }
        TextureLoadResult reference = LoadTexture(path);
        ASSERT_TRUE(reference.Ok()) << reference.Error;
        ASSERT_EQ(reference.Image->Pixels().size(), pixels.size());
        long total = 0, far = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            for (size_t c = 0; c < 3; ++c) {
                const int difference = std::abs(int(pixels[i + c]) - int(reference.Image->Pixels()[i + c]));
                total += difference;
                if (difference > 48) ++far;
            }
        const double mean = static_cast<double>(total) / static_cast<double>(pixels.size() / 4 * 3);
        EXPECT_LT(mean, 3.0) << name << " differs from its reference on average";
        EXPECT_LT(far, static_cast<long>(pixels.size() / 4 * 3 / 100)) << name << ": over 1 % of the values differ a lot";
        if (HasFailure()) WritePng(fs::path(m_data.Path()) / name, c_width, c_height, pixels);
    }

    std::unique_ptr<SdlApp> m_app;
    platform::TemporaryFolder m_data;
    platform::testing::ScopedEnvironment m_environment;
    Scene m_scene;
    std::unique_ptr<HeadlessDriver> m_driver;
    GameSceneRefs m_refs;
};

TEST_F(GameScreenshot, PlayShowsThePlatformsInTheirLanesTheSpringAndTheScoreLine) {
    m_refs.LevelButton(0)->Click();
    m_scene.Service<Input>().SetPointer(true, c_width / 2.0f, 0);
    m_driver->Step(3 * 60 + 1 + 150);  // the countdown, then 2.5 s of the song
    ASSERT_GT(m_refs.Game->CurrentPlatformIndex(), 3);
    const std::vector<std::uint8_t> pixels = Draw();

    // The next platforms ahead, at their lanes: the platform colour is mostly blue.
    const auto& platforms = m_refs.Track->Samples();
    int checked = 0;
    for (int i = m_refs.Game->CurrentPlatformIndex() + 1; i < m_refs.Game->CurrentPlatformIndex() + 5; ++i) {
        const Vector3 top = platforms[static_cast<size_t>(i)]->GetTransform().Position();
        const Vector2 at = OnScreen(top + Vector3(0, -0.02f, 0));
        ASSERT_TRUE(at.x >= 0 && at.x < c_width && at.y >= 0 && at.y < c_height) << "platform " << i << " off screen";
        const Pixel p = At(pixels, static_cast<int>(at.x), static_cast<int>(at.y));
        EXPECT_GT(p.b, p.r + 40) << "platform " << i << " in lane " << top.x << " at " << at.x << "," << at.y;
        ++checked;
    }
    EXPECT_EQ(checked, 4);

    // The spring's rings: warm colours where its cells stand.
    int warm = 0;
    for (const auto& cell : m_refs.Spring->Cells()) {
        const Vector2 at = OnScreen(cell->GetTransform().Position());
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -40; dx <= 40; ++dx) {
                const int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
                if (x < 0 || y < 0 || x >= c_width || y >= c_height) continue;
                const Pixel p = At(pixels, x, y);
                if (p.r > 150 && p.r > p.b + 40) ++warm;
            }
    }
    EXPECT_GT(warm, 50) << "no spring to be seen";

    // The score line's digits in the top left corner.
    int bright = 0;
    for (int y = 20; y < 120; ++y)
        for (int x = 20; x < 300; ++x)
            if (At(pixels, x, y).r > 200 && At(pixels, x, y).g > 200) ++bright;
    EXPECT_GT(bright, 200) << "no score line";

    ExpectLike(pixels, "game-play.png");
}

TEST_F(GameScreenshot, TheLevelSelectionShowsTheLevelButton) {
    m_driver->Step(1);
    const std::vector<std::uint8_t> pixels = Draw();
    ExpectLike(pixels, "level-selection.png");
}

}  // namespace
}  // namespace kelno
