#include "platform/render/MeshFilter.h"

namespace platform {

Mesh* MeshFilter::GetMesh() {
    if (!m_mesh) return nullptr;
    if (!m_ownInstance) {
        // Nobody else holds it (a freshly built mesh): it is ours already.
        if (m_mesh.use_count() > 1) m_mesh = std::make_shared<Mesh>(*m_mesh);
        m_ownInstance = true;
    }
    return m_mesh.get();
}

}  // namespace platform
