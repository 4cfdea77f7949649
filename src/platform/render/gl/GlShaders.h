#pragma once
// The engine's shaders. Attribute locations are fixed here and used by the
// vertex layouts in GlRenderer.
namespace platform::shaders {

constexpr int c_maxLights = 8;

enum eAttribute : unsigned {
    ePosition = 0,
    eNormal = 1,
    eUv = 2,
    eColor = 3,
    eModel = 4,         // 4 columns: 4..7
    eNormalMatrix = 8,  // 3 columns: 8..10
    eTint = 11,
    eEmission = 12,
};

// The particle program's own layout: a corner of the unit quad per vertex,
// the rest per instance (one instance per particle).
enum eParticleAttribute : unsigned {
    eParticleCorner = 0,
    eParticleCenter = 1,
    eParticleRight = 2,  // half the billboard's edge along its right, in world units
    eParticleUp = 3,
    eParticleColor = 4,
};

// Spheres (GlLitPrograms' sphere programs): a corner of the unit square per
// vertex; per instance the centre and radius, the rotation, and the colour
// and emission at the lit layout's places.
enum eSphereAttribute : unsigned {
    eSphereCorner = 0,
    eSphereCenter = 1,  // xyz the centre, w the radius
    eSphereTurn = 2,    // the object's rotation as a quaternion (x, y, z, w): where its texture faces
};

// Rings (GlLitPrograms' ring programs): a corner of the hull around the ring
// per vertex (a direction in x-z, y -1 or 1, w 1 on its outer wall and 0 on
// its inner one: GlSphereRingPass's RingHull); per instance the ring's size, where
// the camera is in the ring's own space, and the placing, the normals' matrix,
// the tint and the emission at the lit layout's places.
enum eRingAttribute : unsigned {
    eRingCorner = 0,
    eRingShape = 1,  // x the radius to the tube's middle, y the tube's radius, z -1 where the placing mirrors
    eRingEye = 2,
};

// Meshes, one instance per element, are lit by the programs GlLitPrograms
// writes out for the frame's lights, with the attribute locations above.

// Everything drawn from vertices built each frame: UI, world text, sprites,
// trails and lines. One vertex shader, and a fragment shader for each kind of
// piece, so a fragment reads only the texture it shows: text takes its alpha
// from the font atlas's one channel, a picture tints the colour by its RGBA,
// and a plain piece (no picture: panels, bars, trails) is its colour alone,
// which is what the colour times the white texel was.
constexpr const char* c_flatVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

constexpr const char* c_flatTextFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_atlas;
out vec4 o_color;
void main() {
    o_color = vec4(v_color.rgb, v_color.a * texture(u_atlas, v_uv).r);
    if (o_color.a <= 0.002) discard;
}
)";

constexpr const char* c_flatPictureFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    o_color = v_color * texture(u_texture, v_uv);
    if (o_color.a <= 0.002) discard;
}
)";

constexpr const char* c_flatPlainFragment = R"(
in vec4 v_color;
out vec4 o_color;
void main() {
    o_color = v_color;
    if (o_color.a <= 0.002) discard;
}
)";

// Particles as billboards: the renderer has already placed each one in the
// world and turned it, so the shader only spans the quad between its axes.
// With u_spot the picture is a round spot worked out per pixel (exact at any
// size, and no texture to fetch): opaque over the inner third of its radius,
// fading smoothly to nothing at the rim, so a particle's centre shows its
// colour exactly.
constexpr const char* c_particleVertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec3 a_center;
layout(location = 2) in vec3 a_right;
layout(location = 3) in vec3 a_up;
layout(location = 4) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_corner;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_corner = a_corner;
    // Texture rows run from the top down, so the quad's top edge reads v = 0.
    v_uv = vec2(a_corner.x * 0.5 + 0.5, 0.5 - a_corner.y * 0.5);
    v_color = a_color;
    gl_Position = u_viewProjection * vec4(a_center + a_corner.x * a_right + a_corner.y * a_up, 1.0);
}
)";

constexpr const char* c_particleFragment = R"(
in vec2 v_corner;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_spot;
out vec4 o_color;
void main() {
    if (u_spot != 0) {
        float t = clamp((length(v_corner) - 0.35) / 0.65, 0.0, 1.0);
        o_color = vec4(v_color.rgb, v_color.a * (1.0 - t * t * (3.0 - 2.0 * t)));
    } else {
        o_color = v_color * texture(u_texture, v_uv);
    }
    if (o_color.a <= 0.002) discard;
}
)";

}  // namespace platform::shaders
