#include "scenes/GameScene.h"

#include "game/LevelPointsLabel.h"
#include "game/ScaleBounce.h"
#include "game/SpringCell.h"
#include "game/SpringToy.h"
#include "game/TrackBuilder.h"
#include "game/TrackSelectionButton.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/math/Mathf.h"
#include "platform/math/Rotation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/input/PauseRequest.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/SphereRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/WorldLabel.h"
#include "platform/ui/UiButtonTint.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiScrollView.h"
#include "save/GorvaSaveData.h"
#include "scenes/ClickSounds.h"
#include "scenes/CalibrationScreen.h"
#include "scenes/GameCameraFraming.h"
#include "scenes/SongEditScreen.h"
#include "scenes/SettingsScreen.h"
#include "scenes/StageLights.h"
#include "scenes/UiBuilders.h"
#include "streams/EqualizerFeed.h"
#include "visualizers/KelnoAudio_RotationVisualizer.h"
#include "visualizers/KelnoAudio_ShaderVisualizer.h"
#include "visualizers/multipoint/PlaneVisualizer.h"
#include "visualizers/multipoint/SingleVisualizerGameObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kelno {
using namespace platform;

namespace {

// The UI is laid out for a 1280 × 720 canvas, which takes the screen's shape.
constexpr float c_canvasWidth = 1280.0f;
constexpr float c_canvasHeight = 720.0f;

const Color c_panel{0.05f, 0.06f, 0.12f, 0.85f};
const Color c_accent{1.0f, 0.78f, 0.35f, 1.0f};

std::shared_ptr<Material> MakeMaterial(const char* name, const Color& color) {
    auto material = std::make_shared<Material>(name);
    material->SetMainColor(color);
    material->SetColor("_BaseColor", color);
    return material;
}

// Every mesh of a run is lit per corner. The stage lights are far away, so
// flat faces (platforms, equalizer cells) come out the same as lit per pixel,
// and the spring's rings are tessellated finely enough for their size on
// screen that only their highlights soften a little. Per-pixel light was most
// of a frame's fragment cost. The sun and the aim are no meshes (AddSun).
std::shared_ptr<Material> MakeLitMaterial(const char* name, const Color& color) {
    auto material = MakeMaterial(name, color);
    material->SetInt(Material::c_vertexLightingName, 1);
    return material;
}

SceneObject& MeshObject(Scene& scene, const char* name, SceneObject* parent, std::shared_ptr<Mesh> mesh,
                        std::shared_ptr<Material> material) {
    SceneObject& object = scene.CreateObject(name, parent);
    object.AddComponent<MeshFilter>(std::move(mesh));
    object.AddComponent<MeshRenderer>(std::move(material));
    return object;
}

// The camera rides above the track and behind every platform it shows (it
// only looks ahead), so a platform never turns its bottom or its far side to
// it: those faces are left out rather than culled after their corners were
// lit, a third of each platform's triangles.
ObjectTemplate PlatformTemplate() {
    auto mesh = Primitives::Cube(eCubeAll & ~(eCubeBottom | eCubeBack));
    auto material = MakeLitMaterial("Platform", {0.55f, 0.78f, 0.95f, 1.0f});
    return ObjectTemplate("Platform", [mesh, material](Scene& scene, SceneObject* parent) -> SceneObject& {
        SceneObject& root = scene.CreateObject("Platform", parent);
        // The top face is the landing surface at height 0; a little wider than a lane, so
        // a landing on the very edge still counts (the lanes stay apart).
        root.AddComponent<BoxCollider>(Vector3(0, -0.1f, 0), Vector3(1.02f, 0.2f, 1.6f));
        root.AddComponent<ScaleBounce>().SetBounceCurve(Curve::Linear({{0.0f, 0.0f}, {0.4f, 0.04f}, {1.0f, 0.0f}}));
        SceneObject& body = MeshObject(scene, "Mesh", &root, mesh, material);
        body.GetTransform().SetLocalPosition({0, -0.1f, 0});
        body.GetTransform().SetLocalScale({0.96f, 0.2f, 1.6f});
        return root;
    });
}

// The rings are meshes, tessellated for the size the spring shows at (about a
// tenth of the screen's height). Worked out per pixel (RingRenderer) their
// outlines would be exact, but under a software rasterizer their pixels cost
// more work in all than these triangles do: less only when the rasterizer has
// many threads to spread them over, and far more with one (bench/render's
// SpringRings weighs the two).
ObjectTemplate CellTemplate() {
    auto mesh = Primitives::Ring(0.42f, 0.07f, 24, 6);
    auto material = MakeLitMaterial("Spring Cell", Color::White());
    return ObjectTemplate("Cell", [mesh, material](Scene& scene, SceneObject* parent) -> SceneObject& {
        SceneObject& root = scene.CreateObject("Cell", parent);
        auto& cell = root.AddComponent<SpringCell>();
        SceneObject& ring = MeshObject(scene, "Ring", &root, mesh, material);
        cell.SetRenderer(ring.GetComponent<MeshRenderer>());
        return root;
    });
}

// The aim is a dot of a few pixels: as a sphere renderer it is drawn in the
// sun's call, where a mesh took a batch and a draw call of its own.
ObjectTemplate AimTemplate() {
    auto material = MakeMaterial("Aim", c_accent);
    auto trailMaterial = MakeMaterial("Aim Trail", c_accent);
    return ObjectTemplate("Aim", [material, trailMaterial](Scene& scene, SceneObject* parent) -> SceneObject& {
        SceneObject& root = scene.CreateObject("Aim", parent);
        root.AddComponent<SphereRenderer>(material);
        auto& trail = root.AddComponent<TrailRenderer>(trailMaterial);
        trail.SetTime(0.35f);
        trail.SetWidths(0.22f, 0.0f);
        return root;
    });
}

ObjectTemplate PointsLabelTemplate() {
    return ObjectTemplate("Points Label", [](Scene& scene, SceneObject* parent) -> SceneObject& {
        SceneObject& root = scene.CreateObject("Points Label", parent);
        auto& text = root.AddComponent<WorldLabel>("", 0.3f);
        auto& label = root.AddComponent<LevelPointsLabel>();
        label.SetLabel(&text);
        label.SetPositionChangeCurve(Curve::EaseInOut(0.0f, 0.0f, 1.0f, 1.2f));
        label.SetScaleChangeCurve(Curve::Linear({{0.0f, 0.5f}, {0.15f, 1.25f}, {0.35f, 1.0f}, {1.0f, 0.8f}}));
        label.SetDuration(1.0f);
        return root;
    });
}

ObjectTemplate LevelButtonTemplate() {
    return ObjectTemplate("Level Button", [](Scene& scene, SceneObject* parent) -> SceneObject& {
        SceneObject& root = scene.CreateObject("Level Button", parent);
        AddRect(root, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, 0}, {640, 130});
        root.AddComponent<UiImage>().SetColor(c_buttonColor);
        auto& selection = root.AddComponent<TrackSelectionButton>();
        TrackSelectionButton::Labels labels;
        labels.TitleLabel =
            &AddLabel(scene, "Title", root, {0.0f, 1.0f}, {24, -18}, {600, 50}, 38, eTextAlignment::Left);
        labels.TitleLabel->SetShrinksToFit(true);
        labels.ScoreLabel =
            &AddLabel(scene, "Score", root, {0.0f, 0.0f}, {24, 16}, {290, 44}, 28, eTextAlignment::Left);
        labels.ScoreLabel->SetShrinksToFit(true);
        // Shown on the player's own songs only (SongEditScreen), between the score and the rank.
        AddButton(scene, "Edit", root, "EDIT", {0.0f, 0.0f}, {330, 14}, {120, 44}, 24, {0.0f, 0.0f})
            .Owner()
            .SetActive(false);
        labels.RankLabel = &AddLabel(scene, "Rank", root, {1.0f, 0.5f}, {-24, 0}, {120, 90}, 64, eTextAlignment::Right);
        labels.RankLabel->SetColor(c_accent);
        selection.Configure(labels);
        TrackSelectionButton* pressed = &selection;
        root.AddComponent<UiButton>().Bind([pressed] { pressed->ButtonPressed(); });
        root.AddComponent<UiButtonTint>().SetColors(c_buttonColor, c_buttonHoverColor, c_buttonPressColor);
        return root;
    });
}

