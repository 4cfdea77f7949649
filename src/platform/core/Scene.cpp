#include "platform/core/Scene.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace platform {

Scene::Scene() = default;

// Each Destroy takes one root off the list, and the size is tested again every time, so roots
// created by the hooks are taken down too.
Scene::~Scene() {
    m_tearingDown = true;
    while (!m_roots.empty()) Destroy(*m_roots.back());
    m_graveyard.clear();
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& created = *object;
    Link(std::move(object), parent);
    return created;
}

SceneObject& Scene::Instantiate(const ObjectTemplate& source, const Vector3& position, const Quaternion& rotation,
                                SceneObject* parent) {
    // Holds the hooks back until the pose is set. The inner Instantiate raises the depth from 1 to
    // 2 and drops it to 1 again, so its own EndBuild runs nothing, and OnCreate already sees the
    // final position.
    BuildScope scope(*this);
    SceneObject& root = Instantiate(source, parent);
    root.GetTransform().SetPosition(position);
    root.GetTransform().SetRotation(rotation);
    return root;
}

SceneObject& Scene::Instantiate(const ObjectTemplate& source, SceneObject* parent) {
    BuildScope scope(*this);
    if (!source) {
        Log::Error("Instantiate: the template is empty; an empty object stands in for it");
        return CreateObject("Empty template", parent);
    }
    return source.Build(*this, parent);
}

void Scene::EndBuild() {
    // The depth is 0 while the queue is worked off, so a hook that opens and closes its own scope
    // has its clones' hooks run before it returns.
    if (--m_buildDepth > 0) return;
    // Hooks may build more (nested clones); take the queue in batches.
    while (!m_pending.empty()) {
        std::vector<Ref<Behaviour>> batch;
        batch.swap(m_pending);
        // A behaviour can be queued more than once, by Register and again by QueueTree. The repeat
        // does no harm, since UpdateLifecycle acts on differences alone.
        for (auto& ref : batch)
            if (Behaviour* behaviour = ref.Get()) UpdateLifecycle(*behaviour);
    }
}

void Scene::Register(Behaviour& behaviour) {
    behaviour.m_serial = m_nextSerial++;
    // Both lists are joined before any hook runs: OnCreate may add further behaviours, and those
    // must come later in creation order.
    m_firstFrameList.emplace_back(&behaviour);
    m_frameList.emplace_back(&behaviour);
    if (Building())
        m_pending.emplace_back(&behaviour);
    else
        UpdateLifecycle(behaviour);
}

// Compares the state the behaviour should have with the flags of the hooks already called, and
// calls what is lacking. A call with nothing changed does nothing, so callers need not know what
// changed.
void Scene::UpdateLifecycle(Behaviour& behaviour) {
    Ref<Behaviour> alive(&behaviour);
    SceneObject& owner = behaviour.Owner();
    if (owner.Destroyed()) return;
    bool live = owner.ActiveInHierarchy();
    if (live && !behaviour.m_created) {
        // Set before the hook, so that a nested call, for instance from SetActive inside OnCreate,
        // doesn't create it twice.
        behaviour.m_created = true;
        behaviour.OnCreate();
        // The hook may have destroyed the object or switched it off, so everything read before it
        // is stale.
        if (!alive || owner.Destroyed()) return;
        live = owner.ActiveInHierarchy();
    }
    // A disabled behaviour on an active object gets OnCreate but not OnEnable; on an inactive
    // object it gets neither until the object becomes active.
    bool enable = live && behaviour.m_enabled && behaviour.m_created;
    if (enable && !behaviour.m_enableHookCalled) {
        behaviour.m_enableHookCalled = true;
        behaviour.OnEnable();
    } else if (!enable && behaviour.m_enableHookCalled) {
        behaviour.m_enableHookCalled = false;
        // Routines stop when the object goes inactive. Disabling the behaviour alone leaves them
        // running, which matches the test in Frame.
        if (!live) behaviour.StopAllRoutines();
        behaviour.OnDisable();
    }
}

