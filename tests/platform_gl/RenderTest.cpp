// Draws small scenes through the real window backend and GL renderer and
// reads the pixels back. Under a display (Xvfb in CI) the window is a real
// X11 one; without one SDL's offscreen driver draws through EGL.
#include "TestApp.h"
#include "platform/backend/sdl/SdlApp.h"
#include "platform/core/Scene.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/math/Rotation.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/render/Projection.h"
#include "platform/render/RingRenderer.h"
#include "platform/render/SphereRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/TextLayout.h"
#include "platform/render/RichText.h"
#include "platform/render/WorldLabel.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <string>

namespace platform {
namespace {

struct Pixel {
    int r, g, b;
};

class RenderTest : public ::testing::Test {
protected:
    static constexpr int c_width = 160;
    static constexpr int c_height = 120;

    void SetUp() override {
        KELNO_OPEN_TEST_APP(m_app, c_width, c_height);
        ASSERT_EQ(m_app->PixelWidth(), c_width);
        ASSERT_EQ(m_app->PixelHeight(), c_height);

        SceneObject& cameraObject = m_scene.CreateObject("Main Camera");
        cameraObject.GetTransform().SetPosition({0, 0, -4});
        Camera& camera = cameraObject.AddComponent<Camera>();
        camera.SetMain(true);
        camera.SetBackgroundColor({0, 0, 1, 1});
        // Shining the way the camera looks, straight onto the cube's front face.
        m_light = &m_scene.CreateObject("Sun").AddComponent<Light>(eLightType::Directional);
        m_cube = Primitives::Cube();
        SceneObject& cube = m_scene.CreateObject("Cube");
        cube.AddComponent<MeshFilter>(m_cube);
        cube.AddComponent<MeshRenderer>().GetMaterial().SetMainColor({1, 0, 0, 1});
    }

    // Pixels from the top-left corner, as in the screenshot file.
    Pixel At(const std::vector<std::uint8_t>& pixels, int x, int y) const {
        const std::uint8_t* p = &pixels[static_cast<size_t>((y * c_width + x) * 4)];
        return {p[0], p[1], p[2]};
    }

    // The cube out of the way, the sun turned aside and a warm lamp to one
    // side: a curved surface shows its light's shape, and both kinds of light.
    void LightFromTheSideWithoutTheCube() {
        m_scene.Find("Cube")->GetComponent<MeshRenderer>()->SetEnabled(false);
        m_light->Owner().GetTransform().SetLocalRotation(Euler(40, -30, 0));
        SceneObject& lamp = m_scene.CreateObject("Lamp");
        lamp.GetTransform().SetPosition({1.5f, 1.0f, -2.0f});
        Light& point = lamp.AddComponent<Light>(eLightType::Point);
        point.SetRange(7);
        point.SetColor({1, 0.7f, 0.4f, 1});
    }

    std::unique_ptr<SdlApp> m_app;
    Scene m_scene;
    Light* m_light = nullptr;
    std::shared_ptr<Mesh> m_cube;
};

TEST_F(RenderTest, LitCubeOnTheBackgroundAndItsLightMatters) {
    m_app->Frame(m_scene);
    const auto lit = m_app->RenderToPixels(m_scene);
    const Pixel centre = At(lit, c_width / 2, c_height / 2);
    EXPECT_GT(centre.r, 220) << "the red cube, fully lit, is at the centre";
    EXPECT_LT(centre.g, 110);
    EXPECT_LT(centre.b, 110);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{c_width - 1, c_height - 1}}) {
        const Pixel corner = At(lit, x, y);
        EXPECT_EQ(corner.r, 0);
        EXPECT_EQ(corner.g, 0);
        EXPECT_EQ(corner.b, 255) << "the background at " << x << ", " << y;
    }
    // Left of the cube's silhouette (a cube of side 1 at distance 3.5 under 60 degrees) is background.
    EXPECT_EQ(At(lit, 30, c_height / 2).b, 255);

    m_light->SetEnabled(false);
    const Pixel ambient = At(m_app->RenderToPixels(m_scene), c_width / 2, c_height / 2);
    EXPECT_GT(ambient.r, 30);
    EXPECT_LT(ambient.r, 90) << "with the light off only the ambient term is left";

    m_light->SetEnabled(true);
    m_light->SetColor({0, 1, 0, 1});  // green light on a red surface: almost nothing to reflect
    const Pixel green = At(m_app->RenderToPixels(m_scene), c_width / 2, c_height / 2);
    EXPECT_LT(green.r, 90);
}

TEST_F(RenderTest, LightPerVertexLooksLikeLightPerPixelOnAFlatFaceLitFromAfar) {
    Material& material = m_scene.Find("Cube")->GetComponent<MeshRenderer>()->GetMaterial();
    for (Color light : {Color(1, 1, 1, 1), Color(0.3f, 0.3f, 0.3f, 1)}) {
        m_light->SetColor(light);
        material.SetInt(Material::c_vertexLightingName, 0);
        const Pixel perPixel = At(m_app->RenderToPixels(m_scene), c_width / 2, c_height / 2);
        material.SetInt(Material::c_vertexLightingName, 1);
        const Pixel perVertex = At(m_app->RenderToPixels(m_scene), c_width / 2, c_height / 2);
        EXPECT_NEAR(perVertex.r, perPixel.r, 6) << "light " << light.r;
        // Green is the highlight alone (the cube is red): worked out at the corners it comes out a little weaker.
        EXPECT_NEAR(perVertex.g, perPixel.g, 14) << "light " << light.r;
        EXPECT_GT(perVertex.r, light.r > 0.5f ? 220 : 60) << "the face is lit, not only ambient";
    }
}

