#pragma once
// Builds one triangle mesh at a time from code: start a mesh, append vertices,
// triangles and quads, maybe centre it, then hand it to the engine as a mesh
// or as a scene object that draws it.
//
// The state is five process-wide lists, so only one mesh is under
// construction at a time and StartNewMesh discards a build in progress. The
// lists grow together per vertex (positions, texture coordinates, colours);
// normals grow only with the operations that take them, so a mesh is built
// either wholly with normals or wholly without (then the engine recalculates
// them). Nothing here checks indices or list lengths: that is the caller's
// duty, and the engine mesh refuses data that does not fit.
//
// Front faces follow the order the corners are given: a triangle (a, b, c),
// a quad (a, b, c, d) as (a, b, c) and (a, c, d). Operations that take their
// own corner points always append fresh vertices; nothing is shared or merged.
#include "mesh/MeshVertex.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

namespace kelno {

class MeshGenerator {
public:
    using Vector2 = platform::Vector2;
    using Vector3 = platform::Vector3;
    using Color = platform::Color;
    using Color32 = platform::Color32;

    MeshGenerator() = delete;

    // Each channel limited to at most 1, times 255, truncated; negative (or NaN) gives 0.
    static Color32 ConvertColor(const Color& color);

    static void StartNewMesh();
    static std::shared_ptr<platform::Mesh> BuildMesh();
    // A new root object of `scene` that draws the built mesh with `mat`; with
    // `recalculate` the engine recomputes bounds, normals and tangents first.
    static platform::SceneObject& BuildGameObject(platform::Scene& scene, std::shared_ptr<platform::Material> mat,
                                                  bool recalculate = false, std::string name = "Generated Mesh");

    static Vector3 GetCenterPoint();  // throws std::out_of_range on an empty accumulator
    static void CenterMesh();         // the same, before anything moves
    static Vector3 Components(const Vector3& v1, const Vector3& v2, bool min);
    static Vector3 MoveTowards(const Vector3& src, const Vector3& dst, float dist);

    static void AddPoint(const Vector3& p, const Vector2& uv, const Color& color, const Vector3& normal);
    static void AddVertex(const MeshVertex& v);

    // From the last three (four) vertices; n - 3 and so on, negative when there are fewer.
    static void AddTriangle(bool backFace = false);
    static void AddQuad(bool backFace = false);
    static void AddQuad(int p1, int p2, int p3, int p4);

    static void AddTriangle(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector2& uv1,
                            const Vector2& uv2, const Vector2& uv3, const Color32& c1, const Color32& c2,
                            const Color32& c3);
    static void AddTriangle(const Vector3& p1, const Vector3& p2, const Vector3& p3);
    static void AddTriangle(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector2& uv1,
                            const Vector2& uv2, const Vector2& uv3);
    static void AddTriangle(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector2& uv1,
                            const Vector2& uv2, const Vector2& uv3, const Color32& c);
    static void AddTriangle(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Color32& c);

    static void AddQuadWithNormals(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4,
                                   const Vector2& uv1, const Vector2& uv2, const Vector2& uv3, const Vector2& uv4,
                                   const Color32& c1, const Color32& c2, const Color32& c3, const Color32& c4,
                                   const Vector3& n1, const Vector3& n2, const Vector3& n3, const Vector3& n4);
    static void AddQuad(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4, const Vector2& uv1,
                        const Vector2& uv2, const Vector2& uv3, const Vector2& uv4, const Color32& c1,
                        const Color32& c2, const Color32& c3, const Color32& c4);
    static void AddQuad(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4);
    static void AddQuad(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4, const Vector2& uv1,
                        const Vector2& uv2, const Vector2& uv3, const Vector2& uv4);
    static void AddQuad(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4, const Color32& c);
    static void AddQuad(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4, const Color32& c1,
                        const Color32& c2, const Color32& c3, const Color32& c4);
    static void AddQuad(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4, const Vector3& n1,
                        const Vector3& n2, const Vector3& n3, const Vector3& n4, const Color32& c);

    // A quad as a centre panel framed by bands (outline colour outside, middle
    // colour at the panel) and corner pieces; a side whose flag is off gets no
    // band and the panel reaches that side. Sides: left p1-p2, top p2-p3,
    // right p3-p4, bottom p4-p1. The corner directions d1..d4 are accepted
    // for callers that pass them and take no part in the geometry.
    static void AddOutlineQuad(const Vector3& p1, const Vector3& p2, const Vector3& p3, const Vector3& p4,
                               const Vector3& d1, const Vector3& d2, const Vector3& d3, const Vector3& d4,
                               const Color& innerColor, const Color& middleColor, const Color& outlineColor,
                               float outlineWidth, bool left = true, bool top = true, bool right = true,
                               bool bottom = true, bool renderCenter = true, bool renderOutline = true);

    // Read access for the engine glue and for tests.
    static const std::vector<Vector3>& Verts() { return s_verts; }
    static const std::vector<Vector2>& Uvs() { return s_uvs; }
    static const std::vector<int>& Triangles() { return s_triangles; }
    static const std::vector<Color32>& Colors() { return s_colors; }
    static const std::vector<Vector3>& Normals() { return s_normals; }

private:
    static inline std::vector<Vector3> s_verts;
    static inline std::vector<Vector2> s_uvs;
    static inline std::vector<int> s_triangles;
    static inline std::vector<Color32> s_colors;
    static inline std::vector<Vector3> s_normals;
};

}  // namespace kelno
