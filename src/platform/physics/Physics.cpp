#include "platform/physics/Physics.h"

#include "platform/core/Assert.h"
#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

void BoxCollider::OnCreate() { GetScene().Service<Physics>().Add(*this); }
void BoxCollider::OnDestroy() { GetScene().Service<Physics>().Remove(*this); }

void BoxCollider::SetCenter(const Vector3& center) {
    m_center = center;
    if (m_physicsSlot != Physics::c_noSlot) GetScene().Service<Physics>().Changed(*this);
}

void BoxCollider::SetSize(const Vector3& size) {
    m_size = size;
    if (m_physicsSlot != Physics::c_noSlot) GetScene().Service<Physics>().Changed(*this);
}

namespace {

// A collider covering more cells than this is looked at by every ray; a ray
// crossing more than that many cells looks at every collider.
constexpr std::int64_t c_maxCellsPerCollider = 64;
constexpr std::int64_t c_maxCellsPerRay = 256;
// Beyond this from the origin a place has no cell (and cell numbers fit 32 bits).
constexpr float c_gridReach = 1e8f;

// Slab test in the box's local space: returns the parameter along the ray at
// which it enters the box's surface. A ray that starts inside a box never
// crosses its surface inwards, so it does not hit that box: a landing check
// cast from just below a platform's top must not find that platform.
std::optional<float> IntersectBox(const Vector3& origin, const Vector3& direction, const Vector3& low,
                                  const Vector3& high) {
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(direction[axis]) < 1e-12f) {
            if (origin[axis] < low[axis] || origin[axis] > high[axis]) return std::nullopt;
            continue;
        }
        float t1 = (low[axis] - origin[axis]) / direction[axis];
        float t2 = (high[axis] - origin[axis]) / direction[axis];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        exit = std::min(exit, t2);
        if (enter > exit) return std::nullopt;
    }
    if (enter < 0.0f) return std::nullopt;  // inside the box, or the box is behind the ray
    return enter;
}

// A sphere around the box (centre and half size in the space the matrix places).
struct Sphere {
    Vector3 Middle;
    float Radius;
};
Sphere BoundingSphere(const Matrix4& toWorld, const Vector3& center, const Vector3& half) {
    const Vector3 middle(toWorld * Vector4(center, 1.0f));
    const float scale = std::sqrt(std::max({glm::dot(Vector3(toWorld[0]), Vector3(toWorld[0])),
                                            glm::dot(Vector3(toWorld[1]), Vector3(toWorld[1])),
                                            glm::dot(Vector3(toWorld[2]), Vector3(toWorld[2]))}));
    return {middle, glm::length(half) * scale * 1.001f + 1e-4f};
}

// True when the sphere lies wholly away from the segment. NaNs make it false,
// leaving the exact test to decide.
bool FarFromSegment(const Sphere& sphere, const Vector3& origin, const Vector3& unit, float length) {
    const float along = std::clamp(glm::dot(sphere.Middle - origin, unit), 0.0f, length);
    return glm::length(origin + unit * along - sphere.Middle) > sphere.Radius;
}

// Widens a bound by more than float rounding can move a point computed near it.
float Slack(float value) { return 1e-4f + 1e-5f * std::abs(value); }

// The cell numbers a span covers; false when it reaches past the grid (or is not finite).
bool CellSpan(float low, float high, std::int32_t& first, std::int32_t& last) {
    low -= Slack(low);
    high += Slack(high);
    if (!(low >= -c_gridReach && high <= c_gridReach)) return false;
    first = static_cast<std::int32_t>(std::floor(low / Physics::c_cellSize));
    last = static_cast<std::int32_t>(std::floor(high / Physics::c_cellSize));
    return true;
}

std::uint64_t CellKey(std::int32_t x, std::int32_t z) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 | static_cast<std::uint32_t>(z);
}

std::int64_t CellCount(std::int32_t x0, std::int32_t z0, std::int32_t x1, std::int32_t z1) {
    return (std::int64_t{x1} - x0 + 1) * (std::int64_t{z1} - z0 + 1);
}

void Erase(std::vector<std::uint32_t>& list, std::uint32_t slot) {
    auto found = std::find(list.begin(), list.end(), slot);
    if (!KELNO_VERIFY(found != list.end(), "a collider placed where its entry says it is not")) return;
    *found = list.back();
    list.pop_back();
}

}  // namespace