void Scene::UpdateLifecycleTree(SceneObject& object) {
    Ref<SceneObject> alive(&object);
    // Copy: hooks may add components or children while we walk.
    std::vector<Ref<Behaviour>> behaviours;
    for (const auto& component : object.m_components)
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) behaviours.emplace_back(behaviour);
    for (auto& ref : behaviours)
        if (Behaviour* behaviour = ref.Get()) UpdateLifecycle(*behaviour);
    // If a hook destroyed the object, its children were taken down with it.
    if (!alive) return;
    std::vector<Ref<SceneObject>> children;
    for (const auto& child : object.m_children) children.emplace_back(child.get());
    for (auto& ref : children)
        if (SceneObject* child = ref.Get()) UpdateLifecycleTree(*child);
}

// Runs no hooks, so the lists can't change during the walk and need no copies, unlike in
// UpdateLifecycleTree.
void Scene::QueueTree(SceneObject& object) {
    for (const auto& component : object.m_components)
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) m_pending.emplace_back(behaviour);
    for (const auto& child : object.m_children) QueueTree(*child);
}

void Scene::Destroy(SceneObject& object) {
    // DestroyTree sets the flag before it calls hooks, so a hook that destroys its own object
    // again ends here.
    if (object.Destroyed()) return;
    DestroyTree(object);
    // Unlinked after the hooks, which can therefore still reach the parent. The subtree stays
    // attached to the object and is freed with it.
    m_graveyard.push_back(Unlink(object));
}

void Scene::DestroyTree(SceneObject& object) {
    object.m_destroyed = true;
    object.m_activeInHierarchy = false;
    for (auto it = object.m_components.rbegin(); it != object.m_components.rend(); ++it) {
        auto* behaviour = dynamic_cast<Behaviour*>(it->get());
        if (!behaviour) continue;
        behaviour->StopAllRoutines();
        // OnDisable and OnDestroy pair with OnEnable and OnCreate: a behaviour whose object was
        // never active gets none of them.
        if (behaviour->m_enableHookCalled) {
            behaviour->m_enableHookCalled = false;
            behaviour->OnDisable();
        }
        if (behaviour->m_created) behaviour->OnDestroy();
        m_dropFromFirstFrame = m_dropFromFrame = true;
    }
    // Children created by the hooks above are taken down too.
    for (size_t i = 0; i < object.m_children.size(); ++i) DestroyTree(*object.m_children[i]);
    // Lives end after the children's hooks have run, so those hooks can still use handles to this
    // object and its components.
    for (auto& component : object.m_components) {
        component->OnDetach();
        component->EndLife();
    }
    object.EndLife();
}

// An object queued twice, or destroyed before the frame ends, leaves an entry that reads empty and
// is skipped.
void Scene::DestroyAtEndOfFrame(SceneObject& object) { m_endOfFrame.emplace_back(&object); }

std::unique_ptr<SceneObject> Scene::Unlink(SceneObject& object) {
    auto& siblings = object.m_parent ? object.m_parent->m_children : m_roots;
    auto found = std::find_if(siblings.begin(), siblings.end(),
                              [&object](const std::unique_ptr<SceneObject>& p) { return p.get() == &object; });
    KELNO_ASSERT(found != siblings.end(), "an object missing from its parent's children");
    std::unique_ptr<SceneObject> owned = std::move(*found);
    siblings.erase(found);
    object.m_parent = nullptr;
    StructureChanged();
    return owned;
}

void Scene::Link(std::unique_ptr<SceneObject> object, SceneObject* parent) {
    // An object can't join a parent that is being taken down; it becomes a root instead.
    if (parent && parent->Destroyed()) parent = nullptr;
    object->m_parent = parent;
    SceneObject& linked = *object;
    (parent ? parent->m_children : m_roots).push_back(std::move(object));
    linked.m_numbered = false;
    if (!parent)
        m_unnumberedRoots.emplace_back(&linked);
    else if (parent->m_numbered)
        m_treeWalkNeeded = true;
    // (under a parent not numbered yet, it is numbered with that parent)
    linked.RefreshActiveInHierarchy();
    linked.GetTransform().Touch();  // a new parent places it anew
    StructureChanged();
}

