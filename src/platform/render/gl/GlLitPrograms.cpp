#include "platform/render/gl/GlLitPrograms.h"

#include "platform/core/Log.h"
#include "platform/render/gl/GlShaders.h"

#include <algorithm>

namespace platform {
namespace {

constexpr const char* c_lightUniforms = R"(
uniform vec3 u_cameraPosition;
uniform vec3 u_ambient;
uniform int u_lightCount;
uniform vec4 u_lightPosition[8];   // xyz position, w kind (0 directional, 1 point, 2 spot)
uniform vec3 u_lightDirection[8];  // where the light shines
uniform vec3 u_lightColor[8];      // colour times intensity
uniform vec3 u_lightShape[8];      // range, cosine of the cone's edge, cosine where the fade ends
)";

constexpr const char* c_instanceInputs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in mat4 a_model;
layout(location = 8) in mat3 a_normalMatrix;
layout(location = 11) in vec4 a_tint;
layout(location = 12) in vec4 a_emission;
uniform mat4 u_viewProjection;
)";

// A sphere's square: it faces the camera across the line to the sphere's
// centre, wide enough for every sight line that touches the sphere (the cone
// of those lines cuts a plane across the line at distance a in a circle of
// radius a·r/√(d²−r²), d the centre's distance). It sits at the centre's
// distance, or nearer where part of it would lie past the far plane (or
// farther where it would cross the near plane), so a sphere reaching into
// view from beyond a clip plane still shows what is inside. The fragment
// shader finds the surface along each pixel's sight line.
constexpr const char* c_sphereVertex = R"(
layout(location = 0) in vec2 a_corner;  // the locations of shaders::eSphereAttribute and eAttribute
layout(location = 1) in vec4 a_sphere;  // centre, radius
layout(location = 2) in vec4 a_turn;    // the object's rotation, a quaternion
layout(location = 3) in vec4 a_color;   // the material's colour times its tint
layout(location = 12) in vec4 a_emission;
uniform mat4 u_viewProjection;
uniform vec3 u_cameraPosition;
uniform vec3 u_cameraUp;
uniform vec3 u_cameraForward;
uniform vec2 u_clipRange;  // the near and far planes' distances
out vec3 v_world;
flat out vec4 v_sphere;
flat out vec4 v_turn;
flat out vec4 v_color;
flat out vec4 v_emission;
void main() {
    vec3 toCenter = a_sphere.xyz - u_cameraPosition;
    float d = length(toCenter);
    vec3 forward = toCenter / d;
    vec3 right = normalize(cross(u_cameraUp, forward));
    vec3 up = cross(forward, right);
    float r = a_sphere.w;
    float widening = r / sqrt(max(d * d - r * r, 1e-12));
    // The square's nearest and farthest depths along the view, per unit of its distance.
    float across = widening * (abs(dot(right, u_cameraForward)) + abs(dot(up, u_cameraForward)));
    float along = dot(forward, u_cameraForward);
    float at = min(d, u_clipRange.y * 0.999 / max(along + across, 1e-6));
    if (along - across > 0.0) at = max(at, u_clipRange.x * 1.001 / (along - across));
    v_world = u_cameraPosition + at * (forward + (a_corner.x * right + a_corner.y * up) * widening);
    v_sphere = a_sphere;
    v_turn = a_turn;
    v_color = a_color;
    v_emission = a_emission;
    gl_Position = u_viewProjection * vec4(v_world, 1.0);
}
)";

