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
#include "platform/render/WorldLabel.h"
#include "platform/ui/UiLayout.h"
#include "scenes/CalibrationScreen.h"
#include "scenes/GameScene.h"
#include "scenes/SettingsScreen.h"
#include "visualizers/multipoint/PlaneVisualizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

namespace kelno {
namespace {
namespace fs = std::filesystem;
using namespace platform;

constexpr int c_width = 1280;
constexpr int c_height = 720;
// A phone held upright.
constexpr int c_portraitWidth = 390;
constexpr int c_portraitHeight = 844;
// ExpectLike reads from this folder and, in update mode, writes into it, so such a run changes the
// committed pictures themselves.
const fs::path c_references = fs::path(KELNO_TEST_DATA_DIR) / "scenes_gl/reference";

// A level whose melody walks the lanes, so the picture shows platforms in several of them.
std::shared_ptr<LevelScriptable> LaneWalk() {
    std::vector<KelnoDataCell> melody;
    const float lanes[] = {0.5f, 0.75f, 1.0f, 0.25f, 0.0f, 0.5f, 0.75f, 0.25f};
    for (int i = 0; i < 40; ++i)
        melody.emplace_back(i == 0 ? 0.0f : static_cast<float>(i) * 0.5f - 0.25f, lanes[i % 8], 0.0f);
    return testing::MakeLevel("Lane Walk", 20.0f, 120.0f, std::move(melody));
}

struct Pixel {
    int r, g, b;
};

class GameScreenshot : public ::testing::Test {
public:
    void SetUp() override { Open(c_width, c_height); }
    // A window of this size with the game scene in it (SetUp opens the landscape one).
    void Open(int width, int height, std::vector<std::shared_ptr<LevelScriptable>> levels = {LaneWalk()}) {
        m_refs = {};
        m_driver.reset();
        m_scene = std::make_unique<Scene>();
        m_app.reset();
        KELNO_OPEN_TEST_APP(m_app, width, height);
        ASSERT_EQ(m_app->PixelWidth(), width) << "the window is not the size asked for";
        ASSERT_EQ(m_app->PixelHeight(), height) << "the window is not the size asked for";
        m_width = width;
        m_height = height;
        m_environment.Set("KELNO_DATA_DIR", m_data.Path().string());
        m_driver = std::make_unique<HeadlessDriver>(*m_scene);
        AttachHeadlessAudio(*m_driver, *m_scene);
        m_scene->Service<Input>().SetScreenSize(width, height);
        GameSceneOptions options;
        options.FirstRunHelp = false;  // the pictures are of the game, not of its first-run help
        m_refs = GameScene::Build(*m_scene, std::move(levels), options);
    }
    std::vector<std::uint8_t> Draw() {
        std::vector<std::uint8_t> pixels = m_app->RenderToPixels(*m_scene);
        EXPECT_EQ(pixels.size(), static_cast<size_t>(m_width * m_height * 4));
        return pixels;
    }
    Pixel At(const std::vector<std::uint8_t>& pixels, int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // Where a world point shows, in image pixels from the top left.
    Vector2 OnScreen(const Vector3& world) {
        const Camera* camera = Camera::Main(*m_scene);
        const CameraMatrices matrices =
            MatricesFor(*camera, static_cast<float>(m_width) / static_cast<float>(m_height));
        const Vector3 screen =
            WorldToScreenPoint(matrices, world, {static_cast<float>(m_width), static_cast<float>(m_height)});
        return {screen.x, static_cast<float>(m_height) - screen.y};
    }
    bool InPicture(const Vector2& at, float margin = 0.0f) const {
        return at.x >= margin && at.x < static_cast<float>(m_width) - margin && at.y >= margin &&
               at.y < static_cast<float>(m_height) - margin;
    }
    // Compares with a committed picture; KELNO_UPDATE_REFERENCES=1 writes it anew.
    void ExpectLike(const std::vector<std::uint8_t>& pixels, const char* name) {
        const fs::path path = c_references / name;
        if (const char* update = std::getenv("KELNO_UPDATE_REFERENCES"); update && std::string(update) == "1") {
            const platform::Result<void> written = WritePng(path, m_width, m_height, pixels);
            ASSERT_TRUE(written) << written.Error();
            return;
        }
        TextureLoadResult reference = LoadTexture(path);
        ASSERT_TRUE(reference) << reference.Error();
        const std::vector<std::uint8_t>& referencePixels = (*reference)->Pixels();
        ASSERT_EQ(referencePixels.size(), pixels.size());
        long total = 0, far = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            for (size_t c = 0; c < 3; ++c) {
                const int difference = std::abs(int(pixels[i + c]) - int(referencePixels[i + c]));
                total += difference;
                if (difference > 48) ++far;
            }
        const double mean = static_cast<double>(total) / static_cast<double>(pixels.size() / 4 * 3);
        EXPECT_LT(mean, 3.0) << name << " differs from its reference on average";
        EXPECT_LT(far, static_cast<long>(pixels.size() / 4 * 3 / 100))
            << name << ": over 1 % of the values differ a lot";
        if (HasFailure())
            if (platform::Result<void> kept = WritePng(fs::path(m_data.Path()) / name, m_width, m_height, pixels);
                !kept)
                ADD_FAILURE() << kept.Error();
    }

    // Members are destroyed from the last to the first: refs, driver and scene go before the
    // window, the same order Open keeps. Moving a declaration changes that order.
    std::unique_ptr<SdlApp> m_app;
    platform::TemporaryFolder m_data;
    platform::testing::ScopedEnvironment m_environment;
    int m_width = c_width;
    int m_height = c_height;
    std::unique_ptr<Scene> m_scene;
    std::unique_ptr<HeadlessDriver> m_driver;
    GameSceneRefs m_refs;
};

void ExpectFramed(GameScreenshot& test, const GameSceneRefs& refs, Scene& scene, int nextPlatforms);

TEST_F(GameScreenshot, PlayShowsThePlatformsInTheirLanesTheSpringAndTheScoreLine) {
    m_refs.LevelButton(0)->Click();
    // The pointer is held down at the middle of the width for all the frames that follow.
    m_scene->Service<Input>().SetPointer(true, c_width / 2.0f, 0);
    m_driver->Step(3 * 60 + 1 + 150);  // the countdown, then 2.5 s of the song
    // At 2.5 s six of LaneWalk's cells lie behind (0, 0.25, 0.75, 1.25, 1.75 and 2.25), so an
    // index above 3 shows that the song really ran and still leaves some slack.
    ASSERT_GT(m_refs.Game->CurrentPlatformIndex(), 3);
    ExpectFramed(*this, m_refs, *m_scene, 4);
    const std::vector<std::uint8_t> pixels = Draw();

    // The next platforms ahead, at their lanes: the platform colour is mostly blue.
    const auto& platforms = m_refs.Track->Samples();
    int checked = 0;
    for (int i = m_refs.Game->CurrentPlatformIndex() + 1; i < m_refs.Game->CurrentPlatformIndex() + 5; ++i) {
        const Vector3 top = platforms[static_cast<size_t>(i)]->GetTransform().Position();
        const Vector2 at = OnScreen(top + Vector3(0, -0.02f, 0));
        // This has to be fatal: At does not check its coordinates, and a point off the screen
        // would read outside the pixel buffer.
        ASSERT_TRUE(at.x >= 0 && at.x < c_width && at.y >= 0 && at.y < c_height) << "platform " << i << " off screen";
        const Pixel p = At(pixels, static_cast<int>(at.x), static_cast<int>(at.y));
        EXPECT_GT(p.b, p.r + 40) << "platform " << i << " in lane " << top.x << " at " << at.x << "," << at.y;
        ++checked;
    }
    EXPECT_EQ(checked, 4);

    // The spring's rings: warm colours where its cells stand.
    int warm = 0;
    // Around each cell's centre a box of 81 by 13 pixels is searched. Boxes may overlap and count
    // a pixel twice, so the limit below is a rough sign of presence and no measure of size. Red
    // must exceed blue by 40, the reverse of the platform check, so platform blue does not count.
    for (const auto& cell : m_refs.Spring->Cells()) {
        const Vector2 at = OnScreen(cell->GetTransform().Position());
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -40; dx <= 40; ++dx) {
                const int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
                // A box may reach over the picture's edge even when its centre is inside.
                if (x < 0 || y < 0 || x >= c_width || y >= c_height) continue;
                const Pixel p = At(pixels, x, y);
                if (p.r > 150 && p.r > p.b + 40) ++warm;
            }
    }
    EXPECT_GT(warm, 50) << "no spring to be seen";

