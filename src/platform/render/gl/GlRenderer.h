#pragma once
// Draws a scene with OpenGL ES 3.0 into the current framebuffer: meshes lit by
// the scene's lights and drawn instanced (DrawBatcher), then sprites, world
// text, trails, lines and particle systems back to front, then the UI on top
// in scene order. A particle system is one piece in that order (at the mean
// depth of its particles) and one instanced draw call, shared with its
// neighbours in the order when they have the same picture and blending; an
// alpha-blended system's particles are drawn back to front among themselves.
//
// What it draws comes from the scene's RenderWorld, not from a walk of the
// scene tree. Meshes whose bounding sphere lies wholly outside the view are
// left out before they reach a batch. Untextured pieces (sprites, trails, lines, UI images without a
// picture) are drawn with the renderer's own white texel, so they show with
// or without the font; only text needs the font.
//
// Each kind of drawing is a pass of its own (GlMeshPass, GlSphereRingPass,
// GlRibbonPass, GlParticlePass, GlUiPass; GlFlatDraw draws the flat pieces),
// and each gathers its part of a frame before any of it is drawn. Their lists
// keep their storage from frame to frame: a frame that shows nothing new
// takes nothing from the heap. From the first frames whose scene has lights,
// shown or not, its pictures, meshes and lit programs are made ready, one a
// frame (in the game: while the menu shows), so the first frame that shows
// the lit world compiles nothing.
//
// Needs a current GL context for its whole life. GPU copies of meshes and
// textures are kept per asset and refreshed when a mesh's version moves; they
// are dropped once the asset is gone. The GL state lives behind State, so
// including this header brings in no GL header.
#include "platform/math/Color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Scene;

struct RenderStats {
    int DrawCalls = 0;
    int MeshElements = 0;  // mesh renderers drawn
    int MeshBatches = 0;   // instanced draw calls they took
    int MeshesCulled = 0;  // mesh renderers left out as out of view
    int Spheres = 0;       // sphere renderers drawn
    int Rings = 0;         // ring renderers drawn
    int Lights = 0;
    int ParticleSystems = 0;  // systems with particles drawn
    int Particles = 0;        // billboards drawn
    int ParticleBatches = 0;  // instanced draw calls they took
};

struct GlRendererSettings {
    Color Ambient{0.22f, 0.22f, 0.26f, 1.0f};
    // Lit meshes are drawn by programs written out for the frame's lights
    // (GlLitPrograms); false draws them all with the general light loop.
    bool WriteOutLights = true;
};

class GlRenderer {
public:
    explicit GlRenderer(const GlRendererSettings& settings = {});
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when the shaders did not build; Error() says why.
    bool Ok() const;
    const std::string& Error() const;

    // The frame as the scene's main camera sees it, in a framebuffer of that many pixels.
    void Render(Scene& scene, int width, int height);
    const RenderStats& Stats() const;

    // Waits until everything drawn so far is in the framebuffer (for timings:
    // a software rasterizer draws on threads of its own).
    static void Finish();
    // The current framebuffer as RGBA rows from the top down.
    static std::vector<std::uint8_t> ReadPixels(int width, int height);

private:
    class State;
    std::unique_ptr<State> m_state;
};

}  // namespace platform