// The programs written out for a frame's lights (and for whether a batch is
// textured, lit per corner, coloured per vertex) draw what the general light
// loop draws, to within rounding, for every kind of light alone and together.
TEST_F(RenderTest, ProgramsWrittenOutForTheLightsDrawWhatTheGeneralLoopDraws) {
    m_scene.Find("Cube")->GetTransform().SetPosition({-1.2f, 0.6f, 0});
    m_scene.Find("Cube")->GetTransform().SetLocalRotation(Euler(30, 40, 0));
    auto place = [&](const char* name, std::shared_ptr<Mesh> mesh, const Vector3& at, bool perVertex) -> Material& {
        SceneObject& object = m_scene.CreateObject(name);
        object.GetTransform().SetPosition(at);
        object.GetTransform().SetLocalRotation(Euler(-20, 25, 0));
        object.AddComponent<MeshFilter>(std::move(mesh));
        Material& material = object.AddComponent<MeshRenderer>().GetMaterial();
        material.SetMainColor({0.9f, 0.8f, 0.6f, 1});
        material.SetInt(Material::c_vertexLightingName, perVertex ? 1 : 0);
        return material;
    };
    place("Sphere", Primitives::Sphere(16, 8), {1.2f, 0.6f, 0}, false);
    place("Corner-lit cube", Primitives::Cube(), {0, 0.6f, 0}, true).SetColor("_EmissionColor", {0.1f, 0, 0.2f, 1});
    // A checked picture and colours per vertex, lit both ways.
    std::vector<std::uint8_t> checks;
    for (int i = 0; i < 16; ++i)
        checks.insert(checks.end(), {std::uint8_t(i % 3 ? 255 : 40), 200, std::uint8_t(i * 16), 255});
    auto texture = std::make_shared<Texture>("checks", 4, 4, std::move(checks));
    place("Textured cube", Primitives::Cube(), {-1.2f, -0.7f, 0}, false).SetMainTexture(texture);
    place("Textured corner-lit cube", Primitives::Cube(), {1.2f, -0.7f, 0}, true).SetMainTexture(texture);
    auto coloured = Primitives::Cube();
    std::vector<Color32> colours;
    for (std::size_t i = 0; i < coloured->VertexCount(); ++i)
        colours.push_back(ToColor32(Color(i % 2 ? 1.0f : 0.2f, i % 3 ? 0.9f : 0.3f, 0.5f, 1)));
    ASSERT_TRUE(coloured->SetColors32(std::move(colours)));
    place("Coloured corner-lit cube", coloured, {0, -0.7f, 0}, true);

    SceneObject& lamps = m_scene.CreateObject("Lamps");
    lamps.GetTransform().SetPosition({0.3f, 1.0f, -1.5f});
    lamps.GetTransform().LookAt({0, 0, 0});
    Light& point = lamps.AddComponent<Light>(eLightType::Point);
    point.SetRange(6);
    point.SetColor({1, 0.6f, 0.3f, 1});
    SceneObject& spotObject = m_scene.CreateObject("Spot");
    spotObject.GetTransform().SetPosition({-0.5f, 2.0f, -1.0f});
    spotObject.GetTransform().LookAt({0, 0, 0});
    Light& spot = spotObject.AddComponent<Light>(eLightType::Spot);
    spot.SetRange(8);
    spot.SetSpotAngle(50);
    spot.SetColor({0.3f, 0.7f, 1, 1});
    m_light->Owner().GetTransform().SetLocalRotation(Euler(40, -30, 0));

    GlRenderer written;
    GlRendererSettings settings;
    settings.WriteOutLights = false;
    GlRenderer general(settings);
    ASSERT_TRUE(written.Ok()) << written.Error();
    ASSERT_TRUE(general.Ok()) << general.Error();
    auto draw = [&](GlRenderer& renderer) {
        renderer.Render(m_scene, c_width, c_height);
        return GlRenderer::ReadPixels(c_width, c_height);
    };

    struct Case {
        const char* name;
        bool directional, point, spot;
    } cases[] = {
        {"ambient alone", false, false, false}, {"directional", true, false, false},
        {"point", false, true, false},          {"spot", false, false, true},
        {"all three", true, true, true},        {"point and spot", false, true, true},
    };
    std::vector<std::uint8_t> ambient;
    for (const Case& c : cases) {
        m_light->SetEnabled(c.directional);
        point.SetEnabled(c.point);
        spot.SetEnabled(c.spot);
        const std::vector<std::uint8_t> a = draw(written);
        const std::vector<std::uint8_t> b = draw(general);
        EXPECT_EQ(written.Stats().Lights, int(c.directional) + int(c.point) + int(c.spot)) << c.name;
        ASSERT_EQ(a.size(), b.size());
        int largest = 0, lit = 0;
        if (ambient.empty()) ambient = a;
        for (std::size_t i = 0; i < a.size(); ++i) {
            largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
            if (std::abs(int(a[i]) - int(ambient[i])) > 24) ++lit;
        }
        EXPECT_LE(largest, 2) << c.name << ": the written-out program draws something else";
        if (c.directional || c.point || c.spot) {
            EXPECT_GT(lit, 200) << c.name << ": the lights show";
        }
    }
}