// The nearest point of the sphere on the pixel's sight line, or no pixel; the
// gap between the line and the centre is measured directly (not as the
// difference of two large squares), so the outline stays sharp far away.
constexpr const char* c_sphereSurface = R"(in vec3 v_world;
flat in vec4 v_sphere;
flat in vec4 v_turn;
flat in vec4 v_color;
flat in vec4 v_emission;
uniform mat4 u_viewProjection;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    vec3 ray = normalize(v_world - u_cameraPosition);
    vec3 fromCenter = u_cameraPosition - v_sphere.xyz;
    float along = dot(fromCenter, ray);
    vec3 gap = fromCenter - along * ray;
    float inside = v_sphere.w * v_sphere.w - dot(gap, gap);
    if (inside < 0.0) discard;
    vec3 p = u_cameraPosition + ray * (-along - sqrt(inside));
    vec4 clip = u_viewProjection * vec4(p, 1.0);
    // Clipped where a mesh would be: a depth outside the planes is not clamped onto them.
    float depth = clip.z / clip.w;
    if (depth < -1.0 || depth > 1.0) discard;
    gl_FragDepth = depth * 0.5 + 0.5;
    vec3 n = (p - v_sphere.xyz) / v_sphere.w;
    // The texture lies on the sphere as on Primitives::Sphere, turned with the
    // object: u round its axis from +z towards +x, v from its bottom to its top.
    // One level of the picture: where u wraps round, a level chosen from the
    // screen's steps would blur a seam down the sphere.
    vec3 axis = -v_turn.xyz;
    vec3 local = n + 2.0 * cross(axis, cross(axis, n) + v_turn.w * n);
    vec2 uv = vec2(fract(atan(local.x, local.z) * 0.15915494 + 1.0),
                   1.0 - acos(clamp(local.y, -1.0, 1.0)) * 0.31830989);
    vec4 base = v_color * textureLod(u_texture, uv, 0.0);
    vec3 toEye = -ray;
    vec3 diffuse = u_ambient;
    vec3 specular = vec3(0.0);
)";

// A ring's hull (GlRenderer's RingHull), drawn from the inside (its far
// faces), so a camera within it still gets pixels. Only the sight lines
// through the corners matter, so a corner past a clip plane slides along its
// own onto the near side of it, and the corner of the ring's own space on the
// same sight line goes with it.
constexpr const char* c_ringVertex = R"(
layout(location = 0) in vec4 a_corner;  // the locations of shaders::eRingAttribute and eAttribute
layout(location = 1) in vec3 a_shape;   // the radius to the tube's middle, the tube's radius, 1 or -1
layout(location = 2) in vec3 a_eye;     // the camera in the ring's space
layout(location = 4) in mat4 a_model;
layout(location = 8) in mat3 a_normalMatrix;
layout(location = 11) in vec4 a_tint;   // the material's colour times its tint
layout(location = 12) in vec4 a_emission;
uniform mat4 u_viewProjection;
uniform vec3 u_cameraPosition;
uniform vec3 u_cameraForward;
uniform vec2 u_clipRange;  // the near and far planes' distances
out vec3 v_local;
out vec3 v_world;
flat out vec3 v_eye;
flat out vec2 v_shape;
flat out vec3 v_normal0;
flat out vec3 v_normal1;
flat out vec3 v_normal2;
flat out vec4 v_color;
flat out vec4 v_emission;
void main() {
    // The outer wall's sides touch the circle round the tube, the inner wall's corners the one inside it.
    float across = a_corner.w > 0.5 ? (a_shape.x + a_shape.y) / cos(3.14159265 / 8.0) : a_shape.x - a_shape.y;
    // A mirroring placement turns the hull's faces inside out; mirrored along x as well, they are the right way round.
    vec3 local = a_corner.xyz * vec3(across * a_shape.z, a_shape.y, across);
    vec3 toCorner = (a_model * vec4(local, 1.0)).xyz - u_cameraPosition;
    float depth = dot(toCorner, u_cameraForward);
    float slide = depth > 0.0 ? clamp(depth, u_clipRange.x * 1.001, u_clipRange.y * 0.999) / depth : 1.0;
    v_world = u_cameraPosition + slide * toCorner;
    v_local = a_eye + slide * (local - a_eye);
    v_eye = a_eye;
    v_shape = a_shape.xy;
    v_normal0 = a_normalMatrix[0];
    v_normal1 = a_normalMatrix[1];
    v_normal2 = a_normalMatrix[2];
    v_color = a_tint;
    v_emission = a_emission;
    gl_Position = u_viewProjection * vec4(v_world, 1.0);
}
)";

