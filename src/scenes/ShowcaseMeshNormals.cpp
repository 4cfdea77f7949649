/*
 * Recalculates normals on the first frame with a mesh, and afterwards only when the mesh's version
 * has changed.
 */
#include "scenes/ShowcaseMeshNormals.h"

#include "platform/core/SceneObject.h"
#include "platform/render/MeshFilter.h"

namespace kelno {

void ShowcaseMeshNormals::OnFrame() {
    auto* filter = Owner().GetComponent<platform::MeshFilter>();
    platform::Mesh* mesh = filter ? filter->SharedMesh().get() : nullptr;
    if (!mesh || (m_made && mesh->Version() == m_version)) return;
    mesh->RecalculateNormals();
    // Read after the recalculation, so a version change it makes itself does not cause another
    // pass.
    m_version = mesh->Version();
    m_made = true;
}

}  // namespace kelno