TEST_F(RenderTest, ManyIdenticalMeshesAreOneDrawCallAndUiDrawsOnTop) {
    for (int i = 0; i < 300; ++i) {
        SceneObject& small = m_scene.CreateObject("Cell");
        small.GetTransform().SetPosition({-3.0f + 0.02f * static_cast<float>(i), 1.2f, 0.0f});
        small.GetTransform().SetLocalScale(Vector3(0.2f));
        small.AddComponent<MeshFilter>(m_cube);
        small.AddComponent<MeshRenderer>().GetMaterial().SetMainColor({0, 1, 0, 1});
    }
    SceneObject& canvasObject = m_scene.CreateObject("Canvas");
    canvasObject.AddComponent<UiRect>().SizeDelta = {c_width, c_height};
    SceneObject& panel = m_scene.CreateObject("Panel", &canvasObject);
    UiRect& rect = panel.AddComponent<UiRect>();
    rect.AnchorMin = rect.AnchorMax = rect.Pivot = {0, 0};
    rect.SizeDelta = {20, 20};
    panel.AddComponent<UiImage>().SetColor({1, 1, 0, 1});
    SceneObject& text = m_scene.CreateObject("Label", &canvasObject);
    UiRect& textRect = text.AddComponent<UiRect>();
    textRect.AnchorMin = textRect.AnchorMax = textRect.Pivot = {1, 0};
    textRect.SizeDelta = {40, 40};
    text.AddComponent<UiLabel>("<color=#ffffff>M</color>", 36.0f);

    m_app->Frame(m_scene);
    const auto pixels = m_app->RenderToPixels(m_scene);
    EXPECT_EQ(m_app->Stats().MeshElements, 301);
    EXPECT_EQ(m_app->Stats().MeshBatches, 1);
    EXPECT_LE(m_app->Stats().DrawCalls, 3);  // the meshes, the panel, the text

    const Pixel panelPixel = At(pixels, 5, c_height - 5);
    EXPECT_EQ(panelPixel.r, 255);
    EXPECT_EQ(panelPixel.g, 255);
    EXPECT_EQ(panelPixel.b, 0);
    int bright = 0;
    for (int y = c_height - 40; y < c_height; ++y)
        for (int x = c_width - 40; x < c_width; ++x)
            if (At(pixels, x, y).r > 200) ++bright;
    EXPECT_GT(bright, 60) << "the label's glyph covers part of its corner";
    EXPECT_LT(bright, 1200);
    // The row of small green cubes crosses the upper half.
    const Pixel cells = At(pixels, c_width / 2, 29);
    EXPECT_GT(cells.g, 150);
    EXPECT_LT(cells.b, 100);
}

// Pictures, plain panels and text each draw through a program of their own:
// a piece must show what it reads (its picture tinted, its colour, the glyph
// coverage), and pieces of different kinds keep their order where they overlap.
TEST_F(RenderTest, PicturesPlainPanelsAndTextEachShowWhatTheyReadInTheirOrder) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 16; ++i) rgba.insert(rgba.end(), {200, 100, 40, 255});
    auto picture = std::make_shared<Sprite>(std::make_shared<Texture>("Brown", 4, 4, std::move(rgba)));
    SceneObject& canvas = m_scene.CreateObject("Canvas");
    canvas.AddComponent<UiRect>().SizeDelta = {c_width, c_height};
    auto corner = [&](const char* name, const Vector2& at, const Vector2& size) -> SceneObject& {
        SceneObject& object = m_scene.CreateObject(name, &canvas);
        UiRect& rect = object.AddComponent<UiRect>();
        rect.AnchorMin = rect.AnchorMax = rect.Pivot = {0, 0};
        rect.AnchoredPosition = at;
        rect.SizeDelta = size;
        return object;
    };
    // In scene order: a plain panel, a picture over its right half, a plain bar over the picture's top, a label.
    corner("Plain", {0, 0}, {40, 30}).AddComponent<UiImage>().SetColor({1, 1, 0, 1});
    UiImage& image = corner("Picture", {20, 0}, {40, 30}).AddComponent<UiImage>();
    image.SetSprite(picture);
    image.SetColor({1, 0.5f, 1, 1});
    corner("Bar", {30, 20}, {40, 10}).AddComponent<UiImage>().SetColor({0, 1, 1, 1});
    corner("Label", {100, 0}, {60, 60}).AddComponent<UiLabel>("<color=#ff00ff>M</color>", 48.0f);

    m_app->Frame(m_scene);
    const auto pixels = m_app->RenderToPixels(m_scene);
    struct Case {
        int x, y;
        Pixel expected;
        const char* what;
    } cases[] = {
        {10, c_height - 5, {255, 255, 0}, "the plain panel alone"},
        {30, c_height - 5, {200, 50, 40}, "the picture over the panel, tinted"},
        {50, c_height - 5, {200, 50, 40}, "the picture alone"},
        {45, c_height - 25, {0, 255, 255}, "the plain bar over the picture"},
        {65, c_height - 25, {0, 255, 255}, "the plain bar alone"},
    };
    for (const Case& c : cases) {
        const Pixel p = At(pixels, c.x, c.y);
        EXPECT_NEAR(p.r, c.expected.r, 1) << c.what;
        EXPECT_NEAR(p.g, c.expected.g, 1) << c.what;
        EXPECT_NEAR(p.b, c.expected.b, 1) << c.what;
    }
    // The glyph shows in its colour, with the background between its strokes (as a filled quad would not).
    auto isGlyph = [](const Pixel& p) { return p.r > 250 && p.g < 5 && p.b > 250; };
    int glyph = 0, left = c_width, right = -1, top = c_height, bottom = -1;
    for (int y = c_height - 60; y < c_height; ++y)
        for (int x = 100; x < c_width; ++x)
            if (isGlyph(At(pixels, x, y))) {
                ++glyph;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GT(glyph, 100) << "the label's glyph";
    int between = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const Pixel p = At(pixels, x, y);
            if (p.r < 5 && p.g < 5 && p.b > 250) ++between;
        }
    EXPECT_GT(between, 20) << "the background between the glyph's strokes";
}

