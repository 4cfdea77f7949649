#pragma once
// A box that ray casts can hit, sized in its object's local space (so the
// object's scale, rotation and parents size and place it).
#include "platform/core/Behaviour.h"
#include "platform/math/Vector.h"

#include <cstdint>

namespace platform {

class BoxCollider : public Behaviour {
public:
    BoxCollider() = default;
    BoxCollider(const Vector3& center, const Vector3& size) : m_center(center), m_size(size) {}

    const Vector3& Center() const { return m_center; }
    void SetCenter(const Vector3& center);
    const Vector3& Size() const { return m_size; }
    void SetSize(const Vector3& size);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    friend class Physics;
    Vector3 m_center{0.0f};
    Vector3 m_size{1.0f};
    // Its entry in the scene's Physics; Physics::c_noSlot while not registered.
    std::uint32_t m_physicsSlot = 0xffffffffu;
};

}  // namespace platform