// One cell of an equalizer plane: a cube that grows upwards with its band, to
// c_equalizerCellHeight at the loudest.
constexpr float c_equalizerCellHeight = 2.46f;
// The planes ride with the camera, below it, ahead of it and off to one side
// (framing only narrows them towards the middle), so a cell never turns its
// bottom, its far side or its outer side to the camera: those faces are left
// out rather than culled after their corners were lit. `side` is -1 for a
// plane on the left, 1 on the right.
ObjectTemplate EqualizerCellTemplate(float side, std::shared_ptr<Material> material) {
    const unsigned outer = side < 0.0f ? eCubeLeft : eCubeRight;
    auto mesh = Primitives::Cube(eCubeAll & ~(eCubeBottom | eCubeBack | outer));
    return ObjectTemplate("Equalizer Cell", [mesh, material](Scene& scene, SceneObject* parent) -> SceneObject& {
        SceneObject& root = scene.CreateObject("Equalizer Cell", parent);
        SceneObject& cube = MeshObject(scene, "Cube", &root, mesh, material);
        auto& element = root.AddComponent<SingleVisualizerGameObject>();
        element.SetVisualizerObject(&cube);
        element.SetRenderer(cube.GetComponent<MeshRenderer>());
        element.SetBaseScale({0.24f, 0.06f, 0.4f});
        element.SetScaleChange({0.0f, c_equalizerCellHeight - 0.06f, 0.0f});
        element.SetPositionChange({0.0f, 0.5f * (c_equalizerCellHeight - 0.06f), 0.0f});
        return root;
    });
}

