#pragma once
// The programs that light meshes, one for each way a batch is drawn: light per
// pixel or per corner, with or without a texture, with or without colours per
// vertex, and the kinds of the frame's lights in the order their uniforms are
// set; and the programs that draw spheres as camera-facing squares and rings
// inside hulls around them, lit per pixel (SphereRenderer, RingRenderer), with
// the same light terms. Each has the light loop written out for exactly those
// lights, every light's kind fixed, so a fragment pays only for the light it
// gets: a software rasterizer (and many small GPUs) runs both sides of a
// branch and every turn of a loop whose bounds come from uniforms, and an
// untextured mesh samples no white texel.
//
// What stays the same over an instance (its tint and emission, and its colour
// when the mesh has none per vertex) is passed flat, not interpolated; light
// worked out per corner on an untextured mesh without colours per vertex
// reaches the fragment as one finished colour, since the colour it multiplies
// is the same over the triangle. Every product and sum is the general loop's,
// term for term, so a pixel differs at most by rounding.
//
// The general programs (any lights, their count and kinds read from uniforms)
// are built first and stand in for a written-out program that fails to build.
// Written-out programs are built the first time a frame asks for one (or
// ahead of it, while a menu shows: GlResources::WarmSome), then kept for the
// renderer's life: a scene has few light set-ups.
#include "platform/render/Light.h"
#include "platform/render/gl/GlProgram.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

namespace platform {

struct GlLitProgram {
    GlProgram Program;
    // Uniform locations, looked up once after linking (-1 where the program has no use for one).
    GLint ViewProjection = -1, CameraPosition = -1, CameraUp = -1, ClipRange = -1, CameraForward = -1, Ambient = -1,
          LightCount = -1, LightPosition = -1, LightDirection = -1, LightColor = -1, LightShape = -1;
    long FrameSet = -1;  // the renderer's frame whose camera and lights were last set
    bool Warmed = false;  // drawn once ahead of need (GlResources::WarmSome)
};

// How a batch is drawn, as far as its program is concerned.
struct GlLitVariant {
    bool PerVertex = false;    // light worked out per corner (the material asks for it)
    bool Textured = true;      // the material has a picture
    bool VertexColors = true;  // the mesh has a colour per vertex
    // Spheres (the other flags do not apply): per instance a centre and radius,
    // a colour and an emission; per vertex a corner of the square.
    bool Sphere = false;
    // Rings (the other flags do not apply): per instance the ring's size, the
    // camera in its space, a colour, its placing, the normals' matrix and an
    // emission; per vertex a corner of its box.
    bool Ring = false;
};

class GlLitPrograms {
public:
    // False with the compiler's message when a general program does not build.
    // Without `writeOut` every batch is drawn by the general programs.
    bool Build(bool writeOut, std::string& error);

    // Lights: at most shaders::c_maxLights kinds (more are ignored, as the shaders have room for no more).
    GlLitProgram& For(const GlLitVariant& variant, std::span<const eLightType> lights);

    // The GLSL of a program (without the version line GlProgram adds): with
    // `lights` written out, or the general loop when `general` is set.
    static std::string VertexSource(const GlLitVariant& variant, bool general, std::span<const eLightType> lights);
    static std::string FragmentSource(const GlLitVariant& variant, bool general, std::span<const eLightType> lights);

private:
    static bool BuildInto(GlLitProgram& program, const GlLitVariant& variant, bool general,
                          std::span<const eLightType> lights, std::string& error);

    bool m_writeOut = true;
    std::unique_ptr<GlLitProgram> m_general[4];  // per pixel, per vertex (textured, coloured); spheres; rings
    std::unordered_map<std::uint32_t, std::unique_ptr<GlLitProgram>> m_written;  // nullptr: failed, use the general
};

}  // namespace platform
