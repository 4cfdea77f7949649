// `kelno render-demo [--screenshot FILE]`: a small lit scene with meshes,
// many instanced cubes, a trail, a line, a sprite, world text and UI, to check the
// renderer by eye. With --screenshot it draws a fixed moment (no display
// needed) into a PNG file and prints the frame's draw calls.
#include "Commands.h"
#include "GameCommands.h"

#include "platform/backend/sdl/SdlApp.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/math/Mathf.h"
#include "platform/input/PauseRequest.h"
#include "platform/math/Rotation.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/WorldLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiLayout.h"

#include <limits>
#include <fmt/format.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>

namespace {

using namespace platform;

struct RenderDemoOptions {
    std::string Screenshot;
    // 0 means different things in the two modes: a window gets it unchanged, while a screenshot
    // uses 40 frames instead.
    int Frames = 0;
};

// Moves its object round a circle, so the trail has something to follow.
class Orbit : public Behaviour {
public:
    Vector3 Center{0.0f};
    float Radius = 1.0f;
    float Speed = 1.5f;  // radians per second

protected:
    // The position is worked out from the time since load rather than added up frame by frame, so
    // the same moment gives the same place at any frame rate. The height uses twice the angle, so
    // the object rises and falls twice in each turn. At 1.5 radians per second a turn takes about
    // 4.2 seconds.
    void OnFrame() override {
        const float a = Time().TimeSinceLoad() * Speed;
        GetTransform().SetPosition(Center +
                                   Vector3(std::cos(a) * Radius, 0.4f * std::sin(a * 2.0f), std::sin(a) * Radius));
    }
};

class Spin : public Behaviour {
protected:
    // Also taken straight from the time: the tilt stays at 20 degrees while the turn grows by 40
    // degrees a second, a full turn in 9 seconds.
    void OnFrame() override { GetTransform().SetLocalRotation(Euler(20.0f, Time().TimeSinceLoad() * 40.0f, 0.0f)); }
};

// Returns the object so that callers can add what is not set here, such as a rotation or a
// behaviour. The mesh is passed as a shared pointer, so many objects can use one mesh, each with
// its own place, size and colour.
SceneObject& AddMesh(Scene& scene, const char* name, const std::shared_ptr<Mesh>& mesh, const Vector3& position,
                     const Vector3& scale, const Color& color) {
    SceneObject& object = scene.CreateObject(name);
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetLocalScale(scale);
    object.AddComponent<MeshFilter>(mesh);
    object.AddComponent<MeshRenderer>().GetMaterial().SetMainColor(color);
    return object;
}

// Builds a 64 by 64 texture in memory, four bytes to a pixel, so the demo needs no image file.
std::shared_ptr<const Texture> Checker() {
    const int size = 64;
    std::vector<std::uint8_t> pixels(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Squares are 8 pixels wide. Pixel (8, 0) gives 1 + 0, which is odd and dark; pixel
            // (8, 8) gives 1 + 1, which is even and light.
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            // Rows are stored one after another: pixel x 1, y 2 starts at byte (2 * 64 + 1) * 4 =
            // 516.
            std::uint8_t* p = &pixels[static_cast<size_t>((y * size + x) * 4)];
            p[0] = light ? 255 : 40;
            p[1] = light ? 200 : 40;
            p[2] = light ? 60 : 90;
            p[3] = 255;
        }
    return std::make_shared<const Texture>("checker", size, size, std::move(pixels));
}

void BuildDemo(Scene& scene) {
    // Held until the function returns, so everything below is created inside the one scope.
    Scene::BuildScope scope(scene);
    SceneObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.GetTransform().SetPosition({0.0f, 2.6f, -7.0f});
    // The direction depends on where the object stands, so the position has to be set first. The
    // same goes for the spot light below.
    cameraObject.GetTransform().LookAt({0.0f, 0.6f, 0.0f});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetMain(true);
    camera.SetBackgroundColor({0.05f, 0.06f, 0.12f, 1.0f});

    SceneObject& sun = scene.CreateObject("Sun");
    // A directional light shines the same way everywhere, so it gets a rotation and no position.
    sun.GetTransform().SetRotation(Euler(50.0f, 30.0f, 0.0f));
    sun.AddComponent<Light>(eLightType::Directional).SetIntensity(0.9f);
    SceneObject& lamp = scene.CreateObject("Blue lamp");
    lamp.GetTransform().SetPosition({-2.5f, 1.2f, -1.5f});
    Light& point = lamp.AddComponent<Light>(eLightType::Point);
    point.SetColor({0.3f, 0.5f, 1.0f, 1.0f});
    point.SetIntensity(2.0f);
    point.SetRange(5.0f);
    SceneObject& spotObject = scene.CreateObject("Spot");
    spotObject.GetTransform().SetPosition({2.5f, 4.0f, -1.0f});
    spotObject.GetTransform().LookAt({2.0f, 0.0f, 0.5f});
    Light& spot = spotObject.AddComponent<Light>(eLightType::Spot);
    spot.SetColor({1.0f, 0.3f, 0.8f, 1.0f});
    spot.SetIntensity(2.5f);
    spot.SetRange(9.0f);
    spot.SetSpotAngle(40.0f);

    // The slab is 0.1 thick and centred at -0.05, which puts its top at height 0, the level the
    // cells stand on.
    AddMesh(scene, "Floor", Primitives::Cube(), {0, -0.05f, 2}, {14, 0.1f, 14}, {0.45f, 0.45f, 0.5f, 1});
    AddMesh(scene, "Cube", Primitives::Cube(), {-1.4f, 0.6f, 0.0f}, {1.2f, 1.2f, 1.2f}, {0.9f, 0.2f, 0.15f, 1})
        .AddComponent<Spin>();
    AddMesh(scene, "Ball", Primitives::Sphere(), {1.3f, 0.7f, 0.2f}, {1.4f, 1.4f, 1.4f}, {0.2f, 0.8f, 0.35f, 1});
    // Kept as a reference because AddMesh sets only position and scale, and the turn has to be
    // added afterwards.
    SceneObject& glass =
        AddMesh(scene, "Glass", Primitives::Cube(), {0.0f, 0.5f, -1.6f}, {0.7f, 0.7f, 0.7f}, {0.3f, 0.7f, 1.0f, 0.45f});
    glass.GetTransform().SetRotation(Euler(0.0f, 45.0f, 0.0f));

    // Many identical elements: one instanced draw call whatever their number.
    auto small = Primitives::Cube();
    // Makes 8 * 25 = 200 cells. All of them are given the same mesh pointer, and only transform
    // and colour differ.
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 25; ++column) {
            // The columns run from -6 to 6 and the rows from 4 to 8.2. Cells are 0.4 wide, so gaps
            // of 0.1 and 0.2 stay between them.
            const float x = -6.0f + static_cast<float>(column) * 0.5f;
            const float z = 4.0f + static_cast<float>(row) * 0.6f;
            // The inner bracket maps the sine to 0..1, so heights stay between 0.2 and 1.0; row 0,
            // column 0 gets 0.6. Placing the cell at half its height keeps its base on the floor.
            const float h =
                0.2f + 0.8f * (0.5f + 0.5f * std::sin(static_cast<float>(column) * 0.5f + static_cast<float>(row)));
            // Red climbs to 0.92 at column 24 and blue falls to 0.3 at row 7. A much larger grid
            // would take them out of the 0..1 range.
            AddMesh(scene, "Cell", small, {x, h * 0.5f, z}, {0.4f, h, 0.4f},
                    {0.2f + 0.03f * static_cast<float>(column), 0.3f, 1.0f - 0.1f * static_cast<float>(row), 1});
        }