// Where the pixel's sight line first meets the ring, in the ring's space
// (radius R to the tube's middle, tube r, around y). From the line's point
// `a` nearest the centre, along the unit `ray`, the points a + u·ray on the
// surface solve (|a + u·ray|² + R² − r²)² = 4R²·((a + u·ray)x² + (a + u·ray)z²),
// a quartic u⁴ + p·u² + q·u + k (qp, qq, qk) with no cubic term (a is across the ray) and
// terms of the ring's size. Ferrari's method: (u² + m)² = (2m − p)·u² − q·u +
// m² − k is a square on the right for the largest root m of the resolvent
// cubic, which leaves two quadratics. Two steps of Newton's method on the
// quartic take the nearest root to the float's precision.
constexpr const char* c_ringSurface = R"(in vec3 v_local;
in vec3 v_world;
flat in vec3 v_eye;
flat in vec2 v_shape;
flat in vec3 v_normal0;
flat in vec3 v_normal1;
flat in vec3 v_normal2;
flat in vec4 v_color;
flat in vec4 v_emission;
uniform mat4 u_viewProjection;
out vec4 o_color;
void main() {
    vec3 ray = v_local - v_eye;
    float reach = length(ray);  // from the camera to the hull, in the ring's units
    ray /= reach;
    float R = v_shape.x, r = v_shape.y;
    float nearest = -dot(v_eye, ray);
    vec3 a = v_eye + nearest * ray;
    float aa = dot(a, a);
    if (aa > (R + r) * (R + r)) discard;
    float behind = -nearest;  // roots before it lie behind the camera
    float C = aa + R * R - r * r;
    float R4 = 4.0 * R * R;
    float qp = 2.0 * C - R4 * (ray.x * ray.x + ray.z * ray.z);
    float qq = -2.0 * R4 * (a.x * ray.x + a.z * ray.z);
    float qk = C * C - R4 * (a.x * a.x + a.z * a.z);
    // The resolvent m³ + c2·m² + c1·m + c0, its largest root through z³ + P·z + Q.
    float c2 = -0.5 * qp, c1 = -qk, c0 = 0.5 * qp * qk - 0.125 * qq * qq;
    float P = c1 - c2 * c2 / 3.0;
    float Q = c2 * (2.0 * c2 * c2 - 9.0 * c1) / 27.0 + c0;
    float D = 0.25 * Q * Q + P * P * P / 27.0;
    float z;
    if (D < 0.0) {
        float rho = sqrt(-P / 3.0);
        z = 2.0 * rho * cos(acos(clamp(-Q / (2.0 * rho * rho * rho), -1.0, 1.0)) / 3.0);
    } else {
        // Cardano's u + v with uv = −P/3, u the larger cube root (so nothing cancels).
        float u3 = -0.5 * Q - (Q < 0.0 ? -1.0 : 1.0) * sqrt(D);
        float cube = sign(u3) * pow(abs(u3), 1.0 / 3.0);
        z = cube == 0.0 ? 0.0 : cube - P / (3.0 * cube);
    }
    float m = z - c2 / 3.0;
    float s = sqrt(max(2.0 * m - qp, 0.0));
    // q / 2s, which is ±√(m² − k): the root form holds when s (and q with it) vanishes.
    float h = s > 1e-4 * (R + r) ? qq / (2.0 * s) : sign(qq) * sqrt(max(m * m - qk, 0.0));
    float u = 1e30;
    float e1 = s * s - 4.0 * (m + h);
    if (e1 >= 0.0) {
        float w = sqrt(e1);
        if (0.5 * (s - w) > behind) u = 0.5 * (s - w);
        else if (0.5 * (s + w) > behind) u = 0.5 * (s + w);
    }
    float e2 = s * s - 4.0 * (m - h);
    if (e2 >= 0.0) {
        float w = sqrt(e2);
        if (0.5 * (-s - w) > behind) u = min(u, 0.5 * (-s - w));
        else if (0.5 * (-s + w) > behind) u = min(u, 0.5 * (-s + w));
    }
    if (u > 1e29) discard;
    for (int i = 0; i < 2; ++i) {
        float f = ((u * u + qp) * u + qq) * u + qk;
        float slope = (4.0 * u * u + 2.0 * qp) * u + qq;
        float step = f / slope;
        if (abs(step) < r) u -= step;
    }
    vec3 hit = a + u * ray;
    vec3 outward = hit - R * normalize(vec3(hit.x, 0.0, hit.z));
    // The line leaves the tube here: the camera is inside it, where a mesh's culled back faces show nothing.
    if (dot(outward, ray) > 0.0) discard;
    vec3 p = u_cameraPosition + ((nearest + u) / reach) * (v_world - u_cameraPosition);
    vec4 clip = u_viewProjection * vec4(p, 1.0);
    float depth = clip.z / clip.w;
    if (depth < -1.0 || depth > 1.0) discard;
    gl_FragDepth = depth * 0.5 + 0.5;
    vec3 n = normalize(mat3(v_normal0, v_normal1, v_normal2) * outward);
    vec3 toEye = normalize(u_cameraPosition - p);
    vec3 diffuse = u_ambient;
    vec3 specular = vec3(0.0);
)";

