// A procedurally built mesh: an arch of quads laid out in code with the mesh
// accumulator, its vertices coloured from blue at the feet to orange at the
// top, written as an OBJ file any model viewer opens.
//
//   procedural_mesh OUT.obj
#include "mesh/MeshGenerator.h"
#include "mesh/ObjWriter.h"
#include "platform/math/Color.h"
#include "platform/math/Mathf.h"

#include <cmath>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: procedural_mesh OUT.obj\n");
        return 2;
    }
    using kelno::MeshGenerator;
    using platform::Vector3;
    constexpr int c_segments = 24;
    constexpr float c_radius = 3.0f, c_thickness = 0.4f, c_depth = 1.0f;
    const platform::Color feet(0.2f, 0.4f, 1.0f), top(1.0f, 0.6f, 0.2f);

    MeshGenerator::StartNewMesh();
    for (int i = 0; i < c_segments; ++i) {
        // Two angles along the half circle, and the quad of the arch's outer face between them.
        const float a0 = platform::c_pi * static_cast<float>(i) / c_segments;
        const float a1 = platform::c_pi * static_cast<float>(i + 1) / c_segments;
        auto at = [&](float angle, float radius, float z) {
            return Vector3(std::cos(angle) * radius, std::sin(angle) * radius, z);
        };
        const float height = std::sin((a0 + a1) * 0.5f);
        const platform::Color32 colour = MeshGenerator::ConvertColor(platform::Lerp(feet, top, height));
        for (float radius : {c_radius, c_radius - c_thickness})
            MeshGenerator::AddQuad(at(a0, radius, 0), at(a1, radius, 0), at(a1, radius, c_depth),
                                   at(a0, radius, c_depth), colour);
    }
    auto mesh = MeshGenerator::BuildMesh();
    std::printf("arch: %zu vertices, %zu triangles\n", mesh->Vertices().size(), mesh->Triangles().size() / 3);
    kelno::ObjWriter writer;
    writer.Add("Arch", mesh);
    if (platform::Result<void> written = writer.WriteFile(argv[1]); !written) {
        std::fprintf(stderr, "procedural_mesh: %s\n", written.Error().c_str());
        return 1;
    }
    std::printf("written to %s\n", argv[1]);
    return mesh->Triangles().size() == 4u * c_segments * 3u ? 0 : 1;
}
