#pragma once
// Base of everything a Ref<T> can point at. The life token is what lets a
// handle read as empty once its target is destroyed, without the target
// having to know who holds handles to it.
#include <memory>

namespace platform {

class Scene;

class Object {
public:
    Object() : m_life(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::weak_ptr<const void> Life() const { return m_life; }
    bool Alive() const { return m_life != nullptr; }

private:
    friend class Scene;
    // Handles go empty from here on, even while the memory still exists.
    void EndLife() { m_life.reset(); }

    std::shared_ptr<char> m_life;
};

}  // namespace platform