// A label drawn again shows its text, colour and size as they are now, not as
// they were the last time it was laid out.
TEST_F(RenderTest, ALabelShowsItsTextColourAndSizeAsTheyAreNow) {
    m_scene.Find("Cube")->GetComponent<MeshRenderer>()->SetEnabled(false);
    SceneObject& canvas = m_scene.CreateObject("Canvas");
    canvas.AddComponent<UiRect>().SizeDelta = {c_width, c_height};
    SceneObject& object = m_scene.CreateObject("Label", &canvas);
    object.AddComponent<UiRect>().SizeDelta = {c_width, c_height};
    UiLabel& label = object.AddComponent<UiLabel>("I", 40.0f);
    label.SetColor({1, 0, 0, 1});
    // Pixels mostly of the label's colour, and how far right they reach.
    auto coverage = [&](const Color& color) {
        const auto pixels = m_app->RenderToPixels(m_scene);
        int count = 0;
        for (int y = 0; y < c_height; ++y)
            for (int x = 0; x < c_width; ++x) {
                const Pixel p = At(pixels, x, y);
                const bool red = p.r > 200 && p.g<60, green = p.g> 200 && p.r < 60;
                if (color.r > 0.5f ? red : green) ++count;
            }
        return count;
    };
    const int one = coverage({1, 0, 0, 1});
    ASSERT_GT(one, 20) << "the first text shows";
    label.SetText("IIII");
    const int four = coverage({1, 0, 0, 1});
    EXPECT_GT(four, 3 * one) << "the new text shows, not the old";
    label.SetColor({0, 1, 0, 1});
    EXPECT_EQ(coverage({1, 0, 0, 1}), 0) << "nothing is left in the old colour";
    EXPECT_GT(coverage({0, 1, 0, 1}), 3 * one) << "the text shows in its new colour";
    label.SetFontSize(20.0f);
    EXPECT_LT(coverage({0, 1, 0, 1}), four * 2 / 3) << "the text shows at its new size";
}

TEST_F(RenderTest, LinesAreDrawnInTheirObjectsSpaceWithTheirMaterialColour) {
    SceneObject& object = m_scene.CreateObject("Line");
    object.GetTransform().SetPosition({0, -1.2f, 0});
    LineRenderer& line = object.AddComponent<LineRenderer>();
    line.SetPositions({{-3, 0, 0}, {0, 0, 0}, {3, 0, 0}});
    line.SetWidths(0.3f, 0.3f);
    line.GetMaterial().SetColor("_BaseColor", {1, 0, 1, 1});
    const auto pixels = m_app->RenderToPixels(m_scene);
    // 1.2 below the centre at distance 4 under a 60 degree view: 31 pixels below the middle row.
    for (int x : {20, c_width / 2, c_width - 20}) {
        const Pixel p = At(pixels, x, c_height / 2 + 31);
        EXPECT_EQ(p.r, 255) << "x " << x;
        EXPECT_EQ(p.g, 0) << "x " << x;
        EXPECT_EQ(p.b, 255) << "x " << x;
    }
    EXPECT_EQ(At(pixels, c_width / 2, c_height / 2 + 40).r, 0);  // 0.3 wide: about 8 pixels
    line.SetEnabled(false);
    EXPECT_EQ(At(m_app->RenderToPixels(m_scene), c_width / 2, c_height / 2 + 31).r, 0);
}

TEST_F(RenderTest, MeshesOutOfViewAreLeftOutAndOnesReachingIntoItAreDrawn) {
    struct Case {
        const char* What;
        Vector3 Position;
        Vector3 Scale;
        bool Drawn;
    };
    const Case cases[] = {
        {"behind the camera", {0, 0, -10}, Vector3(1), false},
        {"far to the left", {-40, 0, 0}, Vector3(1), false},
        {"past the far plane", {0, 0, 2000}, Vector3(1), false},
        {"centre outside, its width reaching in", {-6, 0, 0}, {8, 0.5f, 0.5f}, true},
    };
    for (const Case& c : cases) {
        Scene scene;
        SceneObject& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.GetTransform().SetPosition({0, 0, -4});
        cameraObject.AddComponent<Camera>().SetMain(true);
        scene.CreateObject("Sun").AddComponent<Light>(eLightType::Directional);
        SceneObject& object = scene.CreateObject("Mesh");
        object.GetTransform().SetPosition(c.Position);
        object.GetTransform().SetLocalScale(c.Scale);
        object.AddComponent<MeshFilter>(m_cube);
        object.AddComponent<MeshRenderer>().GetMaterial().SetMainColor({1, 0, 0, 1});
        const auto pixels = m_app->RenderToPixels(scene);
        EXPECT_EQ(m_app->Stats().MeshElements, c.Drawn ? 1 : 0) << c.What;
        EXPECT_EQ(m_app->Stats().MeshesCulled, c.Drawn ? 0 : 1) << c.What;
        if (c.Drawn) {
            EXPECT_GT(At(pixels, 5, c_height / 2).r, 40) << c.What << ": its end shows at the left edge";
        }
    }
}