void Physics::Add(BoxCollider& collider) {
    // A second entry would outlive the collider, whose leaving removes only one.
    if (!KELNO_VERIFY(collider.m_physicsSlot == c_noSlot, "a collider added twice")) return;
    m_scene = &collider.GetScene();
    std::uint32_t slot;
    if (!m_free.empty()) {
        slot = m_free.back();
        m_free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(m_entries.size());
        m_entries.emplace_back();
    }
    Entry& entry = m_entries[slot];
    entry = Entry{};
    entry.Collider = &collider;
    entry.Order = m_nextOrder++;
    collider.m_physicsSlot = slot;
    MarkDirty(slot);
    // A change of any transform that places the box moves it.
    for (Transform* t = &collider.GetTransform(); t; t = t->Parent()) m_scene->WatchTransform(*t);
}

void Physics::Remove(BoxCollider& collider) {
    const std::uint32_t slot = collider.m_physicsSlot;
    if (slot == c_noSlot) return;  // never added: it was destroyed before it was created
    if (!KELNO_VERIFY(Holds(collider), "a collider whose slot is not its own")) return;
    Unplace(slot);
    m_entries[slot] = Entry{};
    m_free.push_back(slot);
    collider.m_physicsSlot = c_noSlot;
}

void Physics::Changed(BoxCollider& collider) {
    if (KELNO_VERIFY(Holds(collider), "a collider whose slot is not its own")) MarkDirty(collider.m_physicsSlot);
}

bool Physics::Holds(const BoxCollider& collider) const {
    const std::uint32_t slot = collider.m_physicsSlot;
    return slot < m_entries.size() && m_entries[slot].Collider == &collider;
}

void Physics::MarkDirty(std::uint32_t slot) {
    Entry& entry = m_entries[slot];
    if (entry.Dirty) return;
    entry.Dirty = true;
    m_dirty.push_back(slot);
}

void Physics::MarkObjectDirty(SceneObject& object, bool withChildren) {
    m_walk.clear();
    m_walk.push_back(&object);
    while (!m_walk.empty()) {
        SceneObject* at = m_walk.back();
        m_walk.pop_back();
        for (const auto& component : at->Components())
            if (auto* collider = dynamic_cast<BoxCollider*>(component.get())) Changed(*collider);
        if (!withChildren) continue;
        for (int i = 0; i < at->ChildCount(); ++i) m_walk.push_back(&at->Child(i));
    }
}

void Physics::Refresh(Scene& scene) {
    // A moved transform moves the colliders on its object and below it.
    for (const Ref<SceneObject>& ref : scene.MovedTransforms())
        if (SceneObject* object = ref.Get()) MarkObjectDirty(*object, true);
    scene.ClearMovedTransforms();
    for (std::uint32_t slot : m_dirty) {
        Entry& entry = m_entries[slot];
        if (!entry.Dirty || !entry.Collider) continue;
        entry.Dirty = false;
        Unplace(slot);
        Place(slot);
        // Its transforms may have other parents now: those are watched too.
        for (Transform* t = &entry.Collider->GetTransform(); t; t = t->Parent()) scene.WatchTransform(*t);
    }
    m_dirty.clear();
}

std::vector<std::uint32_t>& Physics::Cell(std::int32_t x, std::int32_t z) { return m_cells[CellKey(x, z)]; }

void Physics::Place(std::uint32_t slot) {
    Entry& entry = m_entries[slot];
    const BoxCollider& collider = *entry.Collider;
    const Sphere sphere =
        BoundingSphere(collider.GetTransform().LocalToWorld(), collider.Center(), glm::abs(collider.Size() * 0.5f));
    const bool inGrid =
        CellSpan(sphere.Middle.x - sphere.Radius, sphere.Middle.x + sphere.Radius, entry.X0, entry.X1) &&
        CellSpan(sphere.Middle.z - sphere.Radius, sphere.Middle.z + sphere.Radius, entry.Z0, entry.Z1);
    if (!inGrid || CellCount(entry.X0, entry.Z0, entry.X1, entry.Z1) > c_maxCellsPerCollider) {
        entry.Place = ePlace::Everywhere;
        m_everywhere.push_back(slot);
        return;
    }
    entry.Place = ePlace::Cells;
    for (std::int32_t x = entry.X0; x <= entry.X1; ++x)
        for (std::int32_t z = entry.Z0; z <= entry.Z1; ++z) Cell(x, z).push_back(slot);
}

