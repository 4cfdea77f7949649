// Gallery stations of the mesh vertex deformers.
#include "mesh/KelnoAudio_MeshVerticesRadialOffset.h"
#include "mesh/KelnoAudio_MeshVerticesShake.h"
#include "mesh/MeshGenerator.h"
#include "platform/math/Mathf.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "scenes/Showcase.h"
#include "scenes/ShowcaseMeshNormals.h"
#include "scenes/ShowcaseParts.h"

#include <cmath>

namespace kelno {
using namespace platform;

namespace {

// A square in the x-z plane, facing up, of cells × cells quads, its colour
// running round the centre so the angle that picks a vertex's value shows.
std::shared_ptr<Mesh> RingColouredPlane(float size, int cells) {
    const Gradient hues = Gradient::FromColors({{1.0f, 0.35f, 0.35f, 1},
                                                {1.0f, 0.85f, 0.3f, 1},
                                                {0.35f, 1.0f, 0.5f, 1},
                                                {0.3f, 0.6f, 1.0f, 1},
                                                {0.85f, 0.4f, 1.0f, 1},
                                                {1.0f, 0.35f, 0.35f, 1}});
    auto color = [&hues](const Vector3& p) { return hues.Evaluate((std::atan2(p.x, p.z) / c_pi + 1.0f) * 0.5f); };
    MeshGenerator::StartNewMesh();
    const float step = size / static_cast<float>(cells);
    // Shared corners, so the recalculated normals run smoothly over the ripples.
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j) {
            const Vector3 p{-size * 0.5f + step * static_cast<float>(i), 0,
                            -size * 0.5f + step * static_cast<float>(j)};
            MeshGenerator::AddPoint(
                p,
                {static_cast<float>(i) / static_cast<float>(cells), static_cast<float>(j) / static_cast<float>(cells)},
                color(p), {0, 1, 0});
        }
    auto corner = [cells](int i, int j) { return i * (cells + 1) + j; };
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            MeshGenerator::AddQuad(corner(i, j), corner(i, j + 1), corner(i + 1, j + 1), corner(i + 1, j));
    std::shared_ptr<Mesh> mesh = MeshGenerator::BuildMesh();
    mesh->RecalculateNormals();
    return mesh;
}

// A stream of its own with the same cells: building a value field steps its
// stream through the whole song, which would jolt the shared one's readers.
std::shared_ptr<KelnoData_Scriptable> OwnCopy(const KelnoData_Scriptable& stream) {
    auto copy = std::make_shared<KelnoData_Scriptable>(stream.Name() + " (value field)");
    copy->SetData(stream.Data());
    copy->DataInterpretation = stream.DataInterpretation;
    copy->PreTransitionDuration = stream.PreTransitionDuration;
    copy->PostTransitionDuration = stream.PostTransitionDuration;
    copy->SetMinValue(stream.MinValue());
    copy->SetMaxValue(stream.MaxValue());
    copy->SetDuration(stream.Duration());
    copy->SetLooped(stream.Looped());
    return copy;
}

}  // namespace

void AddMeshStations(std::vector<ShowcaseStation>& stations) {
    stations.push_back(
        {"radial", "KelnoAudio_MeshVerticesRadialOffset",
         "each melody note ripples in from the rim, in the sector of its pitch, 0.6 s from edge to centre",
         [](ShowcaseContext& c, SceneObject& root) {
             SceneObject& surface = c.Scene.CreateObject("Surface", &root);
             surface.GetTransform().SetLocalPosition({0, -0.45f, 0.5f});
             surface.AddComponent<MeshFilter>(RingColouredPlane(7.0f, 72));
             surface.AddComponent<MeshRenderer>().GetMaterial().SetMainColor(Color::White());
             auto& v = surface.AddComponent<KelnoAudio_MeshVerticesRadialOffset>();
             v.SetOffset({0, 2.5f, 0});
             // Angle zero towards the camera: the ring's wrap, where the lookup steps to the next row, lies at the
             // back.
             v.SetVectorZero({0, 0, -1});
             v.SetPointsPerSample(48);
             v.SetSamplesPerSecond(20.0f);
             v.SetDistanceOnY(false);
             v.SetSecondBetweenMinAndMaxDistance(0.6f);
             v.SetAudioPlayer(&c.Song);
             if (c.Level.MelodyData) v.SetDataStream(OwnCopy(*c.Level.MelodyData));
             surface.AddComponent<ShowcaseMeshNormals>();
         }});
    stations.push_back(
        {"meshshake", "KelnoAudio_MeshVerticesShake",
         "energy shakes every vertex of the sphere along a path of its own", [](ShowcaseContext& c, SceneObject& root) {
             SceneObject& ball = ShowcaseParts::Shape(c.Scene, "Ball", root, Primitives::Sphere(48, 24),
                                                      {0.55f, 0.75f, 1.0f, 1}, {0, 1.8f, 0.5f}, {3, 3, 3});
             auto& v = ball.AddComponent<KelnoAudio_MeshVerticesShake>();
             v.SetShakeSpeed(2.0f);
             v.SetMaxShakeOffset(0.06f);
             v.SetAudioPlayer(&c.Song);
             v.SetDataStream(c.Level.EnergyData);
             ball.AddComponent<ShowcaseMeshNormals>();
         }});
}

}  // namespace kelno
