#include "../platform/files/ScopedEnvironment.h"
#include "game/KelnoAudioGame.h"
#include "game/LevelLoader.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/input/Input.h"
#include "platform/math/Rotation.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projection.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "scenes/GameScene.h"
#include "streams/EqualizerFeed.h"
#include "visualizers/KelnoAudio_RotationVisualizer.h"
#include "visualizers/KelnoAudio_ShaderVisualizer.h"
#include "visualizers/multipoint/PlaneVisualizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace kelno {
namespace {
using namespace platform;

// The demo level played in the game scene, with its song decoded so the live spectrum has sound to read.
class SceneryFollowsTheSong : public ::testing::Test {
protected:
    void SetUp() override {
        m_environment.Set("KELNO_DATA_DIR", m_data.Path().string());
        LevelLoadResult loaded =
            LevelLoader(eClipDecoding::Full)
                .Load(std::filesystem::path(KELNO_TEST_DATA_DIR) / "game/levels/demo/demo.level.json");
        ASSERT_TRUE(loaded.Ok()) << loaded.Error();
        m_level = *loaded;
        m_driver = std::make_unique<HeadlessDriver>(m_scene);
        AttachHeadlessAudio(*m_driver, m_scene);
        m_refs = GameScene::Build(m_scene, {m_level});
        m_refs.Game->StartNewGame(0);
        m_driver->Step(3 * 60 + 1);  // through the countdown: the song plays from here
        ASSERT_TRUE(m_refs.Game->Audio()->IsPlaying());
    }
    const KelnoAudioGame::Setup& Authored() { return m_refs.Game->SceneSetup(); }

    platform::TemporaryFolder m_data;
    platform::testing::ScopedEnvironment m_environment;
    std::shared_ptr<LevelScriptable> m_level;
    Scene m_scene;
    std::unique_ptr<HeadlessDriver> m_driver;
    GameSceneRefs m_refs;
};

TEST_F(SceneryFollowsTheSong, TheSunTurnsAtTheSpeedTheEnergyGives) {
    Transform& sun = Authored().SunRotation->GetTransform();
    float slowest = 1e9f, fastest = 0.0f;
    for (int frame = 0; frame < 240; ++frame) {
        const Quaternion before = sun.LocalRotation();
        m_driver->Step(1);
        const auto& energy = m_level->EnergyData->NormalizedEvents();
        ASSERT_FALSE(energy.empty()) << "the energy is a continuous stream";
        const float speed = Angle(before, sun.LocalRotation()) * 60.0f;
        // The scene turns the sun between 8 degrees a second (no energy) and about 125 (full energy).
        const float expected = glm::length(Lerp(Vector3(0, 8, 0), Vector3(10, 120, 25), energy.front().Value));
        EXPECT_NEAR(speed, expected, 0.05f * expected + 0.5f) << "frame " << frame;
        slowest = std::min(slowest, speed);
        fastest = std::max(fastest, speed);
    }
    EXPECT_GT(fastest - slowest, 30.0f) << "the energy of four seconds of song should vary";
}

TEST_F(SceneryFollowsTheSong, TheSunsColourFollowsTheMelody) {
    const Renderer* renderer = Authored().SunTexture->Owner().GetComponent<Renderer>();
    ASSERT_NE(renderer, nullptr);
    std::set<std::tuple<int, int, int>> colours;
    int noteFrames = 0;
    for (int frame = 0; frame < 240; ++frame) {
        m_driver->Step(1);
        const auto& notes = m_level->MelodyData->NormalizedEvents();
        if (notes.empty()) continue;
        ++noteFrames;
        const Color shown = renderer->SharedMaterial()->MainColor();
        const Color expected =
            Gradient::FromColors({{1.0f, 0.45f, 0.2f, 1.0f}, {1.0f, 0.75f, 0.3f, 1.0f}, {1.0f, 0.35f, 0.55f, 1.0f}})
                .Evaluate(notes.front().Value);
        EXPECT_NEAR(shown.g, expected.g, 1e-5f) << "frame " << frame;
        EXPECT_NEAR(shown.b, expected.b, 1e-5f) << "frame " << frame;
        colours.insert({int(shown.r * 100), int(shown.g * 100), int(shown.b * 100)});
    }
    EXPECT_GE(noteFrames, 12);  // a note every quarter second
    EXPECT_GE(colours.size(), 3u);
}

TEST_F(SceneryFollowsTheSong, ThePlanesShowTheLiveSpectrumAndFallQuietWhenTheSongPauses) {
    ASSERT_EQ(Authored().Equalizers.size(), 2u);
    m_driver->Step(60);
    // The feed wrote one cell per band this frame, and the planes read that stream.
    EXPECT_EQ(Authored().EqualizerScriptable->NormalizedEvents().size(), 64u);
    for (const auto& plane : Authored().Equalizers) {
        const std::vector<float>& values = plane->Values();
        ASSERT_EQ(values.size(), 16u);
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        EXPECT_GT(*high, 0.05f) << plane->Owner().Name() << " shows nothing";
        EXPECT_GT(*high - *low, 0.05f) << plane->Owner().Name() << " shows no shape";
    }
    m_refs.Game->Pause(true);
    m_scene.Time().SetTimeScale(1.0f);  // let the falloff run while the song stands still
    m_driver->Step(120);
    for (const auto& plane : Authored().Equalizers)
        for (float value : plane->Values()) EXPECT_LT(value, 0.01f) << plane->Owner().Name();
}

// The equalizer cells are drawn without the faces that never turn towards the
// camera: whatever the screen's shape and the cells' height, each face a cell
// leaves out must face away from the camera (it would have been culled).
TEST_F(SceneryFollowsTheSong, TheFacesTheEqualizerCellsLeaveOutNeverFaceTheCamera) {
    const Vector3 ways[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const Transform& camera = Authored().MainCamera->GetTransform();
    struct Shape {
        int Width, Height;
    };
    int leftOut = 0;
    float tallest = 0.0f;
    for (const Shape shape : {Shape{1280, 720}, Shape{720, 1512}, Shape{1680, 720}, Shape{720, 1280}}) {
        m_scene.Service<Input>().SetScreenSize(shape.Width, shape.Height);
        for (int frame = 0; frame < 90; frame += 6) {
            m_driver->Step(6);
            for (const auto& plane : Authored().Equalizers)
                for (int i = 0; i < plane->Owner().ChildCount(); ++i) {
                    const MeshFilter* filter = plane->Owner().Child(i).GetComponentInChildren<MeshFilter>();
                    ASSERT_NE(filter, nullptr);
                    const Mesh& mesh = *filter->SharedMesh();
                    const Matrix4 model = filter->Owner().GetTransform().LocalToWorld();
                    tallest = std::max(tallest, glm::length(Vector3(model[1])));
                    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(model)));
                    for (const Vector3& way : ways) {
                        if (std::find(mesh.Normals().begin(), mesh.Normals().end(), way) != mesh.Normals().end())
                            continue;
                        ++leftOut;
                        const Vector3 centre(model * Vector4(way * 0.5f, 1.0f));
                        EXPECT_LT(glm::dot(normals * way, camera.Position() - centre), 0.0f)
                            << plane->Owner().Name() << " cell " << i << " face " << way.x << "," << way.y << ","
                            << way.z << " on " << shape.Width << "x" << shape.Height;
                    }
                }
        }
    }
    EXPECT_GT(leftOut, 0);
    EXPECT_GT(tallest, 0.2f) << "the cells should have grown with the song";
}

