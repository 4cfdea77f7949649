#include "platform/core/SceneObject.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Scene.h"

namespace platform {

SceneObject::SceneObject(Scene& scene, std::string name)
    : m_scene(&scene), m_name(std::move(name)), m_transform(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::RefreshActiveInHierarchy() {
    const bool active = m_activeSelf && !m_destroyed && (!m_parent || m_parent->m_activeInHierarchy);
    // The children's flags follow from this one: unchanged here, unchanged below.
    if (active == m_activeInHierarchy) return;
    // Stored before the children are visited, since they read it from their parent.
    m_activeInHierarchy = active;
    for (const auto& child : m_children) child->RefreshActiveInHierarchy();
}

void SceneObject::SetActive(bool active) {
    if (m_activeSelf == active || m_destroyed) return;
    m_activeSelf = active;
    RefreshActiveInHierarchy();
    if (m_scene->Building())
        m_scene->QueueTree(*this);
    else
        m_scene->UpdateLifecycleTree(*this);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    if (m_destroyed || parent == m_parent) return;
    if (!KELNO_VERIFY(!parent || parent->m_scene == m_scene, "a parent in another scene")) return;
    auto below_this = [this](const SceneObject* object) {
        for (const SceneObject* up = object; up; up = up->m_parent)
            if (up == this) return true;
        return false;
    };
    if (!KELNO_VERIFY(!below_this(parent), "a parent that would make a cycle")) return;
    Vector3 position = m_transform.Position();
    Quaternion rotation = m_transform.Rotation();
    bool wasActive = ActiveInHierarchy();
    m_scene->Link(m_scene->Unlink(*this), parent);
    if (keepWorldPose) {
        m_transform.SetPosition(position);
        m_transform.SetRotation(rotation);
    }
    if (wasActive != ActiveInHierarchy()) {
        if (m_scene->Building())
            m_scene->QueueTree(*this);
        else
            m_scene->UpdateLifecycleTree(*this);
    }
}

SceneObject* SceneObject::FindChild(const std::string& name) const {
    for (const auto& child : m_children)
        if (child->Name() == name) return child.get();
    return nullptr;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    component->m_owner = this;
    Component& attached = *component;
    m_components.push_back(std::move(component));
    m_scene->StructureChanged();
    attached.OnAttach();
    // Comes last because it can run OnCreate and OnEnable before AddComponent returns. Fields the
    // caller sets afterwards reach those hooks in time only inside a build scope.
    if (auto* behaviour = dynamic_cast<Behaviour*>(&attached)) m_scene->Register(*behaviour);
}

// The owner is set in Attach, so these can be used from OnAttach on, not in a component's
// constructor.
Transform& Component::GetTransform() const { return m_owner->GetTransform(); }
Scene& Component::GetScene() const { return m_owner->GetScene(); }

}  // namespace platform