// Where a point light or a spot reaches p: toLight and the fall-off `reach`.
constexpr const char* c_towardsPlace = R"(
            vec3 d = u_lightPosition[#].xyz - p;
            float dist = length(d);
            toLight = d / max(dist, 1e-5);
            float x = clamp(dist / max(u_lightShape[#].x, 1e-5), 0.0, 1.0);
            reach = (1.0 - x * x) * (1.0 - x * x);
)";
constexpr const char* c_cone =
    "reach *= smoothstep(u_lightShape[#].y, u_lightShape[#].z, dot(-toLight, u_lightDirection[#]));\n";

// What a light adds to `diffuse` and `specular` at p, with normal n, seen along toEye.
constexpr const char* c_lightShare = R"(
        float lambert = max(dot(n, toLight), 0.0);
        diffuse += u_lightColor[#] * (lambert * reach);
        if (lambert > 0.0) {
            // The 32nd power by five squarings: a software rasterizer's pow is a
            // logarithm and an exponential, several times the cost per pixel.
            float highlight = max(dot(n, normalize(toLight + toEye)), 0.0);
            highlight *= highlight;
            highlight *= highlight;
            highlight *= highlight;
            highlight *= highlight;
            highlight *= highlight;
            specular += u_lightColor[#] * (0.25 * highlight * reach);
        }
)";

// Text with every # replaced by `index`.
std::string WithIndex(std::string_view text, std::string_view index) {
    std::string out;
    out.reserve(text.size() + 64);
    for (char c : text) {
        if (c == '#')
            out += index;
        else
            out += c;
    }
    return out;
}

// One light's term: its kind fixed when known, else read from its uniform (the general loop).
std::string LightTerm(std::string_view index, const eLightType* kind) {
    std::string out = "    {\n        vec3 toLight;\n        float reach = 1.0;\n";
    if (!kind) {
        out += WithIndex(
            "        int type = int(u_lightPosition[#].w + 0.5);\n"
            "        if (type == 0) {\n"
            "            toLight = -u_lightDirection[#];\n"
            "        } else {",
            index);
        out +=
            WithIndex(c_towardsPlace, index) + "            if (type == 2) " + WithIndex(c_cone, index) + "        }";
    } else if (*kind == eLightType::Directional) {
        out += WithIndex("        toLight = -u_lightDirection[#];", index);
    } else {
        out += "        {" + WithIndex(c_towardsPlace, index);
        if (*kind == eLightType::Spot) out += "            " + WithIndex(c_cone, index);
        out += "        }";
    }
    out += WithIndex(c_lightShare, index) + "    }\n";
    return out;
}

// Adds every light's share to `diffuse` and `specular`, declared by the caller.
std::string LightTerms(bool general, std::span<const eLightType> lights) {
    if (general) return "    for (int i = 0; i < u_lightCount; ++i)\n" + LightTerm("i", nullptr);
    std::string out;
    const std::size_t count = std::min<std::size_t>(lights.size(), shaders::c_maxLights);
    for (std::size_t i = 0; i < count; ++i) out += LightTerm(std::to_string(i), &lights[i]);
    return out;
}

// The general programs draw every variant: textured (the white texel stands in
// for a missing picture) and coloured per vertex (a constant attribute stands in).
GlLitVariant Drawn(const GlLitVariant& variant, bool general) {
    if (variant.Sphere) return GlLitVariant{false, false, false, true};
    if (variant.Ring) return GlLitVariant{false, false, false, false, true};
    return general ? GlLitVariant{variant.PerVertex, true, true} : variant;
}

// Per corner on an untextured mesh without vertex colours, the light is finished in the vertex shader.
bool Folded(const GlLitVariant& v) { return v.PerVertex && !v.Textured && !v.VertexColors; }

// The varyings between the two shaders, `io` "out" or "in". The colour is the
// same over an instance unless the mesh has colours per vertex.
std::string Varyings(const GlLitVariant& v, const char* io) {
    const std::string colour = std::string(v.VertexColors ? "" : "flat ") + io + " vec4 v_color;\n";
    const std::string uv = v.Textured ? std::string(io) + " vec2 v_uv;\n" : "";
    if (Folded(v)) return std::string(io) + " vec4 v_lit;\n";
    if (v.PerVertex)
        return uv + colour + io + " vec3 v_diffuse;\n" + io + " vec3 v_added;  // specular plus emission\n";
    return std::string(io) + " vec3 v_world;\n" + io + " vec3 v_normal;\n" + uv + colour + "flat " + io +
           " vec4 v_emission;\n";
}

// Packs a program's choices into one key: two bits a light, after its count and the three flags.
std::uint32_t KeyOf(const GlLitVariant& v, std::span<const eLightType> lights) {
    const std::size_t count = std::min<std::size_t>(lights.size(), shaders::c_maxLights);
    if (v.Sphere) return KeyOf(GlLitVariant{false, false, false, false}, lights) | 1u << 31;
    if (v.Ring) return KeyOf(GlLitVariant{false, false, false, false}, lights) | 1u << 30;
    std::uint32_t key = (v.PerVertex ? 1u : 0u) | (v.Textured ? 2u : 0u) | (v.VertexColors ? 4u : 0u) |
                        static_cast<std::uint32_t>(count) << 3;
    for (std::size_t i = 0; i < count; ++i) key |= static_cast<std::uint32_t>(lights[i]) << (7 + 2 * i);
    return key;
}

}  // namespace

std::string GlLitPrograms::VertexSource(const GlLitVariant& variant, bool general, std::span<const eLightType> lights) {
    const GlLitVariant v = Drawn(variant, general);
    if (v.Sphere) return c_sphereVertex;
    if (v.Ring) return c_ringVertex;
    std::string out = c_instanceInputs;
    if (!v.PerVertex) {
        out += Varyings(v, "out");
        out += R"(void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = a_normalMatrix * a_normal;
)";
        if (v.Textured) out += "    v_uv = a_uv;\n";
        out += R"(    v_color = a_color * a_tint;
    v_emission = a_emission;
    gl_Position = u_viewProjection * world;
}
)";
        return out;
    }
    // A mesh without normals (normal (0, 0, 0)) is drawn unlit.
    const bool folded = Folded(v);
    out += c_lightUniforms;
    out += Varyings(v, "out");
    out += R"(void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    vec4 color = a_color * a_tint;
    gl_Position = u_viewProjection * world;
)";
    if (!folded) out += std::string(v.Textured ? "    v_uv = a_uv;\n" : "") + "    v_color = color;\n";
    out += R"(    vec3 n = a_normalMatrix * a_normal;
    if (dot(n, n) < 1e-8) {
)";
    out += folded ? "        v_lit = vec4(color.rgb + a_emission.rgb, color.a);\n"
                  : "        v_diffuse = vec3(1.0);\n        v_added = a_emission.rgb;\n";
    out += R"(        return;
    }
    n = normalize(n);
    vec3 p = world.xyz;
    vec3 toEye = normalize(u_cameraPosition - p);
    vec3 diffuse = u_ambient;
    vec3 specular = vec3(0.0);
)";
    out += LightTerms(general, lights);
    out += folded ? "    v_lit = vec4(color.rgb * diffuse + (specular + a_emission.rgb), color.a);\n}\n"
                  : "    v_diffuse = diffuse;\n    v_added = specular + a_emission.rgb;\n}\n";
    return out;
}

