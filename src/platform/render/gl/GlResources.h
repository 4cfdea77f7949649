#pragma once
// What every pass of the GL renderer shares: the white texel that stands for
// "no picture", the font's atlas, the GPU copies of textures (kept per asset,
// dropped once the asset is gone), the lit programs and the frame's lights
// they are set up with. One per renderer; needs a current GL context for its
// whole life.
#include "platform/math/Vector.h"
#include "platform/render/Light.h"
#include "platform/render/gl/Gl.h"
#include "platform/render/gl/GlLitPrograms.h"
#include "platform/render/gl/GlRenderer.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

class Font;
class RenderWorld;
class Texture;
struct CameraMatrices;

GLuint MakeTexture(int width, int height, GLenum format, const void* pixels, bool mipmaps);

class GlResources {
public:
    // False with the reason in `error` when the lit programs do not build.
    bool Build(const GlRendererSettings& settings, std::string& error);
    GlResources();
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    void BeginFrame() { ++m_frame; }
    long Frame() const { return m_frame; }

    GLuint WhiteTexture() const { return m_whiteTexture; }
    GLuint AtlasTexture() const { return m_atlasTexture; }
    const Font* GetFont() const { return m_font; }
    // The GPU copy of the texture, made the first time; the white texel for none.
    GLuint TextureFor(const std::shared_ptr<const Texture>& texture);
    // The GPU copy made for the texture, or the white texel when there is none yet.
    GLuint UploadedTexture(const void* texture) const;

    // The frame's enabled lights, as many as the shaders take.
    void CollectLights(const RenderWorld& world);
    std::size_t LightCount() const { return m_lights.size(); }
    GlLitProgram& LitProgram(const GlLitVariant& variant) { return m_litPrograms.For(variant, m_lightKinds); }
    // Binds the program, with the frame's camera and lights set the first time in a frame.
    void UseLit(GlLitProgram& program, const CameraMatrices& camera);

    // Makes up to `count` GPU copies of the pictures of the world's spheres
    // and meshes, shown or not, then builds and draws once (a triangle of no
    // size) the lit programs the world's renderers, shown or not, will ask
    // for that are not yet warmed for the world's enabled lights, shown or
    // not, in their order: under a software rasterizer a program is
    // compiled and its drawing code generated on first use, and a picture's
    // mipmaps made on its first upload, which would land on the first frame
    // that shows the lit world (the first after a level is chosen) when it
    // can be done while a menu or countdown shows. False once every program
    // for those lights is warm.
    bool WarmSome(const RenderWorld& world, int count);

    // Draws a triangle of no size with the bound program in the current state
    // (every attribute its constant): what makes a software rasterizer
    // generate the program's drawing code for that state ahead of need.
    void WarmDraw() const;

    // Drops the copies of textures that are gone.
    void Sweep();

private:
    struct GpuTexture;
    struct LightData {
        Vector4 Position;
        Vector3 Direction;
        Vector3 Color;
        Vector3 Shape;
    };

    GlRendererSettings m_settings;
    GlLitPrograms m_litPrograms;
    GLuint m_whiteTexture = 0;
    GLuint m_atlasTexture = 0;
    const Font* m_font = nullptr;
    std::unordered_map<const Texture*, std::unique_ptr<GpuTexture>> m_textures;
    std::vector<LightData> m_lights;
    std::vector<eLightType> m_lightKinds;  // of m_lights, in their order
    std::vector<eLightType> m_warmKinds;   // the world's enabled lights, shown or not
    std::vector<eLightType> m_warmedKinds;  // the lights every program is warm for
    GLuint m_warmVao = 0;                  // no arrays: every attribute reads its constant
    GLuint m_warmTexture = 0;              // a mipmapped picture, as the assets' textures are
    long m_frame = 0;
};

}  // namespace platform
