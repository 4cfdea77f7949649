#include "platform/render/gl/GlResources.h"

#include "platform/core/Scene.h"
#include "platform/math/Mathf.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SphereRenderer.h"
#include "platform/render/Projection.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GlShaders.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

struct GlResources::GpuTexture {
    std::weak_ptr<const Texture> Source;
    GLuint Id = 0;
    ~GpuTexture() { glDeleteTextures(1, &Id); }
};

GLuint MakeTexture(int width, int height, GLenum format, const void* pixels, bool mipmaps) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum internal = format == GL_RED ? GL_R8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return id;
}

bool GlResources::Build(const GlRendererSettings& settings, std::string& error) {
    m_settings = settings;
    if (!m_litPrograms.Build(m_settings.WriteOutLights, error)) return false;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    m_whiteTexture = MakeTexture(1, 1, GL_RGBA, white, false);
    const std::uint8_t warm[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                   255, 255, 255, 255, 255, 255, 255, 255};
    m_warmTexture = MakeTexture(2, 2, GL_RGBA, warm, true);
    glGenVertexArrays(1, &m_warmVao);
    m_font = DefaultFont();
    if (m_font)
        m_atlasTexture = MakeTexture(m_font->AtlasWidth(), m_font->AtlasHeight(), GL_RED, m_font->Atlas().data(), true);
    return true;
}

GlResources::GlResources() = default;

GlResources::~GlResources() {
    m_textures.clear();
    glDeleteTextures(1, &m_whiteTexture);
    glDeleteTextures(1, &m_atlasTexture);
    glDeleteTextures(1, &m_warmTexture);
    glDeleteVertexArrays(1, &m_warmVao);
}

GLuint GlResources::TextureFor(const std::shared_ptr<const Texture>& texture) {
    if (!texture) return m_whiteTexture;
    auto& slot = m_textures[texture.get()];
    if (!slot || slot->Source.lock() != texture) {
        slot = std::make_unique<GpuTexture>();
        slot->Source = texture;
        slot->Id = MakeTexture(texture->Width(), texture->Height(), GL_RGBA, texture->Pixels().data(), true);
    }
    return slot->Id;
}

GLuint GlResources::UploadedTexture(const void* texture) const {
    if (!texture) return m_whiteTexture;
    auto found = m_textures.find(static_cast<const Texture*>(texture));
    return found != m_textures.end() ? found->second->Id : m_whiteTexture;
}

void GlResources::CollectLights(const RenderWorld& world) {
    m_lights.clear();
    m_lightKinds.clear();
    for (const auto& entry : world.Lights()) {
        const Light& light = *entry.Item;
        if (!light.Enabled() || !entry.Object().ActiveInHierarchy()) continue;
        if (m_lights.size() >= static_cast<std::size_t>(shaders::c_maxLights)) break;
        const Transform& transform = entry.Object().GetTransform();
        const Color c = light.GetColor() * light.Intensity();
        const float half = std::clamp(light.SpotAngle(), 0.1f, 179.0f) * 0.5f * c_deg2Rad;
        const float type = light.Type() == eLightType::Directional ? 0.0f
                           : light.Type() == eLightType::Point     ? 1.0f
                                                                   : 2.0f;
        // The cone fades over its outer fifth.
        m_lights.push_back({Vector4(transform.Position(), type), transform.Forward(), Vector3(c.r, c.g, c.b),
                            Vector3(light.Range(), std::cos(half), std::cos(half * 0.8f))});
        m_lightKinds.push_back(light.Type());
    }
}

void GlResources::UseLit(GlLitProgram& program, const CameraMatrices& camera) {
    glUseProgram(program.Program.Id());
    if (program.FrameSet == m_frame) return;
    program.FrameSet = m_frame;
    const GlLitProgram& u = program;
    glUniformMatrix4fv(u.ViewProjection, 1, GL_FALSE, glm::value_ptr(camera.ViewProjection));
    glUniform3fv(u.CameraPosition, 1, glm::value_ptr(camera.Position));
    if (u.CameraUp >= 0) glUniform3fv(u.CameraUp, 1, glm::value_ptr(Vector3(glm::inverse(camera.View)[1])));
    if (u.CameraForward >= 0) glUniform3fv(u.CameraForward, 1, glm::value_ptr(camera.Forward));
    if (u.ClipRange >= 0) {
        // The planes' distances, from the projection (z' = a z + b over z, as perspectiveLH_NO makes it).
        const float a = camera.Projection[2][2], b = camera.Projection[3][2];
        glUniform2f(u.ClipRange, -b / (a + 1.0f), -b / (a - 1.0f));
    }
    glUniform3f(u.Ambient, m_settings.Ambient.r, m_settings.Ambient.g, m_settings.Ambient.b);
    const auto lightCount = static_cast<GLsizei>(m_lights.size());
    glUniform1i(u.LightCount, lightCount);
    if (lightCount > 0) {
        float positions[shaders::c_maxLights * 4], directions[shaders::c_maxLights * 3],
            colors[shaders::c_maxLights * 3], shapes[shaders::c_maxLights * 3];
        for (std::size_t i = 0; i < m_lights.size(); ++i) {
            const LightData& l = m_lights[i];
            std::copy_n(glm::value_ptr(l.Position), 4, positions + i * 4);
            std::copy_n(glm::value_ptr(l.Direction), 3, directions + i * 3);
            std::copy_n(glm::value_ptr(l.Color), 3, colors + i * 3);
            std::copy_n(glm::value_ptr(l.Shape), 3, shapes + i * 3);
        }
        glUniform4fv(u.LightPosition, lightCount, positions);
        glUniform3fv(u.LightDirection, lightCount, directions);
        glUniform3fv(u.LightColor, lightCount, colors);
        glUniform3fv(u.LightShape, lightCount, shapes);
    }
}