    SceneObject& comet = scene.CreateObject("Comet");
    Orbit& orbit = comet.AddComponent<Orbit>();
    // Replaces the Orbit defaults for centre and radius; the speed keeps its default of 1.5.
    orbit.Center = {0.0f, 1.6f, 0.3f};
    orbit.Radius = 2.2f;
    comet.AddComponent<MeshFilter>(Primitives::Sphere(12, 8));
    comet.GetTransform().SetLocalScale(Vector3(0.25f));
    comet.AddComponent<MeshRenderer>().GetMaterial().SetColor("_EmissionColor", {1.0f, 0.8f, 0.3f, 1});
    TrailRenderer& trail = comet.AddComponent<TrailRenderer>();
    // In 0.8 seconds the comet covers 0.8 * 1.5 = 1.2 radians, a little under a fifth of its
    // circle. The starting width of 0.25 equals the comet's scale.
    trail.SetTime(0.8f);
    trail.SetWidths(0.25f, 0.0f);
    trail.GetMaterial().SetColor("_BaseColor", {1.0f, 0.7f, 0.2f, 1.0f});

    SceneObject& frame = scene.CreateObject("Frame");
    // Lifted 0.02 above the floor's top, so the outline and the floor do not lie in the same
    // plane.
    frame.GetTransform().SetPosition({0.0f, 0.02f, 0.3f});
    LineRenderer& outline = frame.AddComponent<LineRenderer>();
    std::vector<Vector3> ring;
    // Samples an ellipse at 48 even steps. The last point lies at 47/48 of a turn, so the first is
    // not repeated.
    for (int i = 0; i < 48; ++i) {
        const float a = 2.0f * c_pi * static_cast<float>(i) / 48.0f;
        ring.push_back({std::cos(a) * 3.2f, 0.0f, std::sin(a) * 1.8f});
    }
    outline.SetPositions(ring);
    // Joins the last point to the first; without it the ellipse would have a gap one step wide.
    outline.SetLoop(true);
    outline.SetWidths(0.08f, 0.08f);
    outline.GetMaterial().SetColor("_BaseColor", {0.4f, 1.0f, 0.9f, 1.0f});