// The camera and what rides with it, fitted to the screen's shape every frame.
// What must stay in the picture is laid out at a run's start (the camera moves
// along the track but never sideways or up, so the same offsets hold all run):
// the spring, which hops from the platform behind the aim line (a second of
// track back at 60 beats a minute) to the one on it and reaches the outermost
// offset the pointer gives; each landing's label,
// from 2 above the landing point rising 1.2 over its second while the camera
// closes in on it by a second of track; the spring at its start; and the five
// lanes of the platforms ahead.
void FrameForTheScreen(SceneObject& mainCamera, Camera& camera, SceneObject& sun,
                       const std::vector<Ref<PlaneVisualizer>>& equalizers) {
    std::vector<GameCameraFraming::Rider> riders;
    const Transform& sunPlace = sun.GetTransform();
    riders.push_back({&sun, sunPlace.LocalPosition(), sunPlace.LocalScale(), 0.5f * sunPlace.LocalScale().x});
    for (const auto& plane : equalizers) {
        const Transform& place = plane->GetTransform();
        GameCameraFraming::Rider rider{&plane->Owner(), place.LocalPosition(), place.LocalScale()};
        // Half a cell (0.24 by 0.4) beyond the last one's middle.
        rider.Width = plane->VisualizerSampleOffset().x * static_cast<float>(plane->PointsCount() - 1) + 0.12f;
        rider.Height = c_equalizerCellHeight;
        rider.Depth = plane->VisualizerRowOffset().z * static_cast<float>(plane->Depth() - 1) + 0.2f;
        riders.push_back(rider);
    }
    const Vector3 from = mainCamera.GetTransform().Position();
    constexpr float c_second = KelnoAudioGame::m_defaultDistance;
    constexpr float c_side = KelnoAudioGame::c_outerLane;
    constexpr float aimLine = 0.0f;  // where the aim is at a run's start
    auto box = [&](Vector3 low, Vector3 high) { return GameCameraFraming::Kept{low - from, high - from}; };
    std::vector<GameCameraFraming::Kept> kept = {
        box({-c_side - 0.55f, -0.1f, aimLine - 1.05f * c_second}, {c_side + 0.55f, 2.0f, aimLine + 0.5f}),
        box({-c_side - 0.5f, 1.7f, aimLine - 1.05f * c_second}, {c_side + 0.5f, 3.7f, aimLine + 0.5f}),
        box({-0.55f, -0.1f, -5.5f}, {0.55f, 2.0f, -4.5f}),
        box({-2.5f, 0.0f, aimLine}, {2.5f, 0.0f, aimLine + 3.0f * c_second}),
    };
    mainCamera.AddComponent<GameCameraFraming>().Configure(&camera, std::move(riders), std::move(kept));
}

// The camera of the menus, looking down the empty stage.
void AddMenuCamera(Scene& scene, KelnoAudioGame::Setup& setup) {
    SceneObject& menuCamera = scene.CreateObject("Menu Camera");
    menuCamera.GetTransform().SetPosition({0, 2.5f, -9});
    menuCamera.GetTransform().LookAt({0, 0.5f, 6});
    menuCamera.AddComponent<Camera>().SetBackgroundColor({0.07f, 0.06f, 0.16f, 1.0f});
    setup.MenuCamera = &menuCamera;
}

