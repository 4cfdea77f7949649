// Particle systems through the real GL renderer: billboards where their
// particles project, in their own colours, in the system's simulation space,
// blended as their material says, ordered with the other transparent things,
// and drawn instanced.
#include "TestApp.h"
#include "platform/backend/sdl/SdlApp.h"
#include "platform/core/Scene.h"
#include "platform/math/Rotation.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/Projection.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

// Draws small scenes of motionless particles off the screen and compares single pixels, or the
// renderer's counts, with what is expected. A test builds records with StillParticle, puts them
// into the scene with AddSystem and renders; PixelOf then projects a world point through the
// fixture's camera, At reads the colour there, and Near or plain equality judges it. The scene
// lives as long as its test, so things added early are still drawn later unless they are switched
// off. The statistics describe the latest render, so they have to be read before the next one.
// Channels are ints, which leaves room for negative differences and for -1 as a mark for "outside
// the picture".
struct Pixel {
    int r, g, b;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// Lets a failed expectation print the colour. GoogleTest finds it through the argument's
// namespace, so it has to stay in the same namespace as Pixel.
std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

// Makes a record that does not run out: the total and the remaining lifetime are both set to the
// endless value. Fields not named here keep the defaults of Particle. Seen from distance 4 in the
// fixture's 120-row picture, the default size of 0.8 is about 21 pixels across.
Particle StillParticle(const Vector3& position, Color32 color, float size = 0.8f) {
    Particle particle;
    particle.Position = position;
    particle.StartColor = color;
    particle.StartSize = size;
    particle.StartLifetime = particle.RemainingLifetime = ParticleSystem::c_forever;
    return particle;
}

class ParticleRenderTest : public ::testing::Test {
protected:
    static constexpr int c_width = 160;
    static constexpr int c_height = 120;
    // Pure blue, so any red or green in a picture comes from something that was drawn.
    static constexpr Color c_background{0, 0, 1, 1};

    void SetUp() override {
        KELNO_OPEN_TEST_APP(m_app, c_width, c_height);
        SceneObject& cameraObject = m_scene.CreateObject("Main Camera");
        // The camera looks along +z from here, so a smaller z is nearer to it and the origin is at
        // distance 4.
        cameraObject.GetTransform().SetPosition({0, 0, -4});
        m_camera = &cameraObject.AddComponent<Camera>();
        m_camera->SetMain(true);
        m_camera->SetBackgroundColor(c_background);
    }

    // Creates an object that holds one particle system with exactly these records. The scene owns
    // the system; the reference is good for as long as its object exists.
    ParticleSystem& AddSystem(const std::string& name, const std::vector<Particle>& particles) {
        ParticleSystem& system = m_scene.CreateObject(name).AddComponent<ParticleSystem>();
        // The limit is set to the number of records before they go in, so that it cannot be
        // smaller than the list, as with the field of 4000 below.
        system.Main().SetMaxParticles(static_cast<int>(particles.size()));
        system.SetParticles(particles);
        return system;
    }

    // Where a world point lands, in pixels from the top-left corner as ReadPixels gives them.
    std::pair<int, int> PixelOf(const Vector3& world) const {
        // The aspect ratio has to be that of the rendered picture (160 / 120), or points away from
        // the middle column would be looked up in the wrong place.
        const CameraMatrices matrices = MatricesFor(*m_camera, static_cast<float>(c_width) / c_height);
        const Vector3 screen = WorldToScreenPoint(matrices, world, Vector2(c_width, c_height));
        // WorldToScreenPoint counts rows from the bottom, the picture from the top: the world's
        // origin is at screen (80, 60) and so in column 80, row 120 - 1 - 60 = 59. Rounding is by
        // floor because a cast would turn -0.4 into 0 and move a point just outside the picture
        // into it.
        return {static_cast<int>(std::floor(screen.x)), c_height - 1 - static_cast<int>(std::floor(screen.y))};
    }

    Pixel At(const std::vector<std::uint8_t>& pixels, std::pair<int, int> at) const {
        const auto [x, y] = at;
        // A point off the picture gives -1 in the three channels, a value no byte can have,
        // instead of reading beyond the buffer.
        if (x < 0 || y < 0 || x >= c_width || y >= c_height) return {-1, -1, -1};
        // Four bytes a pixel, row after row: column 80 of row 59 starts at byte (59 * 160 + 80) *
        // 4 = 38080. The fourth byte, alpha, is not compared.
        const std::uint8_t* p = &pixels[static_cast<size_t>((y * c_width + x) * 4)];
        return {p[0], p[1], p[2]};
    }

