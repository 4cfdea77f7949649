/*
 * Keeps the scene's drawables in one list per kind. Attaching a component adds it to its list at
 * once, while detaching merely notes its address in m_removed. The noted entries leave at the next
 * Refresh that finds the scene changed, or sooner if another component is added first. Refresh
 * then sorts the lists and looks up companions, both of which reach through the entries' pointers
 * and so must come after the removals.
 */
#include "platform/render/RenderWorld.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RingRenderer.h"
#include "platform/render/SphereRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/WorldLabel.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"

#include <algorithm>

namespace platform {

// Defines both hooks for one kind. A new kind also needs an Add overload and a list in
// RenderWorld, and its lines in DropRemoved and Refresh.
#define KELNO_RENDER_WORLD_MEMBER(Kind)                                     \
    void Kind::OnAttach() { GetScene().Service<RenderWorld>().Add(*this); } \
    void Kind::OnDetach() { GetScene().Service<RenderWorld>().Remove(static_cast<const Kind*>(this)); }
KELNO_RENDER_WORLD_MEMBER(Camera)
KELNO_RENDER_WORLD_MEMBER(Light)
KELNO_RENDER_WORLD_MEMBER(MeshRenderer)
KELNO_RENDER_WORLD_MEMBER(SphereRenderer)
KELNO_RENDER_WORLD_MEMBER(RingRenderer)
KELNO_RENDER_WORLD_MEMBER(SpriteRenderer)
KELNO_RENDER_WORLD_MEMBER(WorldLabel)
KELNO_RENDER_WORLD_MEMBER(TrailRenderer)
KELNO_RENDER_WORLD_MEMBER(LineRenderer)
KELNO_RENDER_WORLD_MEMBER(ParticleSystem)
KELNO_RENDER_WORLD_MEMBER(UiImage)
KELNO_RENDER_WORLD_MEMBER(UiLabel)
#undef KELNO_RENDER_WORLD_MEMBER

void RenderWorld::Remove(const void* item) { m_removed.push_back(item); }

namespace {

// Expects removed to be sorted, as the binary search relies on it. Entries are matched by address
// alone and Item is never followed, so its component may already be gone.
template <class Entry>
void DropFrom(std::vector<Entry>& list, const std::vector<const void*>& removed) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&removed](const Entry& entry) {
                                  return std::binary_search(removed.begin(), removed.end(),
                                                            static_cast<const void*>(entry.Item));
                              }),
               list.end());
}

template <class Entry>
void PutInSceneOrder(std::vector<Entry>& list) {
    // Reads the stored tree order, which must be up to date. The check beforehand spares a sort
    // when the list is already in order.
    auto before = [](const Entry& a, const Entry& b) { return a.Object().TreeOrder() < b.Object().TreeOrder(); };
    // Two components of a kind on one object keep the order they were added in.
    if (!std::is_sorted(list.begin(), list.end(), before)) std::stable_sort(list.begin(), list.end(), before);
}

// Only entries without one yet are looked at: a component leaves only with its
// object (and its entry with it), and an object's first component of a kind
// stays its first, so a companion once found stays the one.
template <class Entry>
void FindCompanions(std::vector<Entry>& list) {
    // The companion's type comes from the entry, MeshFilter for the mesh list. An entry that finds
    // none is tried again at the next refresh that does work, so a companion added later is picked
    // up.
    for (Entry& entry : list)
        if (!entry.With)
            entry.With = entry.Object().template GetComponent<std::remove_pointer_t<decltype(entry.With)>>();
}

}  // namespace

void RenderWorld::DropRemoved() {
    std::sort(m_removed.begin(), m_removed.end());
    // An address does not tell its kind, so all the lists are searched.
    DropFrom(m_cameras, m_removed);
    DropFrom(m_lights, m_removed);
    DropFrom(m_meshes, m_removed);
    DropFrom(m_spheres, m_removed);
    DropFrom(m_rings, m_removed);
    DropFrom(m_sprites, m_removed);
    DropFrom(m_worldLabels, m_removed);
    DropFrom(m_trails, m_removed);
    DropFrom(m_lines, m_removed);
    DropFrom(m_particles, m_removed);
    DropFrom(m_uiImages, m_removed);
    DropFrom(m_uiLabels, m_removed);
    // An address left here would later drop a new component that was given the same memory.
    m_removed.clear();
}

void RenderWorld::Refresh(Scene& scene) {
    // The version seen last is the whole test for work; it starts at 0.
    if (m_seenStructure == scene.StructureVersion()) return;
    m_seenStructure = scene.StructureVersion();
    // Has to precede the sorting, which follows Item to its object.
    if (!m_removed.empty()) DropRemoved();
    // Renews the numbers that PutInSceneOrder compares.
    scene.UpdateTreeOrder();
    PutInSceneOrder(m_cameras);
    PutInSceneOrder(m_lights);
    PutInSceneOrder(m_meshes);
    PutInSceneOrder(m_spheres);
    PutInSceneOrder(m_rings);
    PutInSceneOrder(m_sprites);
    PutInSceneOrder(m_worldLabels);
    PutInSceneOrder(m_trails);
    PutInSceneOrder(m_lines);
    PutInSceneOrder(m_particles);
    PutInSceneOrder(m_uiImages);
    PutInSceneOrder(m_uiLabels);
    // These four kinds are the ones whose entries carry a companion.
    FindCompanions(m_meshes);
    FindCompanions(m_particles);
    FindCompanions(m_uiImages);
    FindCompanions(m_uiLabels);
}

}  // namespace platform