// The camera of a run, which moves down the track with the music. Far enough
// back that the spring's place at level start, a second of track before the
// first platform, is in the picture from the first countdown frame.
SceneObject& AddMainCamera(Scene& scene, KelnoAudioGame::Setup& setup) {
    SceneObject& mainCamera = scene.CreateObject("Main Camera");
    mainCamera.GetTransform().SetPosition({0, 4.2f, -11.0f});
    mainCamera.GetTransform().SetRotation(Euler(14, 0, 0));
    auto& camera = mainCamera.AddComponent<Camera>();
    camera.SetMain(true);
    camera.SetBackgroundColor({0.08f, 0.07f, 0.2f, 1.0f});
    // A minute of track ahead: farther platforms are specks of a pixel or two
    // by the horizon, and drawing them made a long song's frame cost more than
    // a short one's.
    camera.SetClipPlanes(camera.NearClip(), 60.0f * KelnoAudioGame::m_defaultDistance);
    camera.SetFieldOfView(62);
    setup.MainCamera = &mainCamera;
    setup.Camera = &camera;
    return mainCamera;
}

// The sun's surface: bright flares round its axis over a warm glow, darker
// towards its poles, in greys the melody's colour tints. Its flares are what
// show it turning.
std::shared_ptr<Texture> SunTexture() {
    constexpr int c_width = 128, c_height = 64, c_flares = 7;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(c_width * c_height * 4));
    for (int y = 0; y < c_height; ++y)
        for (int x = 0; x < c_width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / c_width;
            const float v = (static_cast<float>(y) + 0.5f) / c_height;
            const float latitude = std::sin(c_pi * v);  // 0 at the poles, 1 round the middle
            const float flare = 0.5f + 0.5f * std::cos(2.0f * c_pi * (c_flares * u + 0.35f * std::sin(6.0f * c_pi * v)));
            const float light = std::clamp(0.45f + 0.55f * latitude * (0.35f + 0.65f * flare), 0.0f, 1.0f);
            const auto grey = static_cast<std::uint8_t>(std::lround(255.0f * light));
            std::uint8_t* texel = &rgba[static_cast<std::size_t>((y * c_width + x) * 4)];
            texel[0] = texel[1] = texel[2] = grey;
            texel[3] = 255;
        }
    return std::make_shared<Texture>("Sun", c_width, c_height, std::move(rgba));
}

// The sun rides with the camera, far ahead and to the side: it turns with the
// song's energy (its flares show the turn) and its colour follows the melody.
// It is a sphere worked out per pixel, not a mesh: at its size on screen a
// mesh needed some 1,600 triangles to keep its outline and highlight smooth,
// and setting up triangles is what a software rasterizer (or a phone's tiling
// GPU) pays for most.
SceneObject& AddSun(Scene& scene, SceneObject& mainCamera, KelnoAudioGame::Setup& setup) {
    SceneObject& sun = scene.CreateObject("Sun", &mainCamera);
    auto material = MakeMaterial("Sun", {1.0f, 0.6f, 0.25f, 1.0f});
    material->SetMainTexture(SunTexture());
    sun.AddComponent<SphereRenderer>(std::move(material));
    sun.GetTransform().SetLocalPosition({9.0f, 5.5f, 38.0f});
    sun.GetTransform().SetLocalScale({9.0f, 9.0f, 9.0f});
    auto& sunRotation = sun.AddComponent<KelnoAudio_RotationVisualizer>();
    sunRotation.SetMinRotation({0.0f, 8.0f, 0.0f});
    sunRotation.SetMaxRotation({10.0f, 120.0f, 25.0f});
    sunRotation.SetAdditiveRotationPerSecond(true);
    auto& sunTexture = sun.AddComponent<KelnoAudio_ShaderVisualizer>();
    sunTexture.SetParameterName(std::string(Material::c_mainColorName));
    sunTexture.SetParameterType(eShaderParameterType::Color);
    sunTexture.SetColorGradient(
        Gradient::FromColors({{1.0f, 0.45f, 0.2f, 1.0f}, {1.0f, 0.75f, 0.3f, 1.0f}, {1.0f, 0.35f, 0.55f, 1.0f}}));
    setup.SunRotation = &sunRotation;
    setup.SunTexture = &sunTexture;
    return sun;
}