// A sphere renderer draws what a finely tessellated sphere mesh lit per pixel
// draws, off the centre of the view too (where the square has to reach the
// outline's far side), by the written-out and the general programs alike; and
// it writes the depth of its surface, so a wall through it hides the rim and
// leaves the cap in front; and the far plane cuts it as it cuts the mesh, its
// centre past the plane.
TEST_F(RenderTest, ASphereMatchesAFineSphereMeshAndCutsThroughAWallWhereItsSurfaceDoes) {
    LightFromTheSideWithoutTheCube();

    SceneObject& ball = m_scene.CreateObject("Ball");
    ball.GetTransform().SetPosition({1.5f, 0.5f, 0.5f});
    ball.GetTransform().SetLocalScale(Vector3(3.0f));
    ball.AddComponent<MeshFilter>(Primitives::Sphere(128, 64));
    MeshRenderer& mesh = ball.AddComponent<MeshRenderer>();
    mesh.GetMaterial().SetMainColor({0.9f, 0.5f, 0.3f, 1});
    mesh.GetMaterial().SetColor("_EmissionColor", {0.05f, 0, 0.1f, 1});
    SphereRenderer& sphere = ball.AddComponent<SphereRenderer>(mesh.SharedMaterial());

    sphere.SetEnabled(false);
    const auto fromMesh = m_app->RenderToPixels(m_scene);
    sphere.SetEnabled(true);
    mesh.SetEnabled(false);
    const auto fromSphere = m_app->RenderToPixels(m_scene);
    EXPECT_EQ(m_app->Stats().Spheres, 1);
    GlRendererSettings settings;
    settings.WriteOutLights = false;
    GlRenderer general(settings);
    ASSERT_TRUE(general.Ok()) << general.Error();
    general.Render(m_scene, c_width, c_height);
    const auto fromGeneral = GlRenderer::ReadPixels(c_width, c_height);
    ASSERT_EQ(fromMesh.size(), fromSphere.size());
    ASSERT_EQ(fromGeneral.size(), fromSphere.size());

    auto background = [&](const std::vector<std::uint8_t>& pixels, std::size_t i) {
        return pixels[i] == 0 && pixels[i + 1] == 0 && pixels[i + 2] == 255;
    };
    int covered = 0, coverMismatch = 0, largest = 0, largestGeneral = 0;
    double total = 0;
    for (std::size_t i = 0; i < fromMesh.size(); i += 4) {
        const bool a = !background(fromMesh, i), b = !background(fromSphere, i);
        if (a != b) ++coverMismatch;
        for (std::size_t c = 0; c < 3; ++c)
            largestGeneral = std::max(largestGeneral, std::abs(int(fromGeneral[i + c]) - int(fromSphere[i + c])));
        if (!a || !b) continue;
        ++covered;
        for (std::size_t c = 0; c < 3; ++c) {
            const int difference = std::abs(int(fromMesh[i + c]) - int(fromSphere[i + c]));
            largest = std::max(largest, difference);
            total += difference;
        }
    }
    // About a fifth of the picture; its outline is over 200 pixels long.
    EXPECT_GT(covered, 3000);
    EXPECT_LE(coverMismatch, 20) << "the outline is not the mesh's";
    EXPECT_LE(largest, 8) << "the surface is lit otherwise than the mesh";
    EXPECT_LT(total / (3.0 * covered), 1.0);
    EXPECT_LE(largestGeneral, 2) << "the written-out sphere program draws something else than the general loop";

    // A wall through the ball, in front of its centre by nine tenths of its
    // radius: the cap nearer the camera shows in front of it, the ring around
    // the cap is behind it (drawn at the square's depth, all of it would be).
    ball.GetTransform().SetPosition({0, 0, 0});
    SceneObject& wall = m_scene.CreateObject("Wall");
    const float r = 1.5f;
    wall.GetTransform().SetPosition({0, 0, -0.9f * r});
    wall.GetTransform().SetLocalScale({6, 6, 0.01f});
    wall.AddComponent<MeshFilter>(m_cube);
    wall.AddComponent<MeshRenderer>().GetMaterial().SetMainColor({0, 1, 0, 1});
    const auto cut = m_app->RenderToPixels(m_scene);
    const Camera* camera = Camera::Main(m_scene);
    const CameraMatrices matrices = MatricesFor(*camera, static_cast<float>(c_width) / c_height);
    auto seen = [&](const Vector3& world) {
        const Vector3 at = WorldToScreenPoint(matrices, world, {float(c_width), float(c_height)});
        return At(cut, static_cast<int>(at.x), c_height - 1 - static_cast<int>(at.y));
    };
    const Pixel cap = seen({0, 0, -r});
    EXPECT_GT(cap.r, 120) << "the cap is in front of the wall";
    EXPECT_LT(cap.g, cap.r);
    const Pixel rim = seen({0.6f * r, 0, -0.8f * r});
    EXPECT_GT(rim.g, 150) << "the rim is behind the wall";
    EXPECT_LT(rim.r, 60);

    // Its centre past the far plane, its front inside: what is inside shows,
    // cut where the mesh is cut.
    wall.GetComponent<MeshRenderer>()->SetEnabled(false);
    ball.GetTransform().SetPosition({0.5f, 0, 3});
    ball.GetTransform().SetLocalScale(Vector3(5));
    auto covering = [&](const std::vector<std::uint8_t>& pixels) {
        int count = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4) count += background(pixels, i) ? 0 : 1;
        return count;
    };
    sphere.SetEnabled(false);
    mesh.SetEnabled(true);
    const int whole = covering(m_app->RenderToPixels(m_scene));
    Camera::Main(m_scene)->SetClipPlanes(0.3f, 5.0f);
    const auto farMesh = m_app->RenderToPixels(m_scene);
    sphere.SetEnabled(true);
    mesh.SetEnabled(false);
    const auto farSphere = m_app->RenderToPixels(m_scene);
    int differ = 0;
    for (std::size_t i = 0; i < farMesh.size(); i += 4) differ += background(farMesh, i) != background(farSphere, i);
    EXPECT_GT(covering(farMesh), 1000) << "the mesh's front is in view";
    EXPECT_LT(covering(farMesh), whole * 8 / 10) << "the far plane cuts the mesh";
    EXPECT_LE(differ, 40) << "the sphere is not cut where the mesh is";
}

