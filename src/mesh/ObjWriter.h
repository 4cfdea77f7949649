#pragma once
// Writes meshes as a Wavefront OBJ file, one named object per mesh, so a mesh
// built here can be looked at in any model viewer.
//
// OBJ files are read as right-handed with counter-clockwise front faces; our
// space is left-handed with clockwise front faces. Mirroring z and reversing
// each triangle's corner order keeps every face, and which side of it is the
// front, where it is.
#include "platform/core/Result.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kelno {

class ObjWriter {
public:
    void Add(std::string name, std::shared_ptr<const platform::Mesh> mesh);

    // Positions, texture coordinates and normals where the mesh has them, and faces.
    void Write(std::ostream& out) const;
    // Fails, naming the file, when it cannot be written.
    platform::Result<void> WriteFile(const std::string& path) const;

private:
    struct Part {
        std::string Name;
        std::shared_ptr<const platform::Mesh> Mesh;
    };
    std::vector<Part> m_parts;
};

}  // namespace kelno