// The live spectrum of the song player, written every frame into a stream of
// its own, and the equalizer planes that show it: they ride with the camera on
// both sides of the track, older rows scrolling away.
void AddLiveEqualizer(Scene& scene, SceneObject& mainCamera, const GameSceneOptions& options,
                      KelnoAudioGame::Setup& setup) {
    auto liveSpectrum = std::make_shared<KelnoData_Scriptable>("Live Equalizer");
    auto& feed = scene.CreateObject("Equalizer Feed").AddComponent<EqualizerFeed>();
    feed.SetSamplesCount(options.FeedBands);
    feed.SetScriptableOutput(liveSpectrum);

    std::vector<Ref<PlaneVisualizer>> equalizers;
    auto cellMaterial = MakeLitMaterial("Equalizer Cell", Color::White());
    const ObjectTemplate cells[2] = {EqualizerCellTemplate(-1.0f, cellMaterial),
                                     EqualizerCellTemplate(1.0f, cellMaterial)};
    for (int i = 0; i < options.EqualizerPlanes; ++i) {
        SceneObject& planeObject = scene.CreateObject(i % 2 == 0 ? "Equalizer Left" : "Equalizer Right", &mainCamera);
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        const ObjectTemplate& cell = cells[i % 2];
        planeObject.GetTransform().SetLocalPosition(
            {side * 7.0f - 2.4f, -3.3f, 9.0f + 4.0f * static_cast<float>(i / 2)});
        auto& plane = planeObject.AddComponent<PlaneVisualizer>();
        plane.SetSingleVisualizerPrefab(cell);
        plane.SetPointsCount(16);
        plane.SetDepth(12);
        plane.SetVisualizerSampleOffset({0.3f, 0.0f, 0.0f});
        plane.SetVisualizerRowOffset({0.0f, 0.0f, 0.55f});
        plane.SetDepthRefreshDelay(0.07f);
        plane.SetFalloffSpeed(2.5f);
        plane.SetValueScale(3.0f);
        plane.SetColorGradient(
            Gradient::FromColors({{0.25f, 0.45f, 1.0f, 1.0f}, {0.45f, 0.95f, 0.85f, 1.0f}, {1.0f, 0.5f, 0.75f, 1.0f}}));
        equalizers.emplace_back(&plane);
    }
    setup.SpectrumFeed = &feed;
    setup.EqualizerScriptable = std::move(liveSpectrum);
    setup.Equalizers = std::move(equalizers);
}

// The level's track of platforms, the spring that hops along it, and the
// metronome that ticks the countdown.
void AddTrackAndSpring(Scene& scene, KelnoAudioGame::Setup& setup) {
    SceneObject& level = scene.CreateObject("Level");
    auto& track = scene.CreateObject("Track", &level).AddComponent<TrackBuilder>();
    track.SetPlatformPrefab(PlatformTemplate());

    auto& spring = scene.CreateObject("Spring").AddComponent<SpringToy>();
    spring.SetSingleCellPrefab(CellTemplate());
    spring.SetAimPrefab(AimTemplate());
    spring.SetCellsCount(5);
    spring.SetCellDistance(0.22f);
    spring.SetColorGradient(Gradient::FromColors({{1.0f, 0.42f, 0.42f, 1.0f},
                                                  {1.0f, 0.72f, 0.3f, 1.0f},
                                                  {0.98f, 0.95f, 0.45f, 1.0f},
                                                  {0.35f, 0.9f, 0.8f, 1.0f}}));

    auto& metronome = scene.CreateObject("Metronome").AddComponent<AudioPlayer>();
    metronome.SetClip(MetronomeClip());
    setup.Level = &level;
    setup.Track = &track;
    setup.Spring = &spring;
    setup.Metronome = &metronome;
}

// What a run shows over the stage: the score line, the countdown, the song's
// progress and the pause button.
void AddIngame(Scene& scene, SceneObject& canvas, KelnoAudioGame::Setup& setup, GameSceneRefs& refs) {
    SceneObject& ingame = scene.CreateObject("Ingame", &canvas);
    AddRect(ingame, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& scoreLine = AddLabel(scene, "Score", ingame, {0.0f, 1.0f}, {30, -24}, {420, 120}, 40, eTextAlignment::Left);
    // Top right, under the pause button: the score line's corner has the first run's captions under it.
    setup.StreakLabel =
        &AddLabel(scene, "Streak", ingame, {1.0f, 1.0f}, {-30, -110}, {300, 40}, 28, eTextAlignment::Right);
    auto& countdown = AddLabel(scene, "Countdown", ingame, {0.5f, 0.5f}, {0, 40}, {400, 240}, 180);
    countdown.SetColor(c_accent);
    SceneObject& progressBar = scene.CreateObject("Progress Bar", &ingame);
    AddRect(progressBar, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -30}, {300, 14});
    auto& progressBarImage = progressBar.AddComponent<UiImage>();
    progressBarImage.SetColor({1, 1, 1, 0.25f});
    SceneObject& progress = scene.CreateObject("Progress", &progressBar);
    AddRect(progress, {0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}, {0, 0}, {0, 0});
    auto& progressImage = progress.AddComponent<UiImage>();
    progressImage.SetColor(c_accent);
    refs.PauseButton = &AddButton(scene, "Pause Button", ingame, "II", {1.0f, 1.0f}, {-60, -50}, {80, 80});
    setup.Ingame = &ingame;
    setup.PointsLabel = &scoreLine;
    setup.CountDown = &countdown;
    setup.ProgressBar = &progressBarImage;
    setup.ProgressImage = &progressImage;
}

