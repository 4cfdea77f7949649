#pragma once
// Base of the components that draw something with a material. Materials are
// shared assets; GetMaterial() gives this renderer its own copy the first
// time, so a colour set through it reaches only this object.
#include "platform/core/Component.h"
#include "platform/render/Material.h"

#include <memory>

namespace platform {

class Renderer : public Component {
public:
    Renderer() = default;
    explicit Renderer(std::shared_ptr<Material> material) : m_material(std::move(material)) {}

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    const std::shared_ptr<Material>& SharedMaterial() const { return m_material; }
    void SetSharedMaterial(std::shared_ptr<Material> material) {
        m_material = std::move(material);
        m_ownInstance = false;
    }

    // This renderer's own material instance (a default material when it had
    // none). After the first call SharedMaterial() is that instance too.
    Material& GetMaterial();

private:
    std::shared_ptr<Material> m_material;
    bool m_ownInstance = false;
    bool m_enabled = true;
};

}  // namespace platform