    // Compares channel by channel, so that rounding in blending and texture filtering does not
    // matter: 125 passes for 128, 124 does not.
    static bool Near(const Pixel& a, const Pixel& b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }

    // Declared before the scene and therefore destroyed after it: whatever the scene holds is
    // released while the window still exists.
    std::unique_ptr<SdlApp> m_app;
    Scene m_scene;
    // Points into m_scene, which owns the camera. PixelOf follows it without a check, so it may be
    // used only after SetUp has filled it in.
    Camera* m_camera = nullptr;
};

// The background as it reads back in bytes.
constexpr Pixel c_blue{0, 0, 255};

TEST_F(ParticleRenderTest, ParticlesShowTheirColoursWhereTheyProjectAndTheBackgroundElsewhere) {
    struct Case {
        Vector3 Local;
        Color32 Color;
        Pixel Expected;
    };
    // A row along the object's x axis; the object lifts it well clear of where the records alone would put it.
    const std::vector<Case> cases = {
        {{-1.5f, 0.0f, 0.0f}, {255, 0, 0, 255}, {255, 0, 0}},
        {{-0.5f, 0.0f, 0.5f}, {0, 255, 0, 255}, {0, 255, 0}},
        {{0.5f, 0.0f, 0.0f}, {255, 255, 255, 255}, {255, 255, 255}},
        {{1.5f, 0.0f, -0.5f}, {200, 100, 0, 255}, {200, 100, 0}},
    };
    std::vector<Particle> particles;
    for (const Case& c : cases) particles.push_back(StillParticle(c.Local, c.Color));
    // Records that cannot be drawn are left out without disturbing the others.
    particles.push_back(StillParticle({0, 0, 0}, {255, 0, 255, 255}, 0.0f));
    // A position that is not a number has no place on the screen; it must neither be drawn nor be
    // counted.
    particles.push_back(StillParticle({std::nanf(""), 0, 0}, {255, 0, 255, 255}));
    ParticleSystem& system = AddSystem("Sparks", particles);
    // Local space by default: the object's place and turn carry its particles.
    Transform& transform = system.GetTransform();
    transform.SetPosition({0.2f, 0.9f, 0.5f});
    transform.SetLocalRotation(Euler(0, 20, 10));

    const auto pixels = m_app->RenderToPixels(m_scene);
    // Six records went in; the one of size zero and the one at NaN are missing from the count.
    EXPECT_EQ(m_app->Stats().Particles, 4);
    for (const Case& c : cases) {
        // The fourth component of 1 makes the matrix apply the object's position as well as its
        // turn.
        const Vector3 world(transform.LocalToWorld() * Vector4(c.Local, 1.0f));
        const Pixel seen = At(pixels, PixelOf(world));
        EXPECT_TRUE(Near(seen, c.Expected))
            << "particle at local " << c.Local.x << ", " << c.Local.y << " shows " << seen;
        // Where the particle would be without its object's transform there is only background.
        EXPECT_EQ(At(pixels, PixelOf(c.Local)), c_blue) << "untransformed " << c.Local.x << ", " << c.Local.y;
    }
    for (std::pair<int, int> corner : {std::pair{0, 0}, std::pair{c_width - 1, 0}, std::pair{0, c_height - 1},
                                       std::pair{c_width - 1, c_height - 1}, std::pair{c_width / 2, 8}})
        EXPECT_EQ(At(pixels, corner), c_blue) << corner.first << ", " << corner.second;

    // The spot is soft: its rim fades into the background rather than ending in a hard square edge.
    const Vector3 white(transform.LocalToWorld() * Vector4(cases[2].Local, 1.0f));
    // The spot's radius is half its size, 0.4, so 0.3 is three quarters of the way out. The camera
    // is not turned, so an offset along the world's x runs along the billboard's own edge. Red is
    // the channel to watch because the background has none.
    const Pixel rim = At(pixels, PixelOf(white + Vector3(0.3f, 0.0f, 0.0f)));
    EXPECT_GT(rim.r, 5);
    EXPECT_LT(rim.r, 250) << "between the opaque centre and the background";
    // Still within the square, whose half edge is 0.4, but about 0.54 from the centre and so
    // outside the round spot.
    EXPECT_EQ(At(pixels, PixelOf(white + Vector3(0.38f, 0.38f, 0.0f))), c_blue)
        << "the square's corner is outside the spot";
}

TEST_F(ParticleRenderTest, LocalParticlesFollowTheirObjectAndWorldParticlesStayWhereTheyWereEmitted) {
    ParticleSystem& local = AddSystem("Local", {StillParticle({0, 0, 0}, {255, 0, 0, 255})});
    local.GetTransform().SetPosition({-1.0f, 0.6f, 0.0f});

    ParticleSystem& world = m_scene.CreateObject("World").AddComponent<ParticleSystem>();
    // Has to come before Emit: a particle in world space takes its place from the object at the
    // moment it is emitted and keeps it.
    world.GetTransform().SetPosition({-1.0f, -0.6f, 0.0f});
    // A handle on the system's settings, not a separate copy of them: what is set through it is
    // what Emit uses below.
    ParticleMainModule main = world.Main();
    main.SetSimulationSpace(eParticleSimulationSpace::World);
    main.SetStartLifetime(ParticleSystem::c_forever);
    main.SetStartSize(0.8f);
    main.SetStartColor({eParticleColorMode::Constant, {0, 1, 0, 1}, {0, 1, 0, 1}});
    ASSERT_EQ(world.Emit(1), 1);

    const Pixel red{255, 0, 0}, green{0, 255, 0};
    auto before = m_app->RenderToPixels(m_scene);
    EXPECT_EQ(At(before, PixelOf({-1.0f, 0.6f, 0.0f})), red);
    EXPECT_EQ(At(before, PixelOf({-1.0f, -0.6f, 0.0f})), green);

    // Only the objects move between the two pictures; the records are left as they are, so any
    // difference comes from the simulation space.
    local.GetTransform().SetPosition({1.0f, 0.6f, 0.0f});
    world.GetTransform().SetPosition({1.0f, -0.6f, 0.0f});
    auto after = m_app->RenderToPixels(m_scene);
    EXPECT_EQ(At(after, PixelOf({1.0f, 0.6f, 0.0f})), red) << "the local particle moved with its object";
    EXPECT_EQ(At(after, PixelOf({-1.0f, 0.6f, 0.0f})), c_blue);
    EXPECT_EQ(At(after, PixelOf({-1.0f, -0.6f, 0.0f})), green) << "the world particle stayed";
    EXPECT_EQ(At(after, PixelOf({1.0f, -0.6f, 0.0f})), c_blue);
}

TEST_F(ParticleRenderTest, BlendingIsTheMaterialsAlphaByDefault) {
    // A half-transparent red over the blue background.
    struct Case {
        const char* Name;
        bool WithRenderer;
        int BlendMode;
        Pixel Expected;
    };
    // Alpha 128 is about half. Alpha blending gives red 255 * 0.5 = 128 and leaves about half of
    // the blue, 127, which is within the tolerance of 128. Additive blending adds the same red but
    // keeps the blue at 255. A mode of -1 means that the material is left untouched, and a number
    // that is no known mode must draw as alpha.
    const Case cases[] = {
        {"no renderer", false, 0, {128, 0, 128}},
        {"default material", true, -1, {128, 0, 128}},
        {"alpha", true, static_cast<int>(eParticleBlendMode::Alpha), {128, 0, 128}},
        {"additive", true, static_cast<int>(eParticleBlendMode::Additive), {128, 0, 255}},
        {"unknown mode", true, 7, {128, 0, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A scene of its own for each case, so no renderer or material carries over from the one
        // before. PixelOf still uses the fixture's camera, which is why this scene's camera has to
        // stand in the same place.
        Scene scene;
        SceneObject& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.GetTransform().SetPosition({0, 0, -4});
        Camera& camera = cameraObject.AddComponent<Camera>();
        camera.SetMain(true);
        camera.SetBackgroundColor(c_background);
        SceneObject& object = scene.CreateObject("Glow");
        ParticleSystem& system = object.AddComponent<ParticleSystem>();
        system.SetParticles({StillParticle({0, 0, 0}, {255, 0, 0, 128})});
        if (c.WithRenderer) {
            Material& material = object.AddComponent<ParticleRenderer>().GetMaterial();
            if (c.BlendMode >= 0) material.SetInt(ParticleRenderer::c_blendModeName, c.BlendMode);
        }
        const Pixel seen = At(m_app->RenderToPixels(scene), PixelOf({0, 0, 0}));
        EXPECT_TRUE(Near(seen, c.Expected)) << seen;
    }
}

TEST_F(ParticleRenderTest, TheMaterialsTextureAndTintAreDrawnTurnedByTheParticlesRotation) {
    // Quadrants of 2 x 2 texels, rows from the top: red, green / blue, white.
    const Color32 quadrant[2][2] = {{{255, 0, 0, 255}, {0, 255, 0, 255}}, {{0, 0, 255, 255}, {255, 255, 255, 255}}};
    std::vector<std::uint8_t> rgba;
    // Each quadrant is two texels wide. The points looked at lie a quarter of the way in from the
    // edges, on the border between two texels of equal colour, so filtering between neighbours
    // cannot mix two quadrants.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const Color32 c = quadrant[y / 2][x / 2];
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    auto texture = std::make_shared<Texture>("quadrants", 4, 4, rgba);
    ParticleSystem& system = AddSystem("Tiles", {StillParticle({0, 0, 0}, {255, 255, 255, 255}, 2.0f)});
    Material& material = system.Owner().AddComponent<ParticleRenderer>().GetMaterial();
    material.SetMainTexture(texture);

    // Points a quarter of the edge from the centre, towards each corner of the screen.
    const Vector3 topLeft(-0.5f, 0.5f, 0), topRight(0.5f, 0.5f, 0), bottomLeft(-0.5f, -0.5f, 0),
        bottomRight(0.5f, -0.5f, 0);
    const Pixel red{255, 0, 0}, green{0, 255, 0}, white{255, 255, 255};
    struct Case {
        const char* Name;
        Vector3 Rotation;
        Color Tint;
        Pixel TopLeft, TopRight, BottomLeft, BottomRight;
    };
    // Half a turn swaps opposite corners: red with white, green with blue. The blue quadrant looks
    // just like the background, so the upright case cannot tell whether it was drawn; the yellow
    // tint can, since blue times (1, 1, 0) is black, and black shows only if the quadrant covers
    // the background.
    const Case cases[] = {
        {"upright", {0, 0, 0}, Color::White(), red, green, c_blue, white},
        {"half a turn in the screen's plane", {0, 0, 180}, Color::White(), white, c_blue, green, red},
        // A billboard turned a quarter about its horizontal axis shows its edge to the camera.
        {"edge on", {90, 0, 0}, Color::White(), c_blue, c_blue, c_blue, c_blue},
        {"tinted yellow", {0, 0, 0}, {1, 1, 0, 1}, red, green, {0, 0, 0}, {255, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Works on a copy of the records, which has to be handed back with SetParticles before the
        // new rotation shows. Rotation and tint are both set in every pass, so a case does not
        // inherit them from the last one.
        std::vector<Particle> particles = system.Particles();
        particles[0].Rotation3D = c.Rotation;
        system.SetParticles(particles);
        material.SetMainColor(c.Tint);
        const auto pixels = m_app->RenderToPixels(m_scene);
        EXPECT_TRUE(Near(At(pixels, PixelOf(topLeft)), c.TopLeft)) << At(pixels, PixelOf(topLeft));
        EXPECT_TRUE(Near(At(pixels, PixelOf(topRight)), c.TopRight)) << At(pixels, PixelOf(topRight));
        EXPECT_TRUE(Near(At(pixels, PixelOf(bottomLeft)), c.BottomLeft)) << At(pixels, PixelOf(bottomLeft));
        EXPECT_TRUE(Near(At(pixels, PixelOf(bottomRight)), c.BottomRight)) << At(pixels, PixelOf(bottomRight));
    }
}

TEST_F(ParticleRenderTest, ParticlesAreOrderedWithTheOtherTransparentThingsAndHiddenByMeshes) {
    // A green particle at the origin, seen through or covered by a red sprite.
    AddSystem("Particle", {StillParticle({0, 0, 0}, {0, 255, 0, 255})});
    SceneObject& spriteObject = m_scene.CreateObject("Sprite");
    SpriteRenderer& sprite = spriteObject.AddComponent<SpriteRenderer>();
    sprite.SetColor({1, 0, 0, 1});
    sprite.SetDrawSize({0.5f, 0.5f});
    const Pixel red{255, 0, 0}, green{0, 255, 0};
    // At z 1 the sprite is at distance 5, behind the particle; at z -1 it is at distance 3, in
    // front. It was created after the particle in both cases, so drawing in order of creation
    // could not give both colours.
    for (auto [z, expected] : {std::pair{1.0f, green}, std::pair{-1.0f, red}}) {
        spriteObject.GetTransform().SetPosition({0, 0, z});
        EXPECT_EQ(At(m_app->RenderToPixels(m_scene), PixelOf({0, 0, 0})), expected) << "sprite at z " << z;
    }
    // Out of the way for the rest of the test; the green particle stays, for the cube to hide.
    spriteObject.SetActive(false);

    // Within one system the farther particle is drawn first, whatever the order of the records.
    // Both on one ray from the camera (at distances 3 and 5).
    AddSystem("Pair",
              {StillParticle({0.9f, 0, -1.0f}, {255, 255, 0, 255}), StillParticle({1.5f, 0, 1.0f}, {255, 0, 0, 255})});
    // The nearer, yellow particle comes first in the list; drawn in list order, the red one would
    // end up on top here.
    EXPECT_EQ(At(m_app->RenderToPixels(m_scene), PixelOf({0.9f, 0, -1.0f})), (Pixel{255, 255, 0}))
        << "the nearer one on top";

    // An opaque cube in front hides the particle at the origin.
    SceneObject& cube = m_scene.CreateObject("Cube");
    // With a side of 0.3 the cube reaches from z -1.65 to -1.35, wholly between the camera and the
    // particle.
    cube.GetTransform().SetPosition({0, 0, -1.5f});
    cube.GetTransform().SetLocalScale(Vector3(0.3f));
    cube.AddComponent<MeshFilter>(Primitives::Cube());
    cube.AddComponent<MeshRenderer>().GetMaterial().SetMainColor({1, 0, 1, 1});
    // There is no light in this scene, so the cube shows only its ambient colour. That is why a
    // red of just over 20 is enough, while any green at all would be the particle showing through.
    const Pixel hidden = At(m_app->RenderToPixels(m_scene), PixelOf({0, 0, 0}));
    EXPECT_EQ(hidden.g, 0) << "the cube is in front: " << hidden;
    EXPECT_GT(hidden.r, 20);
}

TEST_F(ParticleRenderTest, ThousandsOfParticlesTakeOneDrawCallAndSystemsLikeThemShareIt) {
    // Lays out a grid of 100 columns, 0.01 apart, starting at x0, with rows 0.04 apart from y -1
    // upwards. Particle 3999 is in column 99 of row 39, at x0 + 0.99 and y 0.56, so the whole
    // field is in view and no record is lost from the counts.
    auto field = [](float x0, int count) {
        std::vector<Particle> particles;
        for (int i = 0; i < count; ++i)
            particles.push_back(StillParticle(
                {x0 + 0.01f * static_cast<float>(i % 100), -1.0f + 0.04f * static_cast<float>(i / 100), 0},
                {255, 255, 255, 255}, 0.05f));
        return particles;
    };
    ParticleSystem& first = AddSystem("Field", field(-2.0f, 4000));
    // The picture itself is not needed, only the statistics that drawing it leaves behind.
    m_app->RenderToPixels(m_scene);
    EXPECT_EQ(m_app->Stats().Particles, 4000);
    EXPECT_EQ(m_app->Stats().ParticleSystems, 1);
    EXPECT_EQ(m_app->Stats().ParticleBatches, 1);
    EXPECT_EQ(m_app->Stats().DrawCalls, 1);

    // Starts at x 1 while the first field ends near -1, at the same depth, and neither system has
    // a renderer component, so both have the same default look and can go into one call.
    ParticleSystem& second = AddSystem("Second field", field(1.0f, 3000));
    m_app->RenderToPixels(m_scene);
    EXPECT_EQ(m_app->Stats().Particles, 7000);
    EXPECT_EQ(m_app->Stats().ParticleSystems, 2);
    EXPECT_EQ(m_app->Stats().DrawCalls, 1) << "same picture and blending, next to each other in depth";

    // Only the second system gets a material of its own; the different blending has to split the
    // shared call in two.
    ParticleRenderer& look = second.Owner().AddComponent<ParticleRenderer>();
    ParticleRenderer::SetBlendMode(look.GetMaterial(), eParticleBlendMode::Additive);
    m_app->RenderToPixels(m_scene);
    EXPECT_EQ(m_app->Stats().DrawCalls, 2) << "blended differently";

    // Not the same as having no renderer: the first system has none and is drawn with the default
    // look, while one that is present but disabled hides its system.
    look.SetEnabled(false);
    m_app->RenderToPixels(m_scene);
    EXPECT_EQ(m_app->Stats().Particles, 4000) << "a disabled particle renderer hides its system";
    // This system has no renderer component to switch off, so the system itself is disabled. With
    // both hidden and nothing else in the scene, not even an empty draw call may remain.
    first.SetEnabled(false);
    m_app->RenderToPixels(m_scene);
    EXPECT_EQ(m_app->Stats().Particles, 0) << "a disabled system is not drawn";
    EXPECT_EQ(m_app->Stats().DrawCalls, 0);
}

}  // namespace
}  // namespace platform
