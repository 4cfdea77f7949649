#pragma once
// Holds the mesh a scene object draws. Meshes are shared assets; code that
// changes the vertices of one object asks for GetMesh(), which gives this
// holder its own copy the first time, so other users of the mesh are not
// changed with it.
#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

#include <memory>

namespace platform {

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : m_mesh(std::move(mesh)) {}

    const std::shared_ptr<Mesh>& SharedMesh() const { return m_mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
        m_mesh = std::move(mesh);
        m_ownInstance = false;
    }

    // This object's own mesh, or nullptr when it holds none. After the first
    // call SharedMesh() is that instance too.
    Mesh* GetMesh();

private:
    std::shared_ptr<Mesh> m_mesh;
    bool m_ownInstance = false;
};

}  // namespace platform