// The level buttons' list, in a view below the titles (and above the menu's
// footer of messages) that scrolls it when
// the buttons do not fit (more levels than the screen's height holds). The
// list itself keeps the controller's layout: buttons 150 apart from its top.
SceneObject& AddLevelList(Scene& scene, SceneObject& levelSelection, GameSceneRefs& refs) {
    SceneObject& view = scene.CreateObject("List View", &levelSelection);
    AddRect(view, {0.5f, 0.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -170}, {660, -170 - c_menuFooterHeight});
    auto& scroll = view.AddComponent<UiScrollView>();
    SceneObject& list = scene.CreateObject("List", &view);
    UiRect& listRect = AddRect(list, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, 0}, {660, 0});
    // A thin bar over the buttons' right edges, shown only when the list overflows.
    SceneObject& bar = scene.CreateObject("Scroll Bar", &view);
    AddRect(bar, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {-10, 0}, {8, -16});
    bar.AddComponent<UiImage>().SetColor({1, 1, 1, 0.12f});
    SceneObject& thumb = scene.CreateObject("Thumb", &bar);
    UiRect& thumbRect = AddRect(thumb, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, 0}, {8, 40});
    thumb.AddComponent<UiImage>().SetColor(c_accent);
    scroll.Configure(&listRect, KelnoAudioGame::c_buttonSpacing, &thumbRect);
    scroll.SetTakesKeys(true);
    refs.LevelScroll = &scroll;
    return list;
}

// The menu: the titles over the list of levels.
void AddLevelSelection(Scene& scene, SceneObject& canvas, KelnoAudioGame::Setup& setup, GameSceneRefs& refs) {
    SceneObject& levelSelection = AddPanel(scene, "Level Selection", canvas, c_panel);
    UiLabel& title = AddLabel(scene, "Title", levelSelection, {0.5f, 1.0f}, {0, -50}, {900, 90}, 64);
    title.SetText("kelno");
    // Between the corner buttons (20 from the edge, up to 220 wide), smaller where they leave too little room.
    UiRect& titleRect = *title.Owner().GetComponent<UiRect>();
    titleRect.AnchorMin.x = 0.0f;
    titleRect.AnchorMax.x = 1.0f;
    titleRect.SizeDelta.x = -2.0f * 240.0f;
    title.SetShrinksToFit(true);
    AddLabel(scene, "Subtitle", levelSelection, {0.5f, 1.0f}, {0, -128}, {900, 40}, 28).SetText("pick a song");
    setup.LevelSelectionList = &AddLevelList(scene, levelSelection, refs);
    setup.LevelSelection = &levelSelection;
}

void AddPauseMenu(Scene& scene, SceneObject& canvas, KelnoAudioGame::Setup& setup, GameSceneRefs& refs) {
    SceneObject& pauseMenu = AddPanel(scene, "Pause Menu", canvas, c_panel);
    AddLabel(scene, "Title", pauseMenu, {0.5f, 0.5f}, {0, 150}, {600, 100}, 72).SetText("PAUSED");
    refs.ResumeButton = &AddButton(scene, "Resume", pauseMenu, "RESUME", {0.5f, 0.5f}, {0, 10});
    refs.PauseMenuButton = &AddButton(scene, "Menu", pauseMenu, "MENU", {0.5f, 0.5f}, {0, -90});
    setup.PauseMenu = &pauseMenu;
}

