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

// Everything drawn from vertices built each frame: UI, world text, sprites,
// trails and lines. With u_coverage the texture is the font atlas, whose one
// channel is the alpha; otherwise it is an RGBA image.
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

constexpr const char* c_flatFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_coverage;
out vec4 o_color;
void main() {
    vec4 texel = texture(u_texture, v_uv);
    o_color = u_coverage != 0 ? vec4(v_color.rgb, v_color.a * texel.r) : v_color * texel;
    if (o_color.a <= 0.002) discard;
}
)";

}  // namespace platform::shaders