std::string GlLitPrograms::FragmentSource(const GlLitVariant& variant, bool general,
                                          std::span<const eLightType> lights) {
    const GlLitVariant v = Drawn(variant, general);
    if (v.Sphere || v.Ring)
        return std::string(c_lightUniforms) + (v.Sphere ? c_sphereSurface : c_ringSurface) +
               LightTerms(general, lights) +
               (v.Sphere ? "    o_color = vec4(base.rgb * diffuse + specular + v_emission.rgb, base.a);\n}\n"
                         : "    o_color = vec4(v_color.rgb * diffuse + specular + v_emission.rgb, v_color.a);\n}\n");
    std::string out = Varyings(v, "in") + "out vec4 o_color;\n";
    if (Folded(v)) return out + "void main() { o_color = v_lit; }\n";
    // The white texel multiplies by exactly one, so leaving it out changes no pixel.
    if (v.Textured) out = "uniform sampler2D u_texture;\n" + out;
    out += "void main() {\n";
    out += v.Textured ? "    vec4 base = v_color * texture(u_texture, v_uv);\n" : "    vec4 base = v_color;\n";
    if (v.PerVertex) return out + "    o_color = vec4(base.rgb * v_diffuse + v_added, base.a);\n}\n";
    out = c_lightUniforms + out;
    out += R"(    vec3 n = v_normal;
    if (dot(n, n) < 1e-8) {
        o_color = vec4(base.rgb + v_emission.rgb, base.a);
        return;
    }
    n = normalize(n);
    if (!gl_FrontFacing) n = -n;
    vec3 p = v_world;
    vec3 toEye = normalize(u_cameraPosition - p);
    vec3 diffuse = u_ambient;
    vec3 specular = vec3(0.0);
)";
    out += LightTerms(general, lights);
    out += "    o_color = vec4(base.rgb * diffuse + specular + v_emission.rgb, base.a);\n}\n";
    return out;
}

