#pragma once
// Ray casts against the scene's box colliders.
//
// The colliders are kept in a grid of square cells over the ground (x and z),
// each in the cells its bounding sphere covers, so a ray looks only at the
// boxes in the cells its segment crosses: a long track's cost per cast does
// not grow with its length. Where a collider is comes from its transform:
// the collider's transform and those above it are watched
// (Scene::WatchTransform), and the colliders whose place may have changed are
// placed anew at the next cast. A collider too big for a few cells, or placed
// by a matrix that is not finite, is looked at by every ray; a ray too long
// for a few hundred cells looks at every collider. Either way the answer is
// the one a look at every collider in turn gives, ties going to the collider
// that came first.
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/math/Vector.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform {

class BoxCollider;
class Transform;

struct RaycastHit {
    Vector3 Point;
    float Distance;
    BoxCollider* Collider;
    Transform* HitTransform;  // the transform of the collider's object
    SceneObject* Object;      // the collider's object
};

class Physics : public SceneService {
public:
    // A collider comes in once, as it is created, and leaves as it is
    // destroyed (one never added is let be); adding it twice, or removing or
    // changing one whose slot is not its own here, is a programmer error.
    void Add(BoxCollider& collider);
    void Remove(BoxCollider& collider);
    // The collider's box changed (its centre or size): placed anew at the next cast.
    void Changed(BoxCollider& collider);

    // The nearest hit along the ray within `length`, from colliders on active
    // objects. Only surfaces the ray enters count: a ray that starts inside a
    // box does not hit that box.
    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float length);

    // The same answer from a look at every collider, for comparing with the grid's.
    std::optional<RaycastHit> RaycastEveryCollider(const Vector3& origin, const Vector3& direction, float length);

    static constexpr float c_cellSize = 2.0f;
    static constexpr std::uint32_t c_noSlot = 0xffffffffu;  // a collider's slot while not registered

private:
    enum class ePlace : std::uint8_t { None, Cells, Everywhere };
    struct Entry {
        BoxCollider* Collider = nullptr;  // nullptr: a free slot
        std::uint64_t Order = 0;          // registration order: ties go to the earlier
        ePlace Place = ePlace::None;
        bool Dirty = false;
        std::int32_t X0 = 0, Z0 = 0, X1 = 0, Z1 = 0;  // cells covered, inclusive
        std::uint32_t Seen = 0;                       // the last cast that looked at it
    };

    // Whether the collider's slot is the collider's own here.
    bool Holds(const BoxCollider& collider) const;
    void MarkDirty(std::uint32_t slot);
    void MarkObjectDirty(SceneObject& object, bool withChildren);
    // Brings the grid up to date with what moved since the last cast.
    void Refresh(Scene& scene);
    void Place(std::uint32_t slot);
    void Unplace(std::uint32_t slot);
    std::vector<std::uint32_t>& Cell(std::int32_t x, std::int32_t z);
    // Keeps the nearer of `best` and the collider's hit; equal distances go to the earlier collider.
    void Consider(std::uint32_t slot, const Vector3& origin, const Vector3& unit, float length,
                  std::optional<RaycastHit>& best, std::uint64_t& bestOrder) const;

    Scene* m_scene = nullptr;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_free;
    std::vector<std::uint32_t> m_dirty;
    std::vector<std::uint32_t> m_everywhere;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_cells;
    std::vector<SceneObject*> m_walk;  // scratch, kept for its capacity
    std::uint64_t m_nextOrder = 1;
    std::uint32_t m_cast = 0;
};

}  // namespace platform
