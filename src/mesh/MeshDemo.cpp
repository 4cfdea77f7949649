#include "mesh/MeshDemo.h"

#include "mesh/MeshGenerator.h"
#include "mesh/MeshGeneratorBrush.h"
#include "platform/math/Mathf.h"
#include "platform/math/Rotation.h"

#include <cmath>
#include <memory>
#include <vector>

namespace kelno {
namespace {

using platform::Color;
using platform::Vector3;

// The band between two rings, with texture coordinates a picture can wrap
// round without a streak: u runs 0 to 1 round the ring (the last band ends at
// 1, not back at 0) and v along the tube at the texture's own scale (a square
// texel on the surface), vPrevious at `previous` and vCurrent at `current`.
void AddBand(const std::vector<MeshVertex>& previous, const std::vector<MeshVertex>& current, float vPrevious,
             float vCurrent) {
    const std::size_t n = current.size();
    for (std::size_t a = 0; a < n; ++a) {
        const std::size_t b = (a + 1) % n;
        const float uA = float(a) / float(n), uB = float(a + 1) / float(n);
        const auto at = [](const MeshVertex& v, float u, float vv) {
            return MeshVertex(v.Position, {u, vv}, v.Color, v.Normal);
        };
        // The order a brush's segment has: current a, current b, previous b, previous a.
        MeshGenerator::AddVertex(at(current[a], uA, vCurrent));
        MeshGenerator::AddVertex(at(current[b], uB, vCurrent));
        MeshGenerator::AddVertex(at(previous[b], uB, vPrevious));
        MeshGenerator::AddVertex(at(previous[a], uA, vPrevious));
        MeshGenerator::AddQuad(false);
    }
}

platform::SceneObject& BuildTube(platform::Scene& scene, const std::shared_ptr<platform::Material>& material) {
    MeshGenerator::StartNewMesh();
    MeshGeneratorBrush brush(true, Vector3(0, 0, 1));
    const Color warm(1.0f, 0.55f, 0.1f, 1.0f), cool(0.1f, 0.45f, 1.0f, 1.0f);
    for (int i = 0; i < MeshDemo::c_ringPoints; ++i) {
        // Clockwise seen from behind, so the bands face outwards.
        const float t = float(i) / MeshDemo::c_ringPoints;
        const float angle = -2.0f * platform::c_pi * t;
        const Vector3 out(std::cos(angle), std::sin(angle), 0.0f);
        // The caps take these: the picture laid flat on the disc.
        const platform::Vector2 onCap(0.5f + 0.5f * out.x, 0.5f + 0.5f * out.y);
        brush.AddPoint(out * MeshDemo::c_radius, onCap, platform::Lerp(warm, cool, t), out);
    }
    brush.AddBrushClosing(true);  // the start cap faces backwards

    // The brush turns and moves the ring; it keeps one texture coordinate per
    // point over the whole sweep, so the bands between its rings are laid
    // here, with the coordinates AddBand gives them.
    const float circumference = 2.0f * platform::c_pi * MeshDemo::c_radius;
    Vector3 center(0.0f);
    Vector3 right(1, 0, 0);
    for (int s = 0; s < MeshDemo::c_segments; ++s) {
        // A turn about up takes forward towards right; a negative turn about right lifts the nose.
        const platform::Quaternion turn = s < MeshDemo::c_segments / 2
                                              ? platform::AngleAxis(MeshDemo::c_turn, Vector3(0, 1, 0))
                                              : platform::AngleAxis(-MeshDemo::c_turn, right);
        const std::vector<MeshVertex> previous = brush.Points();
        brush.Rotate(turn, center);
        right = turn * right;
        brush.MoveForward(MeshDemo::c_step);
        center += brush.CurrentDirection() * MeshDemo::c_step;
        AddBand(previous, brush.Points(), float(s) * MeshDemo::c_step / circumference,
                float(s + 1) * MeshDemo::c_step / circumference);
        brush.SetCurrentToPrev();
    }
    brush.AddBrushClosing(false);  // the end cap faces forwards
    return MeshGenerator::BuildGameObject(scene, material, true, "Tube");
}

platform::SceneObject& BuildFrame(platform::Scene& scene, const std::shared_ptr<platform::Material>& material) {
    MeshGenerator::StartNewMesh();
    const Vector3 none(0.0f);
    MeshGenerator::AddOutlineQuad({-3, 0, 0}, {-3, 2, 0}, {-1, 2, 0}, {-1, 0, 0}, none, none, none, none,
                                  Color(0.95f, 0.95f, 0.9f, 1.0f), Color(0.2f, 0.6f, 0.9f, 1.0f),
                                  Color(0.05f, 0.1f, 0.3f, 1.0f), 0.2f);
    return MeshGenerator::BuildGameObject(scene, material, true, "Frame");
}

}  // namespace

MeshDemoObjects MeshDemo::Build(platform::Scene& scene) {
    auto material = std::make_shared<platform::Material>("Vertex Colours");
    platform::SceneObject& tube = BuildTube(scene, material);
    platform::SceneObject& frame = BuildFrame(scene, material);
    MeshGenerator::StartNewMesh();
    return {tube, frame};
}

}  // namespace kelno