void Scene::ClearMovedTransforms() {
    // The flag must go along with the entry: Touch skips a transform marked as logged, so its
    // later changes would never be logged again.
    for (const Ref<SceneObject>& ref : m_movedTransforms)
        if (SceneObject* object = ref.Get()) object->GetTransform().m_logged = false;
    m_movedTransforms.clear();
}

void Scene::UpdateTreeOrder() {
    if (m_treeOrderVersion == m_structureVersion) return;
    m_treeOrderVersion = m_structureVersion;
    // Numbers a subtree from m_nextTreeOrder on. Explicit stack: no recursion
    // limit on deep hierarchies, and its capacity stays between calls.
    auto number = [this](SceneObject& top) {
        m_treeWalk.clear();
        m_treeWalk.push_back(&top);
        while (!m_treeWalk.empty()) {
            SceneObject* object = m_treeWalk.back();
            m_treeWalk.pop_back();
            object->m_treeOrder = m_nextTreeOrder++;
            object->m_numbered = true;
            // Pushed in reverse so that the first child is popped first. For A with children B and
            // C, and D under B, the numbers run A, B, D, C.
            for (auto it = object->m_children.rbegin(); it != object->m_children.rend(); ++it)
                m_treeWalk.push_back(it->get());
        }
    };
    // Removals leave gaps, which keep the order; numbering on without end
    // would run out of numbers, so a long enough run starts again from 0.
    constexpr int c_renumberAt = 1 << 30;
    // With 0 to 4 given out, a new root with two children takes 5, 6 and 7 and nothing else is
    // touched. The full walk is for objects linked under a numbered parent, or for a counter past
    // the limit.
    if (m_treeWalkNeeded || m_nextTreeOrder > c_renumberAt) {
        m_nextTreeOrder = 0;
        for (const auto& root : m_roots) number(*root);
    } else {
        // In the order they were linked, which is their order among the roots;
        // one linked twice as a root is numbered again, at its later place.
        for (const Ref<SceneObject>& ref : m_unnumberedRoots) {
            SceneObject* root = ref.Get();
            // A root that has since moved under a parent is left out: it is numbered with that
            // parent, or Link has asked for the full walk.
            if (root && !root->Destroyed() && !root->m_parent) number(*root);
        }
    }
    m_unnumberedRoots.clear();
    m_treeWalkNeeded = false;
}

