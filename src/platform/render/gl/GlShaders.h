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
    eCoverage = 1,  // the flat program's: 1 where the font atlas gives the alpha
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

// Meshes, one instance per element: per-pixel light from up to c_maxLights
// directional, point and spot lights on top of a flat ambient term. A mesh
// without normals (normal (0, 0, 0)) is drawn unlit.
constexpr const char* c_litVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in mat4 a_model;
layout(location = 8) in mat3 a_normalMatrix;
layout(location = 11) in vec4 a_tint;
layout(location = 12) in vec4 a_emission;
uniform mat4 u_viewProjection;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_emission;
void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = a_normalMatrix * a_normal;
    v_uv = a_uv;
    v_color = a_color * a_tint;
    v_emission = a_emission;
    gl_Position = u_viewProjection * world;
}
)";

constexpr const char* c_litFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_emission;
uniform sampler2D u_texture;
uniform vec3 u_cameraPosition;
uniform vec3 u_ambient;
uniform int u_lightCount;
uniform vec4 u_lightPosition[8];   // xyz position, w type (0 directional, 1 point, 2 spot)
uniform vec3 u_lightDirection[8];  // where the light shines
uniform vec3 u_lightColor[8];      // colour times intensity
uniform vec3 u_lightShape[8];      // range, cosine of the cone's edge, cosine where the fade ends
out vec4 o_color;
void main() {
    vec4 base = v_color * texture(u_texture, v_uv);
    vec3 n = v_normal;
    if (dot(n, n) < 1e-8) {
        o_color = vec4(base.rgb + v_emission.rgb, base.a);
        return;
    }
    n = normalize(n);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(u_cameraPosition - v_world);
    vec3 diffuse = u_ambient;
    vec3 specular = vec3(0.0);
    for (int i = 0; i < u_lightCount; ++i) {
        vec3 toLight;
        float reach = 1.0;
        int type = int(u_lightPosition[i].w + 0.5);
        if (type == 0) {
            toLight = -u_lightDirection[i];
        } else {
            vec3 d = u_lightPosition[i].xyz - v_world;
            float dist = length(d);
            toLight = d / max(dist, 1e-5);
            float x = clamp(dist / max(u_lightShape[i].x, 1e-5), 0.0, 1.0);
            reach = (1.0 - x * x) * (1.0 - x * x);
            if (type == 2) reach *= smoothstep(u_lightShape[i].y, u_lightShape[i].z, dot(-toLight, u_lightDirection[i]));
        }
        float lambert = max(dot(n, toLight), 0.0);
        diffuse += u_lightColor[i] * (lambert * reach);
        if (lambert > 0.0) {
            float highlight = pow(max(dot(n, normalize(toLight + toEye)), 0.0), 32.0);
            specular += u_lightColor[i] * (0.25 * highlight * reach);
        }
    }
    o_color = vec4(base.rgb * diffuse + specular + v_emission.rgb, base.a);
}
)";

// The same light worked out per vertex, for materials that ask for it (many
// small flat-faced meshes, where per-pixel light costs the most fragments for
// the least difference): one lighting pass per corner instead of per pixel.
// Meshes drawn with it are single-sided (back faces are culled).
constexpr const char* c_vertexLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in mat4 a_model;
layout(location = 8) in mat3 a_normalMatrix;
layout(location = 11) in vec4 a_tint;
layout(location = 12) in vec4 a_emission;
uniform mat4 u_viewProjection;
uniform vec3 u_cameraPosition;
uniform vec3 u_ambient;
uniform int u_lightCount;
uniform vec4 u_lightPosition[8];
uniform vec3 u_lightDirection[8];
uniform vec3 u_lightColor[8];
uniform vec3 u_lightShape[8];
out vec2 v_uv;
out vec4 v_color;
out vec3 v_diffuse;
out vec3 v_added;  // specular plus emission
void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    v_uv = a_uv;
    v_color = a_color * a_tint;
    gl_Position = u_viewProjection * world;
    vec3 n = a_normalMatrix * a_normal;
    if (dot(n, n) < 1e-8) {
        v_diffuse = vec3(1.0);
        v_added = a_emission.rgb;
        return;
    }
    n = normalize(n);
    vec3 toEye = normalize(u_cameraPosition - world.xyz);
    vec3 diffuse = u_ambient;
    vec3 specular = vec3(0.0);
    for (int i = 0; i < u_lightCount; ++i) {
        vec3 toLight;
        float reach = 1.0;
        int type = int(u_lightPosition[i].w + 0.5);
        if (type == 0) {
            toLight = -u_lightDirection[i];
        } else {
            vec3 d = u_lightPosition[i].xyz - world.xyz;
            float dist = length(d);
            toLight = d / max(dist, 1e-5);
            float x = clamp(dist / max(u_lightShape[i].x, 1e-5), 0.0, 1.0);
            reach = (1.0 - x * x) * (1.0 - x * x);
            if (type == 2) reach *= smoothstep(u_lightShape[i].y, u_lightShape[i].z, dot(-toLight, u_lightDirection[i]));
        }
        float lambert = max(dot(n, toLight), 0.0);
        diffuse += u_lightColor[i] * (lambert * reach);
        if (lambert > 0.0) {
            float highlight = pow(max(dot(n, normalize(toLight + toEye)), 0.0), 32.0);
            specular += u_lightColor[i] * (0.25 * highlight * reach);
        }
    }
    v_diffuse = diffuse;
    v_added = specular + a_emission.rgb;
}
)";

constexpr const char* c_vertexLitFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in vec3 v_diffuse;
in vec3 v_added;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    vec4 base = v_color * texture(u_texture, v_uv);
    o_color = vec4(base.rgb * v_diffuse + v_added, base.a);
}
)";

// Everything drawn from vertices built each frame: UI, world text, sprites,
// trails and lines. Where a vertex's coverage is 1 (text) the alpha comes from
// the font atlas's one channel; elsewhere the colour is tinted by the RGBA
// picture. Both are sampled everywhere (texture lookups want uniform control
// flow for their derivatives) and one is kept.
constexpr const char* c_flatVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in float a_coverage;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;
flat out float v_coverage;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_coverage = a_coverage;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

constexpr const char* c_flatFragment = R"(
in vec2 v_uv;
in vec4 v_color;
flat in float v_coverage;
uniform sampler2D u_texture;
uniform sampler2D u_atlas;
out vec4 o_color;
void main() {
    vec4 picture = texture(u_texture, v_uv);
    float coverage = texture(u_atlas, v_uv).r;
    o_color = v_coverage != 0.0 ? vec4(v_color.rgb, v_color.a * coverage) : v_color * picture;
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
