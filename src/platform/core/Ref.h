#pragma once
// A non-owning handle to a scene object or component. It reads as empty once
// the target is destroyed, so holders can skip destroyed elements safely;
// reading through an empty one (-> or *) is a programmer error.
#include "platform/core/Assert.h"
#include "platform/core/Object.h"

#include <type_traits>

namespace platform {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_target(target) {
        if (target) m_life = target->Life();
    }
    Ref(T& target) : Ref(&target) {}

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : m_target(other.Get()) {
        if (m_target) m_life = other.LifeToken();
    }

    T* Get() const { return m_life.expired() ? nullptr : m_target; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        T* target = Get();
        KELNO_ASSERT(target, "a handle read after its target was destroyed");
        return target;
    }
    T& operator*() const { return *operator->(); }
    void Reset() {
        m_target = nullptr;
        m_life.reset();
    }

    const std::weak_ptr<const void>& LifeToken() const { return m_life; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* m_target = nullptr;
    std::weak_ptr<const void> m_life;
};

}  // namespace platform