void Physics::Unplace(std::uint32_t slot) {
    Entry& entry = m_entries[slot];
    if (entry.Place == ePlace::Everywhere) Erase(m_everywhere, slot);
    if (entry.Place == ePlace::Cells)
        for (std::int32_t x = entry.X0; x <= entry.X1; ++x)
            for (std::int32_t z = entry.Z0; z <= entry.Z1; ++z) {
                auto cell = m_cells.find(CellKey(x, z));
                if (KELNO_VERIFY(cell != m_cells.end(), "a collider placed in a cell that is not there"))
                    Erase(cell->second, slot);
            }
    entry.Place = ePlace::None;
}

void Physics::Consider(std::uint32_t slot, const Vector3& origin, const Vector3& unit, float length,
                       std::optional<RaycastHit>& best, std::uint64_t& bestOrder) const {
    const Entry& entry = m_entries[slot];
    BoxCollider* collider = entry.Collider;
    if (!collider || !collider->IsActiveAndEnabled()) return;
    Transform& transform = collider->GetTransform();
    const Matrix4 toWorld = transform.LocalToWorld();
    const Vector3 half = glm::abs(collider->Size() * 0.5f);
    // Most boxes near the ray still miss it: a sphere around the box rules them out before the matrix is inverted.
    if (FarFromSegment(BoundingSphere(toWorld, collider->Center(), half), origin, unit, length)) return;
    const Matrix4 toLocal = glm::inverse(toWorld);
    const Vector3 localOrigin = Vector3(toLocal * Vector4(origin, 1.0f));
    const Vector3 localDirection = Vector3(toLocal * Vector4(unit, 0.0f));
    auto enter = IntersectBox(localOrigin, localDirection, collider->Center() - half, collider->Center() + half);
    if (!enter) return;
    const Vector3 point = Vector3(toWorld * Vector4(localOrigin + localDirection * *enter, 1.0f));
    const float distance = glm::length(point - origin);
    if (distance > length) return;
    if (!best || distance < best->Distance || (distance == best->Distance && entry.Order < bestOrder)) {
        best = RaycastHit{point, distance, collider, &transform, &collider->Owner()};
        bestOrder = entry.Order;
    }
}

std::optional<RaycastHit> Physics::RaycastEveryCollider(const Vector3& origin, const Vector3& direction, float length) {
    const float directionLength = glm::length(direction);
    if (directionLength < 1e-12f || !(length >= 0.0f)) return std::nullopt;
    const Vector3 unit = direction / directionLength;
    std::optional<RaycastHit> best;
    std::uint64_t bestOrder = 0;
    for (std::uint32_t slot = 0; slot < m_entries.size(); ++slot) Consider(slot, origin, unit, length, best, bestOrder);
    return best;
}

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float length) {
    const float directionLength = glm::length(direction);
    if (directionLength < 1e-12f || !(length >= 0.0f)) return std::nullopt;
    if (m_scene) Refresh(*m_scene);
    const Vector3 unit = direction / directionLength;
    const Vector3 end = origin + unit * length;
    std::int32_t x0, x1, z0, z1;
    if (!CellSpan(std::min(origin.x, end.x), std::max(origin.x, end.x), x0, x1) ||
        !CellSpan(std::min(origin.z, end.z), std::max(origin.z, end.z), z0, z1) ||
        CellCount(x0, z0, x1, z1) > c_maxCellsPerRay)
        return RaycastEveryCollider(origin, direction, length);

    std::optional<RaycastHit> best;
    std::uint64_t bestOrder = 0;
    if (++m_cast == 0) {  // the count wrapped: no collider may look seen by this cast
        for (Entry& entry : m_entries) entry.Seen = 0;
        m_cast = 1;
    }
    for (std::uint32_t slot : m_everywhere) Consider(slot, origin, unit, length, best, bestOrder);
    for (std::int32_t x = x0; x <= x1; ++x)
        for (std::int32_t z = z0; z <= z1; ++z) {
            auto cell = m_cells.find(CellKey(x, z));
            if (cell == m_cells.end()) continue;
            for (std::uint32_t slot : cell->second) {
                Entry& entry = m_entries[slot];
                if (entry.Seen == m_cast) continue;  // it covers more than one of these cells
                entry.Seen = m_cast;
                Consider(slot, origin, unit, length, best, bestOrder);
            }
        }
    return best;
}

}  // namespace platform