void Scene::Frame(float unscaledDelta) {
    m_time.Advance(unscaledDelta);
    const long frame = m_time.FrameCount();
    // Behaviours added during this frame start next frame.
    const size_t firstCount = m_firstFrameList.size();
    // Hooks can append to both lists but entries are erased only in CompactBehaviours, so these
    // indices stay valid even when a vector reallocates.
    const size_t frameCount = m_frameList.size();
    for (size_t i = 0; i < firstCount; ++i) {
        Behaviour* behaviour = m_firstFrameList[i].Get();
        if (!behaviour || behaviour->m_firstFrameDone) continue;
        // An inactive behaviour stays on the list and gets its first frame once it is active.
        if (behaviour->IsActiveAndEnabled()) {
            behaviour->m_firstFrameDone = true;
            m_dropFromFirstFrame = true;
            behaviour->OnFirstFrame();
        }
    }
    for (size_t i = 0; i < frameCount; ++i) {
        Behaviour* behaviour = m_frameList[i].Get();
        // If the behaviour at index 3 activates the one at index 0 in OnFirstFrame, index 0 has
        // been passed already. It gets no OnFrame now, and both hooks next frame.
        if (behaviour && !behaviour->m_noFrameWork && behaviour->m_firstFrameDone && behaviour->IsActiveAndEnabled()) {
            behaviour->OnFrame();
            if (behaviour->m_noFrameWork) m_dropFromFrame = true;
        }
    }
    // A routine started this frame waits for the next, so behaviours that start
    // their first routine while the list is walked can join it afterwards.
    m_resumingRoutines = true;
    for (size_t i = 0; i < m_routineList.size(); ++i) {
        Behaviour* behaviour = m_routineList[i].Get();
        if (behaviour && !behaviour->Owner().Destroyed() && behaviour->Owner().ActiveInHierarchy())
            behaviour->ResumeRoutines(frame);
    }
    m_resumingRoutines = false;
    // Clearing the mark lets WatchRoutines list the behaviour again when it starts another
    // routine.
    std::erase_if(m_routineList, [](const Ref<Behaviour>& ref) {
        Behaviour* behaviour = ref.Get();
        if (behaviour && !behaviour->m_routines.empty()) return false;
        if (behaviour) behaviour->m_inRoutineList = false;
        return true;
    });
    // Must follow the reset of m_resumingRoutines, or WatchRoutines would append to the very list
    // walked here. Duplicates are dropped by its m_inRoutineList test.
    for (auto& ref : m_routineAdds)
        if (Behaviour* behaviour = ref.Get()) WatchRoutines(*behaviour);
    m_routineAdds.clear();
    // Two lists swapped back and forth keep their capacity: no allocation per frame.
    while (!m_endOfFrame.empty()) {
        // Removal hooks may queue more objects; they land in the other list and go in this same
        // frame.
        m_endOfFrameBatch.swap(m_endOfFrame);
        for (auto& ref : m_endOfFrameBatch)
            if (SceneObject* object = ref.Get()) Destroy(*object);
        m_endOfFrameBatch.clear();
    }
    // Freed after the last hook of the frame, so no hook runs on an object whose memory is gone.
    m_graveyard.clear();
    CompactBehaviours();
}

void Scene::WatchRoutines(Behaviour& behaviour) {
    if (behaviour.m_inRoutineList) return;
    if (m_resumingRoutines) {
        m_routineAdds.emplace_back(&behaviour);
        return;
    }
    behaviour.m_inRoutineList = true;
    // Resumed in creation order, as the behaviours' frames run.
    auto at = std::upper_bound(m_routineList.begin(), m_routineList.end(), behaviour.m_serial,
                               [](unsigned long serial, const Ref<Behaviour>& ref) {
                                   const Behaviour* other = ref.Get();
                                   return other && serial < other->m_serial;
                               });
    // With serials 2, 5 and 9 listed, a behaviour with serial 7 goes in before 9.
    m_routineList.insert(at, Ref<Behaviour>(&behaviour));
}

void Scene::CompactBehaviours() {
    // Only after something left a list: a quiet frame walks no list twice.
    if (m_dropFromFirstFrame) {
        // Erasing keeps the order of the remaining entries, which the frame relies on for creation
        // order.
        std::erase_if(m_firstFrameList, [](const Ref<Behaviour>& ref) { return !ref || ref->m_firstFrameDone; });
        m_dropFromFirstFrame = false;
    }
    if (m_dropFromFrame) {
        std::erase_if(m_frameList, [](const Ref<Behaviour>& ref) { return !ref || ref->m_noFrameWork; });
        m_dropFromFrame = false;
    }
}

// Returns the first match in tree order, inactive objects included, or nullptr. Children are
// pushed in reverse so the first one is looked at first.
SceneObject* Scene::Find(const std::string& name) const {
    std::vector<SceneObject*> stack;
    for (auto it = m_roots.rbegin(); it != m_roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        SceneObject* object = stack.back();
        stack.pop_back();
        if (object->Name() == name) return object;
        for (int i = object->ChildCount() - 1; i >= 0; --i) stack.push_back(&object->Child(i));
    }
    return nullptr;
}

}  // namespace platform
