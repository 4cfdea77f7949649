#pragma once
// The scene: owns every scene object (through the root objects, which own
// their children), runs the lifecycle hooks and frame routines of the
// behaviours, and keeps the frame time.
//
// A frame: time advances; OnFirstFrame, then OnFrame of each active behaviour
// in creation order; frame routines resume; end-of-frame removals happen.
// Removal "at once" unlinks an object immediately (its handles read empty and
// its hooks have run) but keeps the memory until the frame ends, so a
// behaviour may remove its own object from inside its hook.
#include "platform/core/Assert.h"
#include "platform/core/FrameTime.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

class Behaviour;

// Per-scene engine services (the mixer's player list, the colliders of the
// ray casts, the input state): created on first use, destroyed after every
// scene object, so components may unregister from them in their last hooks.
class SceneService {
public:
    virtual ~SceneService() = default;
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Clones a template at a world position and rotation under a parent.
    SceneObject& Instantiate(const ObjectTemplate& source, const Vector3& position, const Quaternion& rotation,
                             SceneObject* parent = nullptr);
    // Clones a template under a parent, keeping the pose the template gives it.
    SceneObject& Instantiate(const ObjectTemplate& source, SceneObject* parent = nullptr);

    void Destroy(SceneObject& object);
    void DestroyAtEndOfFrame(SceneObject& object);

    void Frame(float unscaledDelta);

    FrameTime& Time() { return m_time; }
    const FrameTime& Time() const { return m_time; }

    int RootCount() const { return static_cast<int>(m_roots.size()); }
    SceneObject& Root(int index) const {
        KELNO_ASSERT(index >= 0 && index < RootCount(), "root index out of range");
        return *m_roots[static_cast<size_t>(index)];
    }
    // Depth-first search of the whole scene by name.
    SceneObject* Find(const std::string& name) const;

    // While a scope is open, creation hooks wait; they run in creation order
    // when the outermost scope closes. Scene content authored in code uses it
    // so that fields are set before the hooks read them.
    class BuildScope {
    public:
        explicit BuildScope(Scene& scene) : m_scene(scene) { ++m_scene.m_buildDepth; }
        ~BuildScope() { m_scene.EndBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Scene& m_scene;
    };
    bool Building() const { return m_buildDepth > 0; }

    // Moves whenever an object is linked, unlinked or reparented, or gets a
    // component: services that keep lists in scene order refresh them then.
    std::uint64_t StructureVersion() const { return m_structureVersion; }
    // Numbers every object by its place in a depth-first walk of the scene
    // (SceneObject::TreeOrder), when the structure moved since the last call.
    void UpdateTreeOrder();

    // A watched transform logs its changes (and its moves to another parent)
    // here, once until the log is cleared: a service that keeps where objects
    // are in the world (Physics' index of its colliders) then refreshes just
    // what moved instead of looking at everything. The log has one reader.
    void WatchTransform(Transform& transform) { transform.m_watched = true; }
    // The objects whose watched transform changed since the log was last
    // cleared; an entry reads empty once its object is destroyed.
    const std::vector<Ref<SceneObject>>& MovedTransforms() const { return m_movedTransforms; }
    void ClearMovedTransforms();

    template <class T>
    T& Service() {
        auto& slot = m_services[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<T>();
        return static_cast<T&>(*slot);
    }

private:
    friend class SceneObject;
    friend class Behaviour;
    friend class Transform;

    void EndBuild();
    void Register(Behaviour& behaviour);
    // Brings a behaviour's hooks in line with its object's state (create, enable, disable).
    void UpdateLifecycle(Behaviour& behaviour);
    void UpdateLifecycleTree(SceneObject& object);
    void QueueTree(SceneObject& object);
    void DestroyTree(SceneObject& object);
    std::unique_ptr<SceneObject> Unlink(SceneObject& object);
    void Link(std::unique_ptr<SceneObject> object, SceneObject* parent);
    void CompactBehaviours();
    // Puts a behaviour with running routines on the list the frame resumes (once).
    void WatchRoutines(Behaviour& behaviour);
    void StructureChanged() { ++m_structureVersion; }
    // Stamps for the transforms' kept world matrices (Transform.h).
    std::uint64_t AdvanceTransformClock() { return ++m_transformClock; }
    std::uint64_t TransformClock() const { return m_transformClock; }
    void LogMoved(Transform& transform) {
        transform.m_logged = true;
        m_movedTransforms.emplace_back(&transform.Owner());
    }

    FrameTime m_time;
    // Declared first so it is destroyed last.
    std::unordered_map<std::type_index, std::unique_ptr<SceneService>> m_services;
    std::vector<std::unique_ptr<SceneObject>> m_roots;
    // The frame's phases, each in creation order: behaviours waiting for their
    // first frame, behaviours that may have per-frame work, behaviours with routines.
    std::vector<Ref<Behaviour>> m_firstFrameList;
    std::vector<Ref<Behaviour>> m_frameList;
    std::vector<Ref<Behaviour>> m_routineList;
    std::vector<Ref<Behaviour>> m_routineAdds;  // while the routine list is being walked
    bool m_resumingRoutines = false;
    bool m_dropFromFirstFrame = false;
    bool m_dropFromFrame = false;
    unsigned long m_nextSerial = 1;
    std::vector<Ref<Behaviour>> m_pending;
    std::vector<Ref<SceneObject>> m_endOfFrame;
    std::vector<Ref<SceneObject>> m_endOfFrameBatch;
    std::vector<std::unique_ptr<SceneObject>> m_graveyard;
    std::vector<SceneObject*> m_treeWalk;
    // Roots linked since the tree was last numbered (with what is linked under
    // them): they come after everything numbered, so they are numbered on from
    // the last number without walking the rest. An object linked under one
    // already numbered lands in the middle, and the whole tree is walked again.
    std::vector<Ref<SceneObject>> m_unnumberedRoots;
    bool m_treeWalkNeeded = true;
    int m_nextTreeOrder = 0;
    std::vector<Ref<SceneObject>> m_movedTransforms;
    std::uint64_t m_structureVersion = 1;
    std::uint64_t m_transformClock = 1;
    std::uint64_t m_treeOrderVersion = 0;
    int m_buildDepth = 0;
    bool m_tearingDown = false;
};

}  // namespace platform