    SceneObject& sign = scene.CreateObject("Sign");
    sign.GetTransform().SetPosition({3.6f, 1.2f, 1.5f});
    SpriteRenderer& sprite = sign.AddComponent<SpriteRenderer>();
    sprite.SetSprite(std::make_shared<const Sprite>(Checker()));
    sprite.SetDrawSize({1.2f, 1.2f});

    SceneObject& title = scene.CreateObject("Title");
    title.GetTransform().SetPosition({-1.4f, 1.75f, 0.0f});
    title.AddComponent<WorldLabel>("kelno <color=#ffcc33>3D</color>", 0.45f);

    SceneObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<UiCanvas>().ReferenceSize = {1280.0f, 720.0f};
    UiRect& canvas = canvasObject.AddComponent<UiRect>();
    // The same numbers as ReferenceSize above, so the offsets and sizes below are in units of a
    // 1280 by 720 screen.
    canvas.SizeDelta = {1280.0f, 720.0f};
    SceneObject& panel = scene.CreateObject("Panel", &canvasObject);
    UiRect& panelRect = panel.AddComponent<UiRect>();
    // With both anchors on the parent's top left corner, SizeDelta is the panel's full size. The
    // pivot is the same corner, so the offset (20, -20) is the margin from the left and the top.
    panelRect.AnchorMin = panelRect.AnchorMax = {0.0f, 1.0f};
    panelRect.Pivot = {0.0f, 1.0f};
    panelRect.AnchoredPosition = {20.0f, -20.0f};
    panelRect.SizeDelta = {420.0f, 110.0f};
    panel.AddComponent<UiImage>().SetColor({0.0f, 0.0f, 0.0f, 0.55f});
    SceneObject& text = scene.CreateObject("Label", &panel);
    UiRect& textRect = text.AddComponent<UiRect>();
    // Here the anchors span the whole panel, so SizeDelta is added to the parent's size: 420 - 30
    // = 390 wide and the full 110 high.
    textRect.AnchorMin = {0.0f, 0.0f};
    textRect.AnchorMax = {1.0f, 1.0f};
    textRect.SizeDelta = {-30.0f, 0.0f};
    UiLabel& label = text.AddComponent<UiLabel>(
        "<size=150%>render demo</size>\n<color=#ffcc00>lit meshes, text and UI</color>", 28.0f);
    label.SetAlignment(eTextAlignment::Left);

