// `kelno app-icon --size N --out FILE [--maskable]`: draws the web app's icon
// with the game's renderer, offscreen, into a square PNG: the spring's rings
// stacked over a platform on the menus' dark blue. The picture is a sprite
// shown through the icon preview on a UI canvas; --maskable keeps it inside
// the middle circle that a phone's launcher may crop the icon to.
// tools/web-icons.sh draws the set the web build ships.
#include "Commands.h"
#include "GameCommands.h"

#include "platform/backend/sdl/SdlApp.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRect.h"
#include "tools/IconPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

struct AppIconOptions {
    int Size = 512;
    std::string Out;
    bool Maskable = false;
};

constexpr Color c_background{0.05f, 0.06f, 0.12f, 1.0f};
constexpr int c_pictureSize = 256;  // the sprite's texture, scaled to the icon

// 0 outside, 1 inside, a pixel's width of blend at the edge of a ring of the
// given radii round (cx, cy), its outline `width` thick.
float RingCover(float x, float y, float cx, float cy, float rx, float ry, float width) {
    const float dx = (x - cx) / rx;
    const float dy = (y - cy) / ry;
    const float distance = (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
    return std::clamp(width * 0.5f - std::abs(distance) + 0.5f, 0.0f, 1.0f);
}

std::shared_ptr<const Texture> SpringPicture() {
    const int n = c_pictureSize;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(n * n * 4), 0);
    // Bottom to top: the platform, then three rings in the landing colours.
    const Color platformColor{1.0f, 0.78f, 0.35f, 1.0f};
    const Color rings[] = {{1.0f, 0.45f, 0.2f, 1.0f}, {1.0f, 0.62f, 0.25f, 1.0f}, {1.0f, 0.84f, 0.25f, 1.0f}};
    for (int py = 0; py < n; ++py) {
        for (int px = 0; px < n; ++px) {
            const float x = static_cast<float>(px) + 0.5f;
            const float y = static_cast<float>(py) + 0.5f;  // from the top
            Color colour{0, 0, 0, 0};
            const auto over = [&](const Color& c, float cover) {
                colour = Color(c.r * cover + colour.r * (1.0f - cover), c.g * cover + colour.g * (1.0f - cover),
                               c.b * cover + colour.b * (1.0f - cover), cover + colour.a * (1.0f - cover));
            };
            // The platform: a flat slab with rounded ends.
            const float slab = std::clamp(12.0f - std::abs(y - 212.0f) + 0.5f, 0.0f, 1.0f) *
                               std::clamp(100.0f - std::abs(x - 128.0f) + 0.5f, 0.0f, 1.0f);
            if (slab > 0.0f) over(platformColor, slab);
            for (int ring = 0; ring < 3; ++ring) {
                const float cover = RingCover(x, y, 128.0f, 168.0f - 50.0f * static_cast<float>(ring), 74.0f, 24.0f, 14.0f);
                if (cover > 0.0f) over(rings[ring], cover);
            }
            std::uint8_t* p = &pixels[static_cast<std::size_t>((py * n + px) * 4)];
            // Straight (not premultiplied) alpha, as textures are loaded.
            const float a = colour.a;
            p[0] = static_cast<std::uint8_t>(std::lround(255.0f * (a > 0.0f ? colour.r / a : 0.0f)));
            p[1] = static_cast<std::uint8_t>(std::lround(255.0f * (a > 0.0f ? colour.g / a : 0.0f)));
            p[2] = static_cast<std::uint8_t>(std::lround(255.0f * (a > 0.0f ? colour.b / a : 0.0f)));
            p[3] = static_cast<std::uint8_t>(std::lround(255.0f * a));
        }
    }
    return std::make_shared<const Texture>("app icon", n, n, std::move(pixels));
}

kelno::IconPreview& BuildIcon(Scene& scene, float size, bool maskable) {
    Scene::BuildScope scope(scene);
    SceneObject& cameraObject = scene.CreateObject("Main Camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetMain(true);
    camera.SetBackgroundColor(c_background);

    SceneObject& canvas = scene.CreateObject("Canvas");
    auto& canvasRect = canvas.AddComponent<UiRect>();
    canvasRect.SizeDelta = {size, size};
    canvas.AddComponent<UiCanvas>().ReferenceSize = {size, size};
    // A launcher's mask keeps the middle circle, 80 % of the width across.
    const float picture = size * (maskable ? 0.62f : 0.84f);
    SceneObject& frame = scene.CreateObject("Icon", &canvas);
    auto& frameRect = frame.AddComponent<UiRect>();
    frameRect.SizeDelta = {picture, picture};
    auto sprite = std::make_shared<const Sprite>(SpringPicture());
    return frame.AddComponent<kelno::IconPreview>(std::vector<std::shared_ptr<const Sprite>>{sprite});
}

// The preview's image fills its frame.
bool FillFrame(const kelno::IconPreview& preview) {
    SceneObject* image = preview.Icon().Get();
    UiRect* rect = image ? image->GetComponent<UiRect>() : nullptr;
    if (!rect) return false;
    rect->AnchorMin = {0.0f, 0.0f};
    rect->AnchorMax = {1.0f, 1.0f};
    rect->SizeDelta = {0.0f, 0.0f};
    return true;
}

int RunAppIcon(const AppIconOptions& options) {
    SdlAppSettings settings;
    settings.Title = "kelno app icon";
    settings.Width = options.Size;
    settings.Height = options.Size;
    settings.Offscreen = true;
    settings.FixedFrameTime = 1.0f / 60.0f;
    settings.Audio = eAppAudio::Headless;
    auto created = SdlApp::Create(settings);
    if (!created) {
        std::cerr << "kelno app-icon: " << created.Error() << "\n";
        return 1;
    }
    auto app = std::move(*created);
    Scene scene;
    if (!FillFrame(BuildIcon(scene, static_cast<float>(options.Size), options.Maskable))) {
        std::cerr << "kelno app-icon: the icon preview made no image\n";
        return 1;
    }
    app->Run(scene, 2);
    if (app->PixelWidth() != options.Size || app->PixelHeight() != options.Size) {
        std::cerr << "kelno app-icon: drew " << app->PixelWidth() << " x " << app->PixelHeight() << " pixels, not "
                  << options.Size << " x " << options.Size << "\n";
        return 1;
    }
    if (platform::Result<void> written = app->Screenshot(scene, options.Out); !written) {
        std::cerr << "kelno app-icon: " << written.Error() << "\n";
        return 1;
    }
    std::cout << options.Out << ": " << options.Size << " x " << options.Size << " pixels"
              << (options.Maskable ? ", maskable" : "") << "\n";
    return 0;
}

}  // namespace

void AddAppIconCommand(CLI::App& app, CommandRunner& runner) {
    auto options = std::make_shared<AppIconOptions>();
    CLI::App* command = app.add_subcommand("app-icon", GameCommandAbout("app-icon"));
    command->add_option("--size", options->Size, "Width and height in pixels")->check(CLI::Range(16, 2048));
    command->add_option("--out", options->Out, "The PNG file to write")->required();
    command->add_flag("--maskable", options->Maskable, "Keep the picture inside the circle a launcher may crop to");
    command->callback([options, &runner] { runner = [options] { return RunAppIcon(*options); }; });
}
