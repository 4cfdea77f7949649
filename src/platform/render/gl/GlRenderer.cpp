#include "platform/render/gl/GlRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Projection.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/gl/Gl.h"
#include "platform/render/gl/GlFlatDraw.h"
#include "platform/render/gl/GlFlatList.h"
#include "platform/render/gl/GlMeshPass.h"
#include "platform/render/gl/GlParticlePass.h"
#include "platform/render/gl/GlResources.h"
#include "platform/render/gl/GlRibbonPass.h"
#include "platform/render/gl/GlSphereRingPass.h"
#include "platform/render/gl/GlUiPass.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace platform {

// The passes in the order a frame is built and drawn; each gathers its part
// of the frame first (batching) and draws it after.
class GlRenderer::State {
public:
    explicit State(const GlRendererSettings& settings);
    void Render(Scene& scene, int width, int height);

    // Empty while the renderer is usable. The constructor fills it when a program does not build;
    // from then on Render draws nothing and Ok returns false.
    std::string m_error;
    // Reset at the start of each Render, so between frames it holds the counts of the last one.
    RenderStats m_stats;

private:
    void Collect(RenderWorld& world, double now, const CameraMatrices* camera, const Vector2& screen);

    // Declared first, so it outlives the passes that draw with its textures and programs.
    GlResources m_resources;
    GlMeshPass m_meshes;
    GlSphereRingPass m_spheresAndRings;
    GlRibbonPass m_ribbons;
    GlParticlePass m_particles;
    GlUiPass m_ui;
    GlFlatDraw m_flatDraw;
    FlatList m_worldPieces;
    FlatList m_screenPieces;
    bool m_flatWarmed = false;
};

GlRenderer::GlRenderer(const GlRendererSettings& settings) : m_state(std::make_unique<State>(settings)) {}
// Defined here, where State is a complete type, because unique_ptr needs that to delete it.
GlRenderer::~GlRenderer() = default;
bool GlRenderer::Ok() const { return m_state->m_error.empty(); }
const std::string& GlRenderer::Error() const { return m_state->m_error; }
void GlRenderer::Render(Scene& scene, int width, int height) { m_state->Render(scene, width, height); }
const RenderStats& GlRenderer::Stats() const { return m_state->m_stats; }
// Blocks until the GPU has carried out the commands issued so far.
void GlRenderer::Finish() { glFinish(); }

GlRenderer::State::State(const GlRendererSettings& settings) {
    if (!m_resources.Build(settings, m_error) || !m_flatDraw.Build(m_error) || !m_particles.Build(m_error)) {
        m_error = "GlRenderer: " + m_error;
        Log::Error(m_error);
    }
}

void GlRenderer::State::Render(Scene& scene, int width, int height) {
    m_stats = {};
    m_resources.BeginFrame();
    if (!m_error.empty() || width <= 0 || height <= 0) return;
    const Vector2 screen(static_cast<float>(width), static_cast<float>(height));
    glViewport(0, 0, width, height);

    RenderWorld& world = scene.Service<RenderWorld>();
    Camera* camera = Camera::Main(scene);  // refreshes the world's lists
    CameraMatrices matrices;
    if (camera) matrices = MatricesFor(*camera, screen.x / screen.y);
    const Color background = camera ? camera->BackgroundColor() : Color::Black();
    glClearColor(background.r, background.g, background.b, background.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Collect(world, scene.Time().TimeSinceLoad(), camera ? &matrices : nullptr, screen);
    if (camera) {
        m_meshes.Draw(matrices, m_resources, m_stats);
        m_spheresAndRings.Draw(matrices, m_resources, m_stats);
        // Transparent, two-sided, tested against the meshes but not hiding each other.
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        m_flatDraw.Draw(m_worldPieces, matrices.ViewProjection, true, m_resources, m_particles, m_stats);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    m_flatDraw.Draw(m_screenPieces, glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1.0f, 1.0f), false, m_resources,
                    m_particles, m_stats);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    // One picture or program a frame: a menu's frames stay light, and a few of
    // them warm everything the lit world needs; the meshes' copies meanwhile.
    if (m_resources.WarmSome(world, 1)) {
        m_meshes.UploadAhead(world);
        if (!m_flatWarmed) m_flatDraw.Warm(m_resources, m_particles);
        m_flatWarmed = true;
    }
    m_meshes.Sweep();
    m_resources.Sweep();
    m_ribbons.Sweep(m_resources.Frame());
    m_ui.Sweep(m_resources.Frame());
}

void GlRenderer::State::Collect(RenderWorld& world, double now, const CameraMatrices* camera, const Vector2& screen) {
    m_meshes.Clear();
    m_worldPieces.Clear();
    m_screenPieces.Clear();
    if (camera) {
        m_resources.CollectLights(world);
        m_meshes.Collect(world, *camera, m_resources, m_stats);
        m_spheresAndRings.Collect(world, *camera, m_resources);
        // The world's flat pieces in the order an object's pieces of equal depth are drawn.
        m_ui.CollectWorld(world, *camera, m_resources, m_worldPieces);
        m_ribbons.Collect(world, *camera, now, m_resources.WhiteTexture(), m_resources.Frame(), m_worldPieces);
        m_particles.Collect(world, *camera, m_resources, m_worldPieces, m_stats);
    }
    m_ui.CollectScreen(world, screen, m_resources, m_screenPieces);
}

// Reads the bottom left width by height pixels of the current read framebuffer and returns them as
// RGBA bytes, top row first.
std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) {
    // The sizes are widened before multiplying, so a large image does not overflow an int. A width
    // or height of zero gives an empty result, returned at once without asking GL.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    if (pixels.empty()) return pixels;
    // Asks for rows without padding, which matches the width * 4 bytes per row that the buffer and
    // the flip below assume.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run from the bottom up.
    const std::size_t row = static_cast<std::size_t>(width) * 4u;
    std::vector<std::uint8_t> line(row);
    // Swaps rows from the outside in. Halving rounds down, so the middle row of an odd height
    // stays put: with 5 rows, 0 changes places with 4 and 1 with 3, while row 2 is left alone.
    for (int y = 0; y < height / 2; ++y) {
        auto* a = pixels.data() + static_cast<std::size_t>(y) * row;
        auto* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::copy_n(a, row, line.data());
        std::copy_n(b, row, a);
        std::copy_n(line.data(), row, b);
    }
    return pixels;
}

}  // namespace platform