    SceneObject& buttonObject = scene.CreateObject("Button", &canvasObject);
    UiRect& buttonRect = buttonObject.AddComponent<UiRect>();
    // The panel's arrangement mirrored to the bottom right corner, so the margins of 20 point left
    // and up.
    buttonRect.AnchorMin = buttonRect.AnchorMax = {1.0f, 0.0f};
    buttonRect.Pivot = {1.0f, 0.0f};
    buttonRect.AnchoredPosition = {-20.0f, 20.0f};
    buttonRect.SizeDelta = {220.0f, 64.0f};
    UiImage& buttonImage = buttonObject.AddComponent<UiImage>();
    buttonImage.SetColor({0.9f, 0.35f, 0.2f, 1.0f});
    buttonObject.AddComponent<UiLabel>("Click me", 30.0f);
    // The handler is kept by the button and runs later, so it holds a Ref and tests it before use
    // instead of keeping a plain reference.
    Ref<UiImage> imageRef(buttonImage);
    buttonObject.AddComponent<UiButton>().Bind([imageRef] {
        if (!imageRef) return;
        const Color c = imageRef->GetColor();
        // Passes the colour channels round: (0.9, 0.35, 0.2) becomes (0.2, 0.9, 0.35), and the
        // third click brings back the first colour. The visible change shows that the click
        // arrived.
        imageRef->SetColor({c.b, c.r, c.g, 1.0f});
        Log::Info("render-demo: button clicked");
    });
    scene.Service<PauseRequest>().Subscribe([] { Log::Info("render-demo: pause requested"); });
}

int RunRenderDemo(const RenderDemoOptions& options) {
    platform::ScopedStderrLog log(platform::eLogLevel::Info);
    SdlAppSettings settings;
    settings.Title = "kelno render demo";
    const bool shot = !options.Screenshot.empty();
    if (shot) {
        settings.FixedFrameTime = 1.0f / 60.0f;
        settings.Audio = eAppAudio::Headless;
    }
    auto created = SdlApp::Create(settings);
    if (!created) {
        std::cerr << "kelno render-demo: " << created.Error() << "\n";
        return 1;
    }
    auto app = std::move(*created);
    Scene scene;
    BuildDemo(scene);
    if (shot) {
        app->Run(scene, options.Frames > 0 ? options.Frames : 40);
        if (platform::Result<void> written = app->Screenshot(scene, options.Screenshot); !written) {
            std::cerr << "kelno render-demo: " << written.Error() << "\n";
            return 1;
        }
        std::cout << fmt::format("{}: {} x {} pixels, {} draw calls ({} mesh elements in {} batches)\n",
                                 options.Screenshot, app->PixelWidth(), app->PixelHeight(), app->Stats().DrawCalls,
                                 app->Stats().MeshElements, app->Stats().MeshBatches);
        return 0;
    }
    app->Run(scene, options.Frames);
    return 0;
}

}  // namespace

void AddRenderDemoCommand(CLI::App& app, CommandRunner& runner) {
    auto options = std::make_shared<RenderDemoOptions>();
    CLI::App* command =
        app.add_subcommand("render-demo", GameCommandAbout("render-demo"));
    command->add_option("--screenshot", options->Screenshot, "Draw a fixed moment into this PNG file and exit");
    command->add_option("--frames", options->Frames, "Stop after this many frames (screenshots: the moment drawn)")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    command->callback([options, &runner] { runner = [options] { return RunRenderDemo(*options); }; });
}