// The finish: the controller writes the summary's text.
void AddSummaryScreen(Scene& scene, SceneObject& canvas, KelnoAudioGame::Setup& setup, GameSceneRefs& refs) {
    SceneObject& summaryScreen = AddPanel(scene, "Summary Screen", canvas, c_panel);
    // As wide as the screen allows, a long title wrapping within it.
    setup.Summary = &AddLabel(scene, "Summary", summaryScreen, {0.5f, 0.5f}, {0, 90}, {900, 400}, 48);
    SpanWidth(*setup.Summary, 30.0f);
    setup.Summary->SetShrinksToFit(true);  // within its height, between the badge and the streak
    setup.SummaryStreak = &AddLabel(scene, "Streak", summaryScreen, {0.5f, 0.5f}, {0, -150}, {900, 50}, 32);
    refs.ReplayButton = &AddButton(scene, "Replay", summaryScreen, "REPLAY", {0.5f, 0.0f}, {-150, 90});
    refs.SummaryBackButton = &AddButton(scene, "Back", summaryScreen, "BACK", {0.5f, 0.0f}, {150, 90});
    setup.SummaryScreen = &summaryScreen;
}

// The controller, handed everything built before it.
KelnoAudioGame& AddController(Scene& scene, std::vector<std::shared_ptr<LevelScriptable>> levels,
                              KelnoAudioGame::Setup setup) {
    auto& game = scene.CreateObject("Game").AddComponent<KelnoAudioGame>();
    setup.LevelsList = std::move(levels);
    setup.PointsLabelPrefab = PointsLabelTemplate();
    setup.RankColors = GameScene::RankColors();
    setup.RankNames = GameScene::RankNames();
    setup.RankThresholds = GameScene::RankThresholds();
    setup.TrackSelectionButtonPrefab = LevelButtonTemplate();
    game.Configure(std::move(setup));
    return game;
}

// Nothing of a run shows until a level starts.
void HideTheRun(const KelnoAudioGame::Setup& setup) {
    setup.PauseMenu->SetActive(false);
    setup.SummaryScreen->SetActive(false);
    setup.Ingame->SetActive(false);
    setup.Level->SetActive(false);
    setup.Spring->Owner().SetActive(false);
    setup.MainCamera->SetActive(false);
}

// The run's buttons and the pause key, once the controller is live.
void BindTheRunsButtons(Scene& scene, const GameSceneRefs& refs) {
    KelnoAudioGame* game = refs.Game.Get();
    refs.PauseButton->Bind([game] { game->Pause(true); });
    refs.ResumeButton->Bind([game] { game->Pause(false); });
    refs.ReplayButton->Bind([game] { game->ReplayLevel(); });
    refs.PauseMenuButton->Bind([refs] { GameScene::BackToMenu(refs); });
    // Escape or the back key pauses a run in progress; in the pause menu it resumes.
    scene.Service<PauseRequest>().Subscribe([refs] {
        KelnoAudioGame* running = refs.Game.Get();
        if (!running || !running->Owner().ActiveSelf() || refs.SummaryScreen->ActiveSelf()) return;
        // Escape closes the settings opened from the pause menu, not the pause itself.
        if (refs.Player.Settings &&
            (refs.Player.Settings->Owner().ActiveSelf() || refs.Player.Calibration->Owner().ActiveSelf()))
            return;
        running->Pause(!running->IsPaused());
    });
    refs.SummaryBackButton->Bind([refs] { GameScene::BackToMenu(refs); });
}

}  // namespace

const std::vector<std::string>& GameScene::RankNames() {
    static const std::vector<std::string> names{"S", "A", "B", "C", "D"};
    return names;
}

const std::vector<float>& GameScene::RankThresholds() {
    static const std::vector<float> thresholds{92.0f, 80.0f, 65.0f, 45.0f, 0.0f};
    return thresholds;
}

const std::vector<Color>& GameScene::RankColors() {
    static const std::vector<Color> colors{{1.0f, 0.84f, 0.25f, 1.0f},
                                           {0.45f, 0.92f, 0.45f, 1.0f},
                                           {0.35f, 0.78f, 1.0f, 1.0f},
                                           {0.75f, 0.55f, 1.0f, 1.0f},
                                           {0.7f, 0.7f, 0.72f, 1.0f}};
    return colors;
}

UiButton* GameSceneRefs::LevelButton(int index) const {
    SceneObject* list = LevelSelectionList.Get();
    if (!list || index < 0 || index >= list->ChildCount()) return nullptr;
    return list->Child(index).GetComponent<UiButton>();
}