bool GlLitPrograms::BuildInto(GlLitProgram& program, const GlLitVariant& variant, bool general,
                              std::span<const eLightType> lights, std::string& error) {
    const std::string vertex = VertexSource(variant, general, lights);
    const std::string fragment = FragmentSource(variant, general, lights);
    if (!program.Program.Build(vertex.c_str(), fragment.c_str(), error)) return false;
    const GlProgram& p = program.Program;
    program.ViewProjection = p.Uniform("u_viewProjection");
    program.CameraPosition = p.Uniform("u_cameraPosition");
    program.CameraUp = p.Uniform("u_cameraUp");
    program.ClipRange = p.Uniform("u_clipRange");
    program.CameraForward = p.Uniform("u_cameraForward");
    program.Ambient = p.Uniform("u_ambient");
    program.LightCount = p.Uniform("u_lightCount");
    program.LightPosition = p.Uniform("u_lightPosition");
    program.LightDirection = p.Uniform("u_lightDirection");
    program.LightColor = p.Uniform("u_lightColor");
    program.LightShape = p.Uniform("u_lightShape");
    // The sampler keeps texture unit 0 for the program's whole life.
    if (const GLint sampler = p.Uniform("u_texture"); sampler >= 0) {
        glUseProgram(p.Id());
        glUniform1i(sampler, 0);
        glUseProgram(0);
    }
    return true;
}

bool GlLitPrograms::Build(bool writeOut, std::string& error) {
    m_writeOut = writeOut;
    m_written.clear();
    const GlLitVariant generals[4] = {
        {false, true, true}, {true, true, true}, {false, false, false, true}, {false, false, false, false, true}};
    for (int i = 0; i < 4; ++i) {
        m_general[i] = std::make_unique<GlLitProgram>();
        if (!BuildInto(*m_general[i], generals[i], true, {}, error)) return false;
    }
    return true;
}

GlLitProgram& GlLitPrograms::For(const GlLitVariant& variant, std::span<const eLightType> lights) {
    GlLitProgram& general = *m_general[variant.Sphere ? 2 : variant.Ring ? 3 : variant.PerVertex ? 1 : 0];
    if (!m_writeOut) return general;
    auto [slot, added] = m_written.try_emplace(KeyOf(variant, lights));
    if (added) {
        auto program = std::make_unique<GlLitProgram>();
        std::string error;
        if (BuildInto(*program, variant, false, lights, error))
            slot->second = std::move(program);
        else
            Log::Error(
                "GlRenderer: a lit program for this scene's lights did not build, the general one "
                "draws instead: " +
                error);
    }
    return slot->second ? *slot->second : general;
}

}  // namespace platform
