#include "mesh/ObjWriter.h"

#include "../platform/render/VectorAssert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace kelno {
namespace {

using platform::Vector3;

// Builds a triangle in the plane z = 1 whose normal is (0, 0, -1). The normals are computed last
// because they come from the triangles.
std::shared_ptr<platform::Mesh> Triangle(bool uv, bool normals) {
    auto mesh = std::make_shared<platform::Mesh>();
    mesh->SetVertices({{0, 0, 1}, {0, 1, 1}, {1, 0, 1}});
    if (uv) mesh->SetUv({{0, 0}, {0, 1}, {1, 0}});
    mesh->SetTriangles({0, 1, 2});
    if (normals) mesh->RecalculateNormals();
    return mesh;
}

TEST(ObjWriter, MirrorsZAndReversesEachFace) {
    ObjWriter writer;
    writer.Add("Tri", Triangle(true, true));
    std::ostringstream out;
    writer.Write(out);
    // Corners 0 1 2 become 1 3 2: numbers start at 1 and the last two swap places. The normal's z
    // goes from -1 to 1 as the positions' goes from 1 to -1.
    EXPECT_EQ(out.str(),
              "# kelno mesh, 1 object(s)\n"
              "o Tri\n"
              "v 0 0 -1\nv 0 1 -1\nv 1 0 -1\n"
              "vt 0 0\nvt 0 1\nvt 1 0\n"
              "vn 0 0 1\nvn 0 0 1\nvn 0 0 1\n"
              "f 1/1/1 3/3/3 2/2/2\n");
}

// In the file's right-handed convention, a face's counter-clockwise normal
// must agree with the normal written for it: the front stays the front.
TEST(ObjWriter, WrittenFacesFrontTheirNormals) {
    ObjWriter writer;
    writer.Add("Tri", Triangle(false, true));
    std::ostringstream out;
    writer.Write(out);

    std::istringstream in(out.str());
    std::vector<Vector3> v, vn;
    std::vector<std::size_t> face;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        Vector3 p;
        if (kind == "v" && fields >> p.x >> p.y >> p.z) v.push_back(p);
        if (kind == "vn" && fields >> p.x >> p.y >> p.z) vn.push_back(p);
        if (kind == "f") {
            for (std::string corner; fields >> corner;)
                face.push_back(static_cast<std::size_t>(std::stoi(corner.substr(0, corner.find('/'))) - 1));
        }
    }
    ASSERT_EQ(face.size(), 3u);
    const Vector3 ccw = glm::normalize(glm::cross(v[face[1]] - v[face[0]], v[face[2]] - v[face[0]]));
    EXPECT_TRUE(VectorNear(ccw, vn[face[0]]));
}

TEST(ObjWriter, ObjectsCountTheirIndicesOnAndSkipWhatTheyLack) {
    ObjWriter writer;
    writer.Add("Plain", Triangle(false, false));
    writer.Add("Textured", Triangle(true, false));
    writer.Add("Shaded", Triangle(false, true));
    std::ostringstream out;
    writer.Write(out);
    const std::string text = out.str();
    EXPECT_NE(text.find("o Plain\n"), std::string::npos);
    EXPECT_NE(text.find("f 1 3 2\n"), std::string::npos);
    // Vertex numbers run on through the whole file: the first object has 1 to 3, this one 4 to 6
    // and the next 7 to 9.
    EXPECT_NE(text.find("f 4/4 6/6 5/5\n"), std::string::npos);
    EXPECT_NE(text.find("f 7//7 9//9 8//8\n"), std::string::npos);
}

TEST(ObjWriter, UnwritableFileIsReported) {
    ObjWriter writer;
    writer.Add("Tri", Triangle(true, true));
    // The parent directories do not exist, and writing is expected to fail instead of creating
    // them.
    const std::string path = (std::filesystem::temp_directory_path() / "kelno-no-such-dir" / "x" / "out.obj").string();
    platform::Result<void> written = writer.WriteFile(path);
    EXPECT_FALSE(written);
    EXPECT_NE(written.Error().find("Cannot write '" + path + "'"), std::string::npos) << written.Error();
}

TEST(ObjWriter, WritesTheFile) {
    ObjWriter writer;
    writer.Add("Tri", Triangle(true, true));
    // The process id keeps test runs at the same time from sharing a file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kelno-objwriter-" + std::to_string(::getpid()) + ".obj");
    ASSERT_TRUE(writer.WriteFile(path.string()));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::ostringstream expected;
    // Writing a second time must give the same text, so a write may not use up the added objects.
    writer.Write(expected);
    EXPECT_EQ(text.str(), expected.str());
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace kelno