SongEditScreen& GameScene::AddSongEditing(Scene& scene, const GameSceneRefs& refs, std::filesystem::path folder) {
    SceneObject& menu = *refs.LevelSelection;
    SceneObject& panel = AddPanel(scene, "Song Edit", *menu.Parent(), {0.05f, 0.06f, 0.12f, 0.96f});
    AddLabel(scene, "Heading", panel, {0.5f, 0.5f}, {0, 250}, {600, 80}, 52).SetText("EDIT SONG");
    AddLabel(scene, "Hint", panel, {0.5f, 0.5f}, {0, 170}, {600, 40}, 24).SetText("type the new title");
    UiLabel& title = AddLabel(scene, "Title", panel, {0.5f, 0.5f}, {0, 100}, {600, 70}, 36);
    SpanWidth(title, 20.0f);
    title.SetShrinksToFit(true);
    UiLabel& message = AddLabel(scene, "Message", panel, {0.5f, 0.5f}, {0, 20}, {600, 80}, 22);
    SpanWidth(message, 20.0f);
    message.SetShrinksToFit(true);
    auto& screen = panel.AddComponent<SongEditScreen>();
    SongEditScreen* s = &screen;
    AddButton(scene, "Rename", panel, "RENAME", {0.5f, 0.5f}, {-150, -70}, {280, 72}, 30).Bind([s] { s->Rename(); });
    UiButton& remove = AddButton(scene, "Remove", panel, "REMOVE", {0.5f, 0.5f}, {150, -70}, {280, 72}, 30);
    remove.Bind([s] { s->Remove(); });
    AddButton(scene, "Back", panel, "BACK", {0.5f, 0.5f}, {0, -170}).Bind([s] { s->Close(); });
    SongEditScreen::Parts parts;
    parts.Game = refs.Game;
    parts.Menu = &menu;
    parts.Title = &title;
    parts.Message = &message;
    parts.Remove = &remove;
    screen.Configure(std::move(parts), std::move(folder));
    panel.SetActive(false);
    scene.CreateObject("Song Edit Buttons", &menu).AddComponent<SongEditButtons>().Configure(screen);
    return screen;
}

void GameScene::BackToMenu(const GameSceneRefs& refs) {
    KelnoAudioGame* game = refs.Game.Get();
    if (!game) return;
    if (AudioPlayer* song = game->Audio()) song->Stop();
    if (AudioPlayer* metronome = game->SceneSetup().Metronome.Get()) metronome->Stop();
    if (refs.PauseMenu) refs.PauseMenu->SetActive(false);
    if (refs.SummaryScreen) refs.SummaryScreen->SetActive(false);
    game->UISetup(false);
    game->Owner().SetActive(false);
    if (refs.LevelSelection) refs.LevelSelection->SetActive(true);
}

GameSceneRefs GameScene::Build(Scene& scene, std::vector<std::shared_ptr<LevelScriptable>> levels,
                               const GameSceneOptions& options) {
    GameSceneRefs refs;
    {
        Scene::BuildScope build(scene);
        // The save store comes first: it must be live when the controller reads the best scores.
        scene.CreateObject("Save Data").AddComponent<ZRM::GorvaSaveData>(options.SaveFile);

        KelnoAudioGame::Setup setup;
        AddMenuCamera(scene, setup);
        SceneObject& mainCamera = AddMainCamera(scene, setup);
        SceneObject& sun = AddSun(scene, mainCamera, setup);
        AddLiveEqualizer(scene, mainCamera, options, setup);
        FrameForTheScreen(mainCamera, *setup.Camera, sun, setup.Equalizers);
        AddStageLights(scene);
        AddTrackAndSpring(scene, setup);

        SceneObject& canvas = AddCanvas(scene, "Canvas", {c_canvasWidth, c_canvasHeight});
        AddIngame(scene, canvas, setup, refs);
        AddLevelSelection(scene, canvas, setup, refs);
        AddPauseMenu(scene, canvas, setup, refs);
        AddSummaryScreen(scene, canvas, setup, refs);

        static_cast<KelnoAudioGame::SharedParts&>(refs) = setup;
        refs.Game = &AddController(scene, std::move(levels), setup);
        refs.Player = AddPlayerScreens(scene, canvas, refs, *setup.Metronome, options.FirstRunHelp);
        HideTheRun(setup);
    }
    // The controller hid the level selection when it came to life; the game starts there.
    refs.LevelSelection->SetActive(true);
    BindTheRunsButtons(scene, refs);
    return refs;
}

}  // namespace kelno