// A textured sphere shows its texture where a fine sphere mesh with the same
// texture does, and turns it with its object: the energy turning the sun and
// the melody colouring it both show on its surface.
TEST_F(RenderTest, ATexturedSphereShowsItsTextureTurnedWithItsObjectAsTheMeshDoes) {
    LightFromTheSideWithoutTheCube();
    // Four bands round the axis and a light top, so that a turn about any axis changes the picture.
    constexpr int c_size = 64;
    std::vector<std::uint8_t> rgba(c_size * c_size * 4);
    for (int y = 0; y < c_size; ++y)
        for (int x = 0; x < c_size; ++x) {
            const int band = x * 4 / c_size;
            const bool top = y < c_size / 4;  // the first rows are the texture's v = 0: the bottom
            std::uint8_t* p = &rgba[static_cast<size_t>((y * c_size + x) * 4)];
            const std::uint8_t colours[4][3] = {{230, 40, 40}, {40, 200, 40}, {40, 60, 230}, {230, 220, 40}};
            for (int c = 0; c < 3; ++c) p[c] = top ? 255 : colours[band][c];
            p[3] = 255;
        }
    auto texture = std::make_shared<Texture>("Bands", c_size, c_size, std::move(rgba));

    SceneObject& ball = m_scene.CreateObject("Ball");
    ball.GetTransform().SetPosition({0.0f, 0.0f, 0.5f});
    ball.GetTransform().SetLocalScale(Vector3(3.0f));
    ball.AddComponent<MeshFilter>(Primitives::Sphere(128, 64));
    MeshRenderer& mesh = ball.AddComponent<MeshRenderer>();
    mesh.GetMaterial().SetMainColor({1.0f, 0.9f, 0.8f, 1});
    mesh.GetMaterial().SetMainTexture(texture);
    SphereRenderer& sphere = ball.AddComponent<SphereRenderer>(mesh.SharedMaterial());

    std::vector<std::uint8_t> previous;
    for (const Vector3& euler : {Vector3(0, 0, 0), Vector3(0, 90, 0), Vector3(0, 200, 0), Vector3(50, 30, 20)}) {
        SCOPED_TRACE(::testing::Message() << "turned " << euler.x << ", " << euler.y << ", " << euler.z);
        ball.GetTransform().SetLocalRotation(Euler(euler.x, euler.y, euler.z));
        sphere.SetEnabled(false);
        mesh.SetEnabled(true);
        const auto fromMesh = m_app->RenderToPixels(m_scene);
        sphere.SetEnabled(true);
        mesh.SetEnabled(false);
        const auto fromSphere = m_app->RenderToPixels(m_scene);
        int covered = 0, far = 0;
        for (std::size_t i = 0; i < fromMesh.size(); i += 4) {
            const bool background = fromSphere[i] == 0 && fromSphere[i + 1] == 0 && fromSphere[i + 2] == 255;
            if (background) continue;
            ++covered;
            int largest = 0;
            for (std::size_t c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(int(fromMesh[i + c]) - int(fromSphere[i + c])));
            // Band edges fall a pixel apart between the two: only a few pixels may differ much.
            if (largest > 40) ++far;
        }
        EXPECT_GT(covered, 3000);
        EXPECT_LT(far, covered / 25) << "the texture is not where the mesh has it";
        if (!previous.empty()) {
            EXPECT_NE(fromSphere, previous) << "the turn does not show";
        }
        previous = fromSphere;
    }
    EXPECT_EQ(m_app->Stats().Spheres, 1);
}

// A ring renderer draws what a finely tessellated ring mesh lit per pixel
// draws, for a table of placings: tilted, squashed unevenly, mirrored, seen
// edge on, seen down its axis, round the camera, and cut by either clip
// plane. A wall through the ring in every case shows that it writes its
// surface's depth; the general program draws what the written-out one does.
TEST_F(RenderTest, ARingMatchesAFineRingMeshWhereverItIsPlaced) {
    LightFromTheSideWithoutTheCube();
    SceneObject& wall = m_scene.CreateObject("Wall");
    wall.AddComponent<MeshFilter>(m_cube);
    wall.AddComponent<MeshRenderer>().GetMaterial().SetMainColor({0, 1, 0, 1});

    const float radius = 0.45f, tube = 0.12f;
    SceneObject& ringObject = m_scene.CreateObject("Ring");
    ringObject.AddComponent<MeshFilter>(Primitives::Ring(radius, tube, 256, 64));
    MeshRenderer& mesh = ringObject.AddComponent<MeshRenderer>();
    mesh.GetMaterial().SetMainColor({0.9f, 0.5f, 0.3f, 1});
    mesh.GetMaterial().SetColor("_EmissionColor", {0.05f, 0, 0.1f, 1});
    RingRenderer& ring = ringObject.AddComponent<RingRenderer>(mesh.SharedMaterial());
    ring.SetShape(radius, tube);
    GlRendererSettings settings;
    settings.WriteOutLights = false;
    GlRenderer general(settings);
    ASSERT_TRUE(general.Ok()) << general.Error();

    struct Placing {
        const char* name;
        Vector3 position, turn, scale;
        float nearClip = 0.3f, farClip = 100.0f;
    };
    const Placing placings[] = {
        {"tilted", {0, 0, 0}, {60, 20, 0}, Vector3(2.5f)},
        {"squashed unevenly, off the middle", {1.2f, -0.5f, 0.5f}, {-35, 40, 10}, {2.8f, 1.5f, 1.8f}},
        {"mirrored", {-0.8f, 0.3f, 0}, {50, -30, 0}, {-2.2f, 2.2f, 2.2f}},
        {"edge on", {0, 0, 0}, {0, 0, 0}, Vector3(3.0f)},
        {"down its axis", {0.3f, 0.2f, 0}, {90, 0, 0}, Vector3(2.5f)},
        {"round the camera, mirrored", {0, -0.1f, -4}, {8, 0, 0}, {5, 5, -5}},
        {"cut by the near plane", {0, 0, -3.2f}, {70, 0, 0}, Vector3(2.0f), 0.8f},
        {"cut by the far plane", {0, 0, 1}, {20, 0, 0}, Vector3(4.0f), 0.3f, 5.0f},
    };
    for (const Placing& placing : placings) {
        SCOPED_TRACE(placing.name);
        Transform& place = ringObject.GetTransform();
        place.SetPosition(placing.position);
        place.SetLocalRotation(Euler(placing.turn.x, placing.turn.y, placing.turn.z));
        Camera::Main(m_scene)->SetClipPlanes(placing.nearClip, placing.farClip);
        // Across the ring's middle, turned so that it cuts the tube at a slant.
        wall.GetTransform().SetPosition(placing.position + Vector3(0.2f, 0, 0));
        wall.GetTransform().SetLocalRotation(Euler(0, 55, 0));
        wall.GetTransform().SetLocalScale({8, 8, 0.01f});

        place.SetLocalScale(placing.scale);
        ring.SetEnabled(false);
        mesh.SetEnabled(true);
        const auto fromMesh = m_app->RenderToPixels(m_scene);
        ring.SetEnabled(true);
        mesh.SetEnabled(false);
        const auto fromRing = m_app->RenderToPixels(m_scene);
        EXPECT_EQ(m_app->Stats().Rings, 1);
        general.Render(m_scene, c_width, c_height);
        const auto fromGeneral = GlRenderer::ReadPixels(c_width, c_height);
        ASSERT_EQ(fromMesh.size(), fromRing.size());
        ASSERT_EQ(fromGeneral.size(), fromRing.size());

        // Pixels the mesh shows of the ring (neither background nor wall), and
        // pixels where the two pictures show different things.
        auto ringColour = [](const std::vector<std::uint8_t>& pixels, std::size_t i) {
            const bool background = pixels[i] == 0 && pixels[i + 1] == 0 && pixels[i + 2] == 255;
            const bool wallColour = pixels[i] < 40 && pixels[i + 1] > 40 && pixels[i + 2] < 40;
            return !background && !wallColour;
        };
        int shown = 0, wrong = 0, largestGeneral = 0;
        double total = 0;
        for (std::size_t i = 0; i < fromMesh.size(); i += 4) {
            int largest = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                const int difference = std::abs(int(fromMesh[i + c]) - int(fromRing[i + c]));
                largest = std::max(largest, difference);
                total += difference;
                largestGeneral = std::max(largestGeneral, std::abs(int(fromGeneral[i + c]) - int(fromRing[i + c])));
            }
            shown += ringColour(fromMesh, i) ? 1 : 0;
            wrong += largest > 24 ? 1 : 0;
        }
        EXPECT_GT(shown, 400) << "too little of the ring is in view to tell";
        // Along the outline and where the ring meets the wall a pixel may go either way.
        EXPECT_LE(wrong, 20) << "the ring shows otherwise than the mesh, on " << shown << " pixels";
        EXPECT_LT(total / (3.0 * shown), 1.0);
        EXPECT_LE(largestGeneral, 2) << "the written-out ring program draws something else than the general loop";
    }
}

