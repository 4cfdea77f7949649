/*
 * GetMaterial hands out a material only this renderer changes, cloning it when others hold it too
 * and remembering that in m_ownInstance until SetSharedMaterial clears it.
 */
#include "platform/render/Renderer.h"

namespace platform {

Material& Renderer::GetMaterial() {
    if (!m_ownInstance) {
        if (!m_material) {
            m_material = std::make_shared<Material>();
        } else if (m_material.use_count() > 1) {
            m_material = std::make_shared<Material>(*m_material);
        }
        m_ownInstance = true;
    }
    return *m_material;
}

}  // namespace platform
