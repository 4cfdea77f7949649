/*
 * Gathers vertices and indices in the shared lists and turns them into a mesh. Geometry arrives in
 * two ways: AddPoint and AddVertex append single vertices that a later index-only AddTriangle or
 * AddQuad joins up, while the overloads taking corner points append vertices and indices in one
 * call. Those overloads fill in default colours or texture coordinates and end in one full
 * triangle or quad form. BuildMesh hands the lists to a new mesh without clearing them, so
 * StartNewMesh must come before the next unrelated mesh.
 */
#include "mesh/MeshGenerator.h"

#include "mesh/MeshMath.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>

namespace kelno {
namespace {

using platform::Color32;
using platform::Vector2;
using platform::Vector3;

constexpr Color32 c_white{255, 255, 255, 255};

// Default texture coordinates of a quad, corner 1 to 4; they also name its sides.
const Vector2 c_quadUv1{0.0f, 0.0f};
const Vector2 c_quadUv2{0.0f, 1.0f};
const Vector2 c_quadUv3{1.0f, 1.0f};
const Vector2 c_quadUv4{1.0f, 0.0f};
const Vector2 c_triangleUv{0.0f, 0.0f};

// Truncates rather than rounds: 0.5 becomes 127.5 and then 127, and only a channel of 1 or more
// reaches 255.
std::uint8_t TruncatedByte(float channel) {
    if (!(channel > 0.0f)) return 0;  // also NaN, which no cast may see
    return static_cast<std::uint8_t>(std::min(channel, 1.0f) * 255.0f);
}

// 16-bit indices serve up to this many vertices.
constexpr std::size_t c_maxVertices16 = 65534;

}  // namespace

Color32 MeshGenerator::ConvertColor(const Color& color) {
    return {TruncatedByte(color.r), TruncatedByte(color.g), TruncatedByte(color.b), TruncatedByte(color.a)};
}

// All five lists must be emptied together, because the stored indices are positions in the vertex
// list and the other lists run parallel to it.
void MeshGenerator::StartNewMesh() {
    s_verts.clear();
    s_uvs.clear();
    s_triangles.clear();
    s_colors.clear();
    s_normals.clear();
}

std::shared_ptr<platform::Mesh> MeshGenerator::BuildMesh() {
    auto mesh = std::make_shared<platform::Mesh>();
    // 65534 vertices keep the mesh's default index format and 65535 switch to 32-bit. The choice
    // is made before any index is handed over.
    if (s_verts.size() > c_maxVertices16) mesh->SetIndexFormat(platform::eIndexFormat::UInt32);
    // Vertex data first: the indices are checked against it.
    mesh->SetVertices(s_verts);
    mesh->SetUv(s_uvs);
    mesh->SetColors32(s_colors);
    mesh->SetNormals(s_normals);
    mesh->SetTriangles(s_triangles);
    return mesh;
}

platform::SceneObject& MeshGenerator::BuildGameObject(platform::Scene& scene, std::shared_ptr<platform::Material> mat,
                                                      bool recalculate, std::string name) {
    // Built before the object is created, so an exception here leaves no half-finished object in
    // the scene.
    std::shared_ptr<platform::Mesh> mesh = BuildMesh();
    // Recalculating replaces any normals the caller supplied. Tangents come last because they
    // depend on the normals.
    if (recalculate) {
        mesh->RecalculateBounds();
        mesh->RecalculateNormals();
        mesh->RecalculateTangents();
    }
    platform::SceneObject& object = scene.CreateObject(std::move(name));
    object.AddComponent<platform::MeshFilter>(std::move(mesh));
    object.AddComponent<platform::MeshRenderer>(std::move(mat));
    return object;
}

// The centre of the axis-aligned bounding box, not the average of the vertices: x values 0, 0 and
// 10 give 5, not 3.33.
MeshGenerator::Vector3 MeshGenerator::GetCenterPoint() {
    Vector3 min = s_verts.at(0);
    Vector3 max = min;
    for (std::size_t i = 1; i < s_verts.size(); ++i) {
        min = Components(min, s_verts[i], true);
        max = Components(max, s_verts[i], false);
    }
    return (min + max) / 2.0f;
}

// The centre is taken once, before the loop, since it would shift as vertices move. Only positions
// change; indices and normals hold for the moved mesh as they are.
void MeshGenerator::CenterMesh() {
    const Vector3 center = GetCenterPoint();
    for (Vector3& p : s_verts) p -= center;
}

// Works on each component separately, so the result can differ from both inputs: the minimum of
// (1, 5, 2) and (3, 4, 2) is (1, 4, 2).
MeshGenerator::Vector3 MeshGenerator::Components(const Vector3& v1, const Vector3& v2, bool min) {
    return min ? glm::min(v1, v2) : glm::max(v1, v2);
}

// The distance is not limited to the gap: from x = 0 towards x = 1 with dist 3 ends at x = 3. A
// negative dist moves away from dst, and coinciding points return src.
MeshGenerator::Vector3 MeshGenerator::MoveTowards(const Vector3& src, const Vector3& dst, float dist) {
    return src + NormalizeOrZero(dst - src) * dist;
}

// Appends to every per-vertex list, normals included, but adds no index; the vertex is drawn only
// once a triangle or quad call refers to it.
void MeshGenerator::AddPoint(const Vector3& p, const Vector2& uv, const Color& color, const Vector3& normal) {
    s_verts.push_back(p);
    s_uvs.push_back(uv);
    s_colors.push_back(ConvertColor(color));
    s_normals.push_back(normal);
}

void MeshGenerator::AddVertex(const MeshVertex& v) { AddPoint(v.Position, v.UV, v.Color, v.Normal); }

// Adds indices only. With 5 vertices the front face is 2, 3, 4 and the back face 4, 3, 2; calling
// it once with each flag gives a two-sided triangle on shared vertices.
void MeshGenerator::AddTriangle(bool backFace) {
    const int n = static_cast<int>(s_verts.size());
    if (backFace) {
        s_triangles.insert(s_triangles.end(), {n - 1, n - 2, n - 3});
    } else {
        s_triangles.insert(s_triangles.end(), {n - 3, n - 2, n - 1});
    }
}

// With 4 vertices the front gives 0, 1, 2 and 0, 2, 3, the back 2, 1, 0 and 3, 2, 0. Both split
// along the diagonal 0-2, so the two sides coincide even when the corners are not in one plane.
void MeshGenerator::AddQuad(bool backFace) {
    const int n = static_cast<int>(s_verts.size());
    if (backFace) {
        s_triangles.insert(s_triangles.end(), {n - 2, n - 3, n - 4, n - 1, n - 2, n - 4});
    } else {
        s_triangles.insert(s_triangles.end(), {n - 4, n - 3, n - 2, n - 4, n - 2, n - 1});
    }
}

// The arguments are absolute positions in the vertex list, not offsets from its end, so vertices
// from earlier calls can be reused.
void MeshGenerator::AddQuad(int p1, int p2, int p3, int p4) {
    s_triangles.insert(s_triangles.end(), {p1, p2, p3, p1, p3, p4});
}

// The full form behind the other overloads that take corner points. It adds no normals, so mixing
// it with AddPoint leaves the normal list shorter than the vertex list.
void MeshGenerator::AddTriangle(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector2& uv1,
                                const Vector2& uv2, const Vector2& uv3, const Color32& c1, const Color32& c2,
                                const Color32& c3) {
    // Taken before the insertion, so it is the index of p1: with 7 vertices present the triangle
    // is 7, 8, 9.
    const int b = static_cast<int>(s_verts.size());
    s_verts.insert(s_verts.end(), {p1, p2, p3});
    s_uvs.insert(s_uvs.end(), {uv1, uv2, uv3});
    s_triangles.insert(s_triangles.end(), {b, b + 1, b + 2});
    s_colors.insert(s_colors.end(), {c1, c2, c3});
}

void MeshGenerator::AddTriangle(const Vector3& p1, const Vector3& p2, const Vector3& p3) {
    AddTriangle(p1, p2, p3, c_triangleUv, c_triangleUv, c_triangleUv, c_white, c_white, c_white);
}

void MeshGenerator::AddTriangle(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector2& uv1,
                                const Vector2& uv2, const Vector2& uv3) {
    AddTriangle(p1, p2, p3, uv1, uv2, uv3, c_white, c_white, c_white);
}

void MeshGenerator::AddTriangle(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector2& uv1,
                                const Vector2& uv2, const Vector2& uv3, const Color32& c) {
    AddTriangle(p1, p2, p3, uv1, uv2, uv3, c, c, c);
}

void MeshGenerator::AddTriangle(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Color32& c) {
    AddTriangle(p1, p2, p3, c_triangleUv, c_triangleUv, c_triangleUv, c, c, c);
}

// The normals line up with these four vertices only if every vertex before them brought a normal
// too.
void MeshGenerator::AddQuadWithNormals(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4,
                                       const Vector2& uv1, const Vector2& uv2, const Vector2& uv3, const Vector2& uv4,
                                       const Color32& c1, const Color32& c2, const Color32& c3, const Color32& c4,
                                       const Vector3& n1, const Vector3& n2, const Vector3& n3, const Vector3& n4) {
    AddQuad(p1, p2, p3, p4, uv1, uv2, uv3, uv4, c1, c2, c3, c4);
    s_normals.insert(s_normals.end(), {n1, n2, n3, n4});
}

void MeshGenerator::AddQuad(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4,
                            const Vector2& uv1, const Vector2& uv2, const Vector2& uv3, const Vector2& uv4,
                            const Color32& c1, const Color32& c2, const Color32& c3, const Color32& c4) {
    // Must be read before the corners go in; the six indices below count from p1 and split the
    // quad along p1-p3.
    const int b = static_cast<int>(s_verts.size());
    s_verts.insert(s_verts.end(), {p1, p2, p3, p4});
    s_uvs.insert(s_uvs.end(), {uv1, uv2, uv3, uv4});
    s_colors.insert(s_colors.end(), {c1, c2, c3, c4});
    s_triangles.insert(s_triangles.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
}

void MeshGenerator::AddQuad(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4) {
    AddQuad(p1, p2, p3, p4, c_quadUv1, c_quadUv2, c_quadUv3, c_quadUv4, c_white, c_white, c_white, c_white);
}

void MeshGenerator::AddQuad(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4,
                            const Vector2& uv1, const Vector2& uv2, const Vector2& uv3, const Vector2& uv4) {
    AddQuad(p1, p2, p3, p4, uv1, uv2, uv3, uv4, c_white, c_white, c_white, c_white);
}

void MeshGenerator::AddQuad(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4,
                            const Color32& c) {
    AddQuad(p1, p2, p3, p4, c_quadUv1, c_quadUv2, c_quadUv3, c_quadUv4, c, c, c, c);
}

void MeshGenerator::AddQuad(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4,
                            const Color32& c1, const Color32& c2, const Color32& c3, const Color32& c4) {
    AddQuad(p1, p2, p3, p4, c_quadUv1, c_quadUv2, c_quadUv3, c_quadUv4, c1, c2, c3, c4);
}

// Here the four vectors after the corners are normals and the single colour comes last.
void MeshGenerator::AddQuad(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4,
                            const Vector3& n1, const Vector3& n2, const Vector3& n3, const Vector3& n4,
                            const Color32& c) {
    AddQuadWithNormals(p1, p2, p3, p4, c_quadUv1, c_quadUv2, c_quadUv3, c_quadUv4, c, c, c, c, n1, n2, n3, n4);
}

// Lays out up to nine quads: the panel, four bands and four corner pieces, none with normals. As
// an example take p1 (0,0), p2 (0,10), p3 (10,10), p4 (10,0) and width 2: a is (0,2), b (2,0), c
// (2,10) and d (0,8). Opposite bands stay apart only while the width is below half the distance
// between their sides.
void MeshGenerator::AddOutlineQuad(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4,
                                   [[maybe_unused]] const Vector3& d1, [[maybe_unused]] const Vector3& d2,
                                   [[maybe_unused]] const Vector3& d3, [[maybe_unused]] const Vector3& d4,
                                   const Color& innerColor, const Color& middleColor, const Color& outlineColor,
                                   float outlineWidth, bool left, bool top, bool right, bool bottom, bool renderCenter,
                                   bool renderOutline) {
    const float w = outlineWidth;
    // Points w along each side from each corner...
    const Vector3 a = MoveTowards(p1, p2, w);  // left side, at p1
    const Vector3 b = MoveTowards(p1, p4, w);  // bottom side, at p1
    const Vector3 c = MoveTowards(p2, p3, w);  // top side, at p2
    const Vector3 d = MoveTowards(p2, p1, w);  // left side, at p2
    const Vector3 e = MoveTowards(p3, p4, w);  // right side, at p3
    const Vector3 f = MoveTowards(p3, p2, w);  // top side, at p3
    const Vector3 g = MoveTowards(p4, p1, w);  // bottom side, at p4
    const Vector3 h = MoveTowards(p4, p3, w);  // right side, at p4
    // ...and the inner corners, w in from both sides.
    const Vector3 i = MoveTowards(a, h, w);
    // In the example i is (2,2), j (2,8), k (8,8) and l (8,2). Each starts on one side and heads
    // for the matching point on the opposite side, so the inset follows a slanted quad.
    const Vector3 j = MoveTowards(c, b, w);
    const Vector3 k = MoveTowards(e, d, w);
    const Vector3 l = MoveTowards(g, f, w);

    // A set flag pushes the panel's corner off that side, along the neighbouring one.
    const Vector3 q1 = left ? (bottom ? i : b) : (bottom ? a : p1);
    const Vector3 q2 = left ? (top ? j : c) : (top ? d : p2);
    const Vector3 q3 = top ? (right ? k : e) : (right ? f : p3);
    const Vector3 q4 = right ? (bottom ? l : g) : (bottom ? h : p4);

    const Color32 out = ConvertColor(outlineColor);
    const Color32 mid = ConvertColor(middleColor);
    const Color32 in = ConvertColor(innerColor);

    // With all flags set the panel is i, j, k, l. With only left set it is b, c, p3, p4, so it
    // runs from x = 2 to the right side at full height.
    if (renderCenter) AddQuad(q1, q2, q3, q4, in, in, in, in);
    // The panel stays inset by the side flags even when no outline is drawn around it.
    if (!renderOutline) return;
    // A band stops short of a corner when the neighbouring side has a band too, leaving room for
    // the corner piece; otherwise it runs right up to the corner. Each band lists its corners in
    // the same turning direction as p1 to p4, so all face the same way.
    if (left) AddQuad(bottom ? a : p1, top ? d : p2, q2, q1, out, out, mid, mid);
    if (bottom) AddQuad(left ? b : p1, q1, q4, right ? g : p4, out, mid, mid, out);
    if (right) AddQuad(q4, q3, top ? e : p3, bottom ? h : p4, mid, mid, out, out);
    if (top) AddQuad(q2, left ? c : p2, right ? f : p3, q3, mid, out, out, mid);
    // Needed only where two bands meet. The outer and inner corners sit first and third, so the
    // quad's diagonal joins them and the blend from outline to middle colour is symmetric about
    // it.
    if (left && bottom) AddQuad(p1, a, i, b, out, out, mid, out);
    if (left && top) AddQuad(p2, c, j, d, out, out, mid, out);
    if (right && bottom) AddQuad(l, h, p4, g, mid, out, out, out);
    if (right && top) AddQuad(k, f, p3, e, mid, out, out, out);
}

}  // namespace kelno