// A cube is its own mirror image: placed by a mirroring matrix it must show
// what it shows unmirrored, its outside lit, lit per pixel and per corner alike
// (drawn with the unmirrored winding, its inside would show instead).
TEST_F(RenderTest, AMirroredMeshShowsItsOutsideAsTheUnmirroredOneDoes) {
    SceneObject& cube = *m_scene.Find("Cube");
    cube.GetTransform().SetLocalRotation(Euler(25, 35, 0));
    Material& material = cube.GetComponent<MeshRenderer>()->GetMaterial();
    for (int perCorner : {0, 1}) {
        SCOPED_TRACE(perCorner ? "lit per corner" : "lit per pixel");
        material.SetInt(Material::c_vertexLightingName, perCorner);
        cube.GetTransform().SetLocalScale(Vector3(1.5f));
        const auto plain = m_app->RenderToPixels(m_scene);
        // Two flipped axes are a half turn, not a mirror: it must show the same too.
        for (const Vector3& mirror : {Vector3(-1.5f, 1.5f, 1.5f), Vector3(1.5f, -1.5f, -1.5f), Vector3(-1.5f)}) {
            cube.GetTransform().SetLocalScale(mirror);
            const auto mirrored = m_app->RenderToPixels(m_scene);
            ASSERT_EQ(plain.size(), mirrored.size());
            int differ = 0;
            for (std::size_t i = 0; i < plain.size(); i += 4)
                for (std::size_t c = 0; c < 3; ++c) {
                    if (std::abs(int(plain[i + c]) - int(mirrored[i + c])) > 2) {
                        ++differ;
                        break;
                    }
                }
            EXPECT_LE(differ, 8) << "mirrored by " << mirror.x << ", " << mirror.y << ", " << mirror.z;
        }
    }
}

TEST_F(RenderTest, ScreenshotWritesThePicture) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kelno_render_test_" + std::to_string(::getpid()) + ".png");
    const Result<void> written = m_app->Screenshot(m_scene, path);
    ASSERT_TRUE(written) << written.Error();
    TextureLoadResult loaded = LoadTexture(path);
    ASSERT_TRUE(loaded) << loaded.Error();
    EXPECT_EQ((*loaded)->Width(), c_width);
    EXPECT_EQ((*loaded)->Height(), c_height);
    EXPECT_EQ((*loaded)->Pixels()[2], 255);  // the top-left pixel is the blue background
    EXPECT_GT((*loaded)->Pixels()[static_cast<size_t>(((c_height / 2) * c_width + c_width / 2) * 4)], 200);
    std::filesystem::remove(path);
}