    // The score line's digits in the top left corner.
    int bright = 0;
    // Red and green must both be high, so white or yellow digits count and the blue of the
    // platforms does not.
    for (int y = 20; y < 120; ++y)
        for (int x = 20; x < 300; ++x)
            if (At(pixels, x, y).r > 200 && At(pixels, x, y).g > 200) ++bright;
    EXPECT_GT(bright, 200) << "no score line";

    // The checks above also hold in update mode, where this call compares nothing, and they say
    // which part of the picture is wrong.
    ExpectLike(pixels, "game-play.png");
}

// What must be in the picture on any screen: the spring, the next platforms and the sun.
void ExpectFramed(GameScreenshot& test, const GameSceneRefs& refs, Scene& scene, int nextPlatforms) {
    // The centre of each ring is tested, with 2 pixels to spare on every side.
    for (const auto& cell : refs.Spring->Cells())
        EXPECT_TRUE(test.InPicture(test.OnScreen(cell->GetTransform().Position()), 2.0f))
            << "a ring of the spring is out of the picture";
    const auto& platforms = refs.Track->Samples();
    const int next = refs.Game->CurrentPlatformIndex();
    // Starts at the current platform itself, while the colour check in the play test starts one
    // after it. The index is not checked against the track, so the caller must leave enough
    // platforms ahead.
    for (int i = next; i < next + nextPlatforms; ++i) {
        const Vector3 top = platforms[static_cast<size_t>(i)]->GetTransform().Position();
        // Both side edges of the platform, not only its middle.
        EXPECT_TRUE(test.InPicture(test.OnScreen(top + Vector3(-0.48f, 0, 0))))
            << "platform " << i << " in lane " << top.x;
        EXPECT_TRUE(test.InPicture(test.OnScreen(top + Vector3(0.48f, 0, 0))))
            << "platform " << i << " in lane " << top.x;
    }
    SceneObject* sun = scene.Find("Sun");
    // Leaves this function only; the calling test goes on to its picture.
    ASSERT_NE(sun, nullptr);
    const Vector3 centre = sun->GetTransform().Position();
    // Takes the sun as one unit across before scaling, so a scale of 10 gives a radius of 5. The
    // left, right and top edges are tested; the bottom one is not.
    const float radius = 0.5f * sun->GetTransform().LocalScale().x;
    for (const Vector3& edge : {Vector3(-radius, 0, 0), Vector3(radius, 0, 0), Vector3(0, radius, 0)})
        EXPECT_TRUE(test.InPicture(test.OnScreen(centre + edge))) << "the sun is cut by the picture's edge";
}

struct Shape {
    int Width, Height;
    const char* Name;
};
// The names become part of the reference file names, such as settings-portrait.png, so renaming a
// shape means renaming its pictures.
const Shape c_shapes[] = {{c_portraitWidth, c_portraitHeight, "portrait"}, {c_width, c_height, "landscape"}};

TEST_F(GameScreenshot, TheFirstCountdownFrameShowsTheSpringAtItsStartTheFirstPlatformsAndTheSun) {
    for (const Shape& shape : c_shapes) {
        SCOPED_TRACE(shape.Name);
        Open(shape.Width, shape.Height);
        if (!m_app) return;
        ASSERT_TRUE(m_refs.LevelButton(0)->Click());
        m_driver->Step(1);
        // One frame of 1/60 s takes about 0.017 off a countdown of 3 s, leaving about 2.98.
        ASSERT_GT(m_refs.Game->Cooldown(), 2.9f);
        EXPECT_EQ(m_refs.Spring->GetTransform().Position(), Vector3(0, 0, -5));
        ExpectFramed(*this, m_refs, *m_scene, 3);
        const std::vector<std::uint8_t> pixels = Draw();
        // The equalizer rows have their colour (blue from the gradient's start), not the template's white.
        int white = 0;
        for (int y = m_height / 2; y < m_height; y += 2)
            for (int x = 0; x < m_width; x += 2) {
                const Pixel p = At(pixels, x, y);
                if (p.r > 220 && p.g > 220 && p.b > 220) ++white;
            }
        // Every second pixel of every second row in the lower half makes width * height / 8
        // samples, so the limit is 2 % of them: 2304 of 115200 in landscape.
        EXPECT_LT(white, m_width * m_height / 400) << "white scenery in the lower half";
        ExpectLike(pixels, (std::string("game-countdown-") + shape.Name + ".png").c_str());
    }
}

TEST_F(GameScreenshot, PortraitPlayShowsTheSpringTheNextPlatformsAndTheSun) {
    Open(c_portraitWidth, c_portraitHeight);
    m_refs.LevelButton(0)->Click();
    m_scene->Service<Input>().SetPointer(true, c_portraitWidth / 2.0f, 0);
    // The same number of frames as in the landscape test, so both pictures show the same moment of
    // the song.
    m_driver->Step(3 * 60 + 1 + 150);
    ASSERT_GT(m_refs.Game->CurrentPlatformIndex(), 3);
    ExpectFramed(*this, m_refs, *m_scene, 4);
    ExpectLike(Draw(), "game-play-portrait.png");
}

// Where a box of the world shows: the screen rectangle around its corners'
// pictures, and whether all of them lie in front of the camera.
struct ScreenBox {
    Vector2 Min{1e9f}, Max{-1e9f};
    float Nearest = 1e9f, Farthest = -1e9f;  // depth in front of the camera
    bool InFront = true;
    bool Overlaps(const ScreenBox& other) const {
        return Min.x < other.Max.x && other.Min.x < Max.x && Min.y < other.Max.y && other.Min.y < Max.y;
    }
};

// Frames for the outer lanes on every shape from an upright 9:21 phone to a
// 21:9 screen: with the spring steered to either side, the spring, its
// landing labels and the five lanes of the next platforms are wholly on the
// screen, and no equalizer cell (at the tallest it can grow) nearer than
// one of them covers it.
TEST_F(GameScreenshot, TheOuterLanesTheSpringAndItsLabelsAreInViewAndClearOfTheSceneryOnEveryShape) {
    const Shape shapes[] = {{360, 840, "9x21"}, {390, 844, "phone"}, {405, 720, "9x16"},
                            {540, 960, "tall"}, {1280, 720, "16x9"}, {1680, 720, "21x9"}};
    const char* shots = std::getenv("KELNO_SHOTS_DIR");
    for (const Shape& shape : shapes)
        for (const float side : {-1.0f, 1.0f}) {
            SCOPED_TRACE(std::string(shape.Name) + (side < 0 ? " left" : " right"));
            Open(shape.Width, shape.Height);
            if (!m_app) return;
            m_refs.LevelButton(0)->Click();
            // The pointer at the screen's edge steers to the outermost offset.
            m_scene->Service<Input>().SetPointer(true, side < 0 ? 0.0f : float(m_width), 0);
            m_driver->Step(3 * 60 + 1 + 150);
            ASSERT_GT(m_refs.Game->CurrentPlatformIndex(), 3);
            ASSERT_NEAR(m_refs.Spring->GoToPosition().x, side * KelnoAudioGame::c_outerLane, 0.01f);
            const float w = float(m_width), h = float(m_height);
            auto boxOf = [&](const Vector3& low, const Vector3& high) {
                ScreenBox box;
                for (int corner = 0; corner < 8; ++corner) {
                    const Vector3 at((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                                     (corner & 4) ? high.z : low.z);
                    const Camera* camera = Camera::Main(*m_scene);
                    const Vector3 local = glm::inverse(camera->GetTransform().LocalToWorld()) * glm::vec4(at, 1.0f);
                    box.InFront = box.InFront && local.z > 0.0f;
                    box.Nearest = std::min(box.Nearest, local.z);
                    box.Farthest = std::max(box.Farthest, local.z);
                    const Vector2 p = OnScreen(at);
                    box.Min = glm::min(box.Min, p);
                    box.Max = glm::max(box.Max, p);
                }
                return box;
            };
            auto whole = [&](const ScreenBox& box) {
                return box.InFront && box.Min.x >= 0.0f && box.Max.x <= w && box.Min.y >= 0.0f && box.Max.y <= h;
            };
            std::vector<std::pair<std::string, ScreenBox>> kept;
            for (const auto& cell : m_refs.Spring->Cells()) {
                const Vector3 c = cell->GetTransform().Position();
                kept.emplace_back("a ring of the spring",
                                  boxOf(c - Vector3(0.5f, 0.1f, 0.5f), c + Vector3(0.5f, 0.1f, 0.5f)));
            }
            int labels = 0;
            for (int i = 0; i < m_scene->RootCount(); ++i) {
                SceneObject& object = m_scene->Root(i);
                const WorldLabel* label = object.GetComponent<WorldLabel>();
                if (object.Name() != "Points Label" || !label) continue;
                // A label's height is its size; its width, a digit's 0.6 of that per character.
                const float scale = object.GetTransform().LossyScale().x * label->Size();
                const float half = 0.3f * scale * float(label->Text().size()) + 0.1f;
                const Vector3 c = object.GetTransform().Position();
                kept.emplace_back("the label " + label->Text(),
                                  boxOf(c - Vector3(half, 0.6f * scale, 0.0f), c + Vector3(half, 0.6f * scale, 0.0f)));
                ++labels;
            }
            EXPECT_GT(labels, 0) << "no landing label to look at";
            const auto& platforms = m_refs.Track->Samples();
            const int next = m_refs.Game->CurrentPlatformIndex();
            for (int i = next; i < next + 4; ++i) {
                const float z = platforms[static_cast<size_t>(i)]->GetTransform().Position().z;
                kept.emplace_back("the lanes of platform " + std::to_string(i),
                                  boxOf({-2.48f, 0.0f, z - 0.48f}, {2.48f, 0.0f, z + 0.48f}));
            }
            for (const auto& [what, box] : kept)
                EXPECT_TRUE(whole(box)) << what << " is not wholly on the screen: " << box.Min.x << "," << box.Min.y
                                        << " to " << box.Max.x << "," << box.Max.y;
            for (const auto& plane : m_refs.Game->SceneSetup().Equalizers) {
                const Vector3 scale = plane->GetTransform().LossyScale();
                for (int i = 0; i < plane->Owner().ChildCount(); ++i) {
                    // A cell's foot and its tallest: 0.24 by 0.4 across, 2.46 high at the loudest.
                    const Vector3 foot = plane->Owner().Child(i).GetTransform().Position();
                    const ScreenBox cell = boxOf(foot - Vector3(0.12f * scale.x, 0.0f, 0.2f * scale.z),
                                                 foot + Vector3(0.12f * scale.x, 2.46f * scale.y, 0.2f * scale.z));
                    if (!cell.InFront) continue;
                    for (const auto& [what, box] : kept)
                        EXPECT_FALSE(cell.Nearest < box.Farthest && cell.Overlaps(box))
                            << "an equalizer cell at " << foot.x << "," << foot.y << "," << foot.z << " covers "
                            << what;
                }
            }
            if (shots && side < 0) {
                const std::vector<std::uint8_t> pixels = Draw();
                const platform::Result<void> written = WritePng(
                    fs::path(shots) / (std::string("outer-lane-") + shape.Name + ".png"), m_width, m_height, pixels);
                EXPECT_TRUE(written) << written.Error();
            }
        }
}

TEST_F(GameScreenshot, SettingsAndCalibrationScreensFitBothShapes) {
    for (const Shape& shape : c_shapes) {
        SCOPED_TRACE(shape.Name);
        Open(shape.Width, shape.Height);
        if (!m_app) return;
        const PlayerScreensRefs& player = m_refs.Player;
        ASSERT_TRUE(player.MenuSettingsButton->Click());
        player.Settings->Change(-2, 0, 3);
        m_driver->Step(1);
        std::vector<std::uint8_t> pixels = Draw();
        // The rows' step buttons at both sides are whole on the screen.
        for (const char* name : {"Down", "Up"}) {
            const SceneObject* button = player.Settings->Owner().FindChild(name);
            ASSERT_NE(button, nullptr);
            const Rect rect = ScreenRect(*button->GetComponent<UiRect>(), {float(m_width), float(m_height)});
            EXPECT_GE(rect.Min.x, 0.0f) << name;
            EXPECT_LE(rect.Min.x + rect.Size.x, float(m_width)) << name;
        }
        ExpectLike(pixels, (std::string("settings-") + shape.Name + ".png").c_str());

        // The calibration with a result on it: 16 taps 30 ms late, one of them astray.
        ASSERT_TRUE(player.CalibrateButton->Click());
        ASSERT_TRUE(player.CalibrationStartButton->Click());
        int next = 0;
        for (int frame = 0; frame < 15 * 60 && player.Calibration->Running(); ++frame) {
            const float due = CalibrationScreen::c_firstClick +
                              CalibrationScreen::c_interval * static_cast<float>(next) + 0.03f +
                              (next == 5 ? 0.2f : 0.0f);
            const bool tap = next < CalibrationScreen::c_clicks && player.CalibrationClicks->Time() >= due;
            m_scene->Service<Input>().BeginFrame();
            m_scene->Service<Input>().SetPointer(tap, 10.0f, 10.0f);
            if (tap) ++next;
            m_driver->Step(1);
            m_scene->Service<Input>().SetPointer(false, 10.0f, 10.0f);
        }
        ASSERT_TRUE(player.Calibration->Result().Valid);
        pixels = Draw();
        ExpectLike(pixels, (std::string("calibration-") + shape.Name + ".png").c_str());
    }
}

TEST_F(GameScreenshot, TheHelpFitsAnUprightPhone) {
    Open(c_portraitWidth, c_portraitHeight);
    if (!m_app) return;
    // Open switches the first-run help off, so the help has to be asked for here.
    ASSERT_TRUE(m_refs.Player.HelpButton->Click());
    m_driver->Step(1);
    ExpectLike(Draw(), "help-portrait.png");
}

TEST_F(GameScreenshot, TheLevelSelectionShowsTheLevelButton) {
    m_driver->Step(1);
    const std::vector<std::uint8_t> pixels = Draw();
    ExpectLike(pixels, "level-selection.png");
}

TEST_F(GameScreenshot, ALongLevelListScrollsInsideItsAreaOnAPhoneHeldSideways) {
    std::vector<std::shared_ptr<LevelScriptable>> levels;
    for (int i = 1; i <= 8; ++i) levels.push_back(testing::MakeLevel("Level " + std::to_string(i), 20.0f));
    Open(c_portraitHeight, c_portraitWidth, std::move(levels));
    if (!m_app) return;
    Draw();  // lays the canvas out for the window
    ASSERT_GT(m_refs.LevelScroll->MaxPosition(), 600.0f);
    // Part way: the second button crosses the list's top edge.
    m_refs.LevelScroll->ScrollTo(225.0f);
    m_driver->Step(1);
    const std::vector<std::uint8_t> pixels = Draw();
    const Vector2 screen{float(m_width), float(m_height)};
    const Rect view = ScreenRect(*m_refs.LevelScroll->Owner().GetComponent<UiRect>(), screen);
    const int x = int(view.Center().x) - 100;                 // over the buttons, clear of their labels' ends
    const int top = m_height - int(std::ceil(view.Max().y));  // image rows run from the top
    const Pixel inside = At(pixels, x, top + 4);
    const Pixel above = At(pixels, x, top - 4);
    const Pixel panel = At(pixels, m_width / 10, top - 4);
    EXPECT_NE(std::tie(inside.r, inside.g, inside.b), std::tie(above.r, above.g, above.b))
        << "the button below the list's top looks like the panel above it";
    EXPECT_NEAR(above.r, panel.r, 2);
    EXPECT_NEAR(above.g, panel.g, 2);
    EXPECT_NEAR(above.b, panel.b, 2);
    ExpectLike(pixels, "level-selection-scrolled.png");
}

}  // namespace
}  // namespace kelno