bool GlResources::WarmSome(const RenderWorld& world, int count) {
    m_warmKinds.clear();
    for (const auto& entry : world.Lights()) {
        if (!entry.Item->Enabled()) continue;
        if (m_warmKinds.size() >= static_cast<std::size_t>(shaders::c_maxLights)) break;
        m_warmKinds.push_back(entry.Item->Type());
    }
    if (m_warmKinds.empty() || m_warmKinds == m_warmedKinds) return false;
    // The pictures of the spheres and meshes first (a GPU copy with its
    // mipmaps costs a software rasterizer tens of milliseconds the first time).
    auto upload = [&](const Material* material) {
        if (!material || !material->MainTexture() || count <= 0) return;
        const auto& texture = material->MainTexture();
        auto found = m_textures.find(texture.get());
        if (found != m_textures.end() && found->second->Source.lock() == texture) return;
        TextureFor(texture);
        --count;
    };
    for (const auto& entry : world.Spheres()) upload(entry.Item->SharedMaterial().get());
    for (const auto& entry : world.Meshes()) upload(entry.Item->SharedMaterial().get());
    if (count <= 0) return true;
    // The ways the world's renderers will ask for a lit program: meshes by
    // light per pixel or corner, picture and colours per vertex; spheres; rings.
    constexpr int c_variants = 10;
    auto variantOf = [](int i) {
        if (i == 8) return GlLitVariant{false, false, false, true};
        if (i == 9) return GlLitVariant{false, false, false, false, true};
        return GlLitVariant{(i & 1) != 0, (i & 2) != 0, (i & 4) != 0};
    };
    bool needed[c_variants] = {};
    const Material* lastMaterial = nullptr;
    const Mesh* lastMesh = nullptr;
    static const Material c_default;
    for (const auto& entry : world.Meshes()) {
        if (!entry.With || !entry.With->SharedMesh()) continue;
        const Material* material = entry.Item->SharedMaterial() ? entry.Item->SharedMaterial().get() : &c_default;
        const Mesh* mesh = entry.With->SharedMesh().get();
        if (material == lastMaterial && mesh == lastMesh) continue;  // neighbours mostly share both
        lastMaterial = material;
        lastMesh = mesh;
        const bool coloured = !mesh->Colors32().empty() && mesh->Colors32().size() == mesh->VertexCount();
        needed[(material->DrawVertexLit() ? 1 : 0) | (material->MainTexture() ? 2 : 0) | (coloured ? 4 : 0)] = true;
    }
    needed[8] = !world.Spheres().empty();
    needed[9] = !world.Rings().empty();
    bool drew = false;
    for (int i = 0; i < c_variants && count > 0; ++i) {
        if (!needed[i]) continue;
        const GlLitVariant variant = variantOf(i);
        GlLitProgram& program = m_litPrograms.For(variant, m_warmKinds);
        if (program.Warmed) continue;
        program.Warmed = true;
        --count;
        if (!drew) {
            glBindVertexArray(m_warmVao);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, m_warmTexture);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glFrontFace(GL_CW);
            drew = true;
        }
        glUseProgram(program.Program.Id());
        // The state the passes draw it in: opaque writing depth, then blended over what is drawn.
        if (variant.Sphere) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        glCullFace(variant.Ring ? GL_FRONT : GL_BACK);
        for (bool blended : {false, true}) {
            if (blended) {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glDisable(GL_BLEND);
            }
            glDepthMask(blended ? GL_FALSE : GL_TRUE);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
    }
    if (drew) {
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }
    if (count > 0) m_warmedKinds = m_warmKinds;  // all of them warm: nothing to look up until the lights change
    return count == 0;
}

void GlResources::WarmDraw() const {
    glBindVertexArray(m_warmVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

void GlResources::Sweep() {
    for (auto it = m_textures.begin(); it != m_textures.end();)
        it = it->second->Source.expired() ? m_textures.erase(it) : std::next(it);
}

}  // namespace platform