// Untextured pieces are drawn with the renderer's own white texel: without the
// font file only text is missing.
// A long text in the world is drawn as its glyphs are one by one, each where
// the text's layout puts it: no glyph of it is drawn otherwise for standing
// far along the line. Seen from above, an upright text leans at its ends the
// way every upright line there does; turned square to the view it does not.
TEST(WorldTextRenderTest, ALongTextIsItsGlyphsDrawnOneByOneAndSquareToTheViewItStandsUpright) {
    constexpr int c_width = 640, c_height = 160;
    std::unique_ptr<SdlApp> app;
    KELNO_OPEN_TEST_APP(app, c_width, c_height);
    const Font* font = DefaultFont();
    ASSERT_NE(font, nullptr);
    const std::string text = "KelnoAudio_PositionVisualizer IIIIIIII";
    constexpr float c_size = 1.0f;

    Scene scene;
    SceneObject& cameraObject = scene.CreateObject("Camera");
    // Above the text and looking down at it, as a station's camera does.
    cameraObject.GetTransform().SetPosition({0, 1.2f, -4.5f});
    cameraObject.GetTransform().LookAt({0, 0, 0});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetMain(true);
    camera.SetBackgroundColor({0, 0, 0, 1});
    SceneObject& sign = scene.CreateObject("Sign");
    sign.GetTransform().LookAt(cameraObject.GetTransform().Forward());  // square to the view
    WorldLabel& whole = sign.AddComponent<WorldLabel>(text, c_size);

    const TextBlock block = LayoutText(*font, ParseRichText(text, c_size, Color::White()), eTextAlignment::Center);
    const std::u32string characters = DecodeUtf8(text);
    std::vector<WorldLabel*> glyphs;
    size_t quad = 0;
    for (char32_t c : characters) {
        if (c == U' ') continue;
        const std::string one(1, static_cast<char>(c));
        const TextBlock alone = LayoutText(*font, ParseRichText(one, c_size, Color::White()), eTextAlignment::Center);
        ASSERT_EQ(alone.Quads.size(), 1u) << one;
        ASSERT_LT(quad, block.Quads.size());
        // Drawn centred on its object: the glyph's corner lands where the text's layout has it.
        const Vector2 inText = Vector2(-0.5f * block.Size.x, 0.5f * block.Size.y) + block.Quads[quad].Min;
        const Vector2 inAlone = Vector2(-0.5f * alone.Size.x, 0.5f * alone.Size.y) + alone.Quads[0].Min;
        SceneObject& object = scene.CreateObject("Glyph", &sign);
        object.GetTransform().SetLocalPosition(Vector3(inText - inAlone, 0.0f));
        glyphs.push_back(&object.AddComponent<WorldLabel>(one, c_size));
        ++quad;
    }
    ASSERT_EQ(quad, block.Quads.size());

    auto show = [&](bool one) {
        whole.SetText(one ? "" : text);
        for (size_t i = 0; i < glyphs.size(); ++i)
            glyphs[i]->SetText(one ? std::string(1, static_cast<char>(characters[i < 29 ? i : i + 1])) : "");
        return app->RenderToPixels(scene);
    };
    const auto together = show(false);
    const auto apart = show(true);
    ASSERT_EQ(together.size(), apart.size());
    int lit = 0, differ = 0;
    for (size_t i = 0; i < together.size(); i += 4) {
        if (together[i] > 60 || apart[i] > 60) ++lit;
        if (std::abs(int(together[i]) - int(apart[i])) > 40) ++differ;
    }
    EXPECT_GT(lit, 1500) << "the text is to be seen";
    EXPECT_LT(differ, lit / 100) << "the long text is not drawn as its glyphs are";

    // The strokes of the I's at the end: their middle at the top and at the
    // bottom of the text are in the same column, square to the view; turned
    // upright under the camera looking down, they lean.
    auto lean = [&](const std::vector<std::uint8_t>& pixels) {
        auto litAt = [&](int x, int y) { return pixels[static_cast<size_t>((y * c_width + x) * 4)] > 128; };
        int top = c_height, bottom = -1, right = -1;
        for (int y = 0; y < c_height; ++y)
            for (int x = 0; x < c_width; ++x)
                if (litAt(x, y)) right = std::max(right, x);
        // The I's are the last 70 pixels of the line.
        for (int y = 0; y < c_height; ++y)
            for (int x = std::max(0, right - 70); x <= right; ++x)
                if (litAt(x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        auto middle = [&](int y) {
            double sum = 0, count = 0;
            for (int x = std::max(0, right - 70); x <= right; ++x)
                if (litAt(x, y)) {
                    sum += x;
                    ++count;
                }
            return count > 0 ? sum / count : -1000.0;
        };
        return middle(bottom - 2) - middle(top + 2);
    };
    EXPECT_LT(std::abs(lean(together)), 0.5) << "square to the view, the strokes stand upright";
    sign.GetTransform().SetLocalRotation(Quaternion(1, 0, 0, 0));
    EXPECT_GT(std::abs(lean(show(false))), 1.0) << "upright under a camera looking down, the strokes lean";
}

TEST(RenderWithoutFontTest, SpritesLinesAndPanelsShowWithoutTheFont) {
    TemporaryFolder noAssets;
    setenv("KELNO_ASSETS_DIR", noAssets.Path().c_str(), 1);
    if (DefaultFont()) GTEST_SKIP() << "this process loaded the font before (run the test on its own)";
    std::unique_ptr<SdlApp> app;
    KELNO_OPEN_TEST_APP(app, 160, 120);
    Scene scene;
    SceneObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.GetTransform().SetPosition({0, 0, -4});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetMain(true);
    camera.SetBackgroundColor({0, 0, 1, 1});
    SceneObject& sprite = scene.CreateObject("Sprite");
    sprite.AddComponent<SpriteRenderer>().SetColor({1, 0, 0, 1});
    LineRenderer& line = scene.CreateObject("Line").AddComponent<LineRenderer>();
    line.SetPositions({{-3, -1.2f, 0}, {3, -1.2f, 0}});
    line.SetWidths(0.3f, 0.3f);
    line.GetMaterial().SetColor("_BaseColor", {0, 1, 0, 1});
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<UiRect>().SizeDelta = {160, 120};
    SceneObject& panel = scene.CreateObject("Panel", &canvas);
    UiRect& rect = panel.AddComponent<UiRect>();
    rect.AnchorMin = rect.AnchorMax = rect.Pivot = {0, 0};
    rect.SizeDelta = {20, 20};
    panel.AddComponent<UiImage>().SetColor({1, 1, 0, 1});
    panel.AddComponent<UiLabel>("unseen");

    const auto pixels = app->RenderToPixels(scene);
    unsetenv("KELNO_ASSETS_DIR");
    auto at = [&pixels](int x, int y) {
        const std::uint8_t* p = &pixels[static_cast<size_t>((y * 160 + x) * 4)];
        return Pixel{p[0], p[1], p[2]};
    };
    const Pixel middle = at(80, 60), lineRow = at(20, 60 + 31), corner = at(5, 115);
    EXPECT_EQ(middle.r, 255) << "the sprite";
    EXPECT_EQ(middle.b, 0);
    EXPECT_EQ(lineRow.g, 255) << "the line";
    EXPECT_EQ(lineRow.b, 0);
    EXPECT_EQ(corner.r, 255) << "the panel";
    EXPECT_EQ(corner.g, 255);
    EXPECT_EQ(corner.b, 0);
}

}  // namespace
}  // namespace platform
