#pragma once
// A node of the scene: a name, a transform, components, and children in order.
// A scene object owns its children and its components.
#include "platform/core/Assert.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/RequiredComponents.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

class Scene;
class Behaviour;

class SceneObject : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    Scene& GetScene() const { return *m_scene; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }

    SceneObject* Parent() const { return m_parent; }
    // Moves the object under a new parent (nullptr: the scene root), keeping its world pose.
    // The parent is an object of the same scene and not this object or one
    // below it (a programmer error otherwise: the object then stays where it is).
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    SceneObject& Child(int index) const {
        KELNO_ASSERT(index >= 0 && index < ChildCount(), "child index out of range");
        return *m_children[static_cast<size_t>(index)];
    }
    // The first direct child of that name, or nullptr.
    SceneObject* FindChild(const std::string& name) const;

    bool ActiveSelf() const { return m_activeSelf; }
    // Active here and in every parent (kept up to date, so reading it costs nothing).
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    bool Destroyed() const { return m_destroyed; }
    // The place in a depth-first walk of the scene (parents before children,
    // siblings in order), as of the scene's last UpdateTreeOrder.
    int TreeOrder() const { return m_treeOrder; }

    // Adds the components T names as required (RequiredComponents.h) first, when missing.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        if constexpr (requires { typename T::RequiredComponents; }) AddMissing<T>(typename T::RequiredComponents{});
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& component = *owned;
        Attach(std::move(owned));
        return component;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& component : m_components)
            if (auto* match = dynamic_cast<T*>(component.get())) return match;
        return nullptr;
    }

    // The component of that kind here or on the nearest descendant, depth first.
    template <class T>
    T* GetComponentInChildren() const {
        if (T* here = GetComponent<T>()) return here;
        for (const auto& child : m_children)
            if (T* below = child->GetComponentInChildren<T>()) return below;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : m_components)
            if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
        return found;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

private:
    friend class Scene;
    template <class T, class... Required>
    void AddMissing(Requires<Required...>) {
        (AddIfMissing<T, Required>(), ...);
    }
    template <class T, class Required>
    void AddIfMissing() {
        if (GetComponent<Required>()) return;
        Required& added = AddComponent<Required>();
        if constexpr (requires { T::PrepareRequired(added); }) T::PrepareRequired(added);
    }
    void Attach(std::unique_ptr<Component> component);
    // After this object's own flag or its parent changed: brings the cached flag of the subtree in line.
    void RefreshActiveInHierarchy();

    Scene* m_scene;
    std::string m_name;
    Transform m_transform;
    SceneObject* m_parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    int m_treeOrder = 0;
    bool m_numbered = false;  // m_treeOrder holds its place (it was not linked anew since)
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_destroyed = false;
};

}  // namespace platform