// Platforms and equalizer cells are cubes without the faces that never turn
// towards the camera. From the countdown on, whatever the screen's shape,
// every such face of a mesh in view must face away from the camera (it would
// have been culled): a camera that looked back, or dipped below the track,
// would find holes.
TEST_F(SceneryFollowsTheSong, NoFaceACubeLeavesOutEverFacesTheCameraWhileItIsInView) {
    const Vector3 ways[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    struct Shape {
        int Width, Height;
    };
    int checked = 0, platforms = 0;
    for (const Shape shape : {Shape{1280, 720}, Shape{720, 1512}, Shape{1680, 720}, Shape{720, 1280}}) {
        m_scene.Service<Input>().SetScreenSize(shape.Width, shape.Height);
        m_refs.Game->StartNewGame(0);  // from the countdown
        for (int frame = 0; frame < 9 * 60; frame += 5) {
            m_driver->Step(5);
            const Camera* camera = Camera::Main(m_scene);
            ASSERT_NE(camera, nullptr);
            const Vector3 eye = camera->GetTransform().Position();
            const Matrix4 viewProjection =
                MatricesFor(*camera, static_cast<float>(shape.Width) / static_cast<float>(shape.Height)).ViewProjection;
            for (const auto& entry : m_scene.Service<RenderWorld>().Meshes()) {
                if (!entry.With || !entry.Item->Enabled() || !entry.Object().ActiveInHierarchy()) continue;
                const Mesh& mesh = *entry.With->SharedMesh();
                // Only cubes with faces left out: every normal one of the six ways, fewer than six faces.
                const bool cube = std::all_of(mesh.Normals().begin(), mesh.Normals().end(), [&](const Vector3& n) {
                    return std::find(std::begin(ways), std::end(ways), n) != std::end(ways);
                });
                if (!cube || mesh.VertexCount() >= 24) continue;
                const Matrix4 model = entry.Object().GetTransform().LocalToWorld();
                // In view: some point of the cube inside the clip volume (its corners and middle).
                bool inView = false;
                for (int corner = 0; corner < 9 && !inView; ++corner) {
                    const Vector3 local = corner == 8 ? Vector3(0.0f)
                                                      : Vector3(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                                                                corner & 4 ? 0.5f : -0.5f);
                    const Vector4 clip = viewProjection * model * Vector4(local, 1.0f);
                    inView = clip.w > 0.0f && std::abs(clip.x) <= clip.w && std::abs(clip.y) <= clip.w &&
                             std::abs(clip.z) <= clip.w;
                }
                if (!inView) continue;
                const Transform* holder = entry.Object().GetTransform().Parent();
                platforms += holder && holder->Owner().Name().rfind("Platform", 0) == 0;
                const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(model)));
                for (const Vector3& way : ways) {
                    if (std::find(mesh.Normals().begin(), mesh.Normals().end(), way) != mesh.Normals().end()) continue;
                    ++checked;
                    const Vector3 centre(model * Vector4(way * 0.5f, 1.0f));
                    EXPECT_LT(glm::dot(normals * way, eye - centre), 0.0f)
                        << (holder ? holder->Owner().Name() : entry.Object().Name()) << " face " << way.x << ","
                        << way.y << "," << way.z << " on " << shape.Width << "x" << shape.Height << " at frame "
                        << frame;
                }
            }
        }
    }
    EXPECT_GT(platforms, 1000) << "platforms in view, counted over the frames";
    EXPECT_GT(checked, 10000);
}

}  // namespace
}  // namespace kelno
