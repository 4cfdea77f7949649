#pragma once
// The scene's drawables, by kind, for the renderer to walk instead of the
// scene tree: cameras, lights, mesh renderers, sphere and ring renderers, sprites, world labels, trails,
// lines, particle systems, UI images and UI labels. Each registers when it is
// attached to its object and unregisters when the object is destroyed, so the
// lists hold every drawable of the scene, shown or not; readers skip what is
// on an inactive object or disabled.
//
// Refresh() (the renderer calls it first thing in a frame) drops the
// unregistered, puts every list in scene order (the order of a depth-first
// walk: parents before children, siblings in order) and finds each entry's
// companions on its object (a mesh renderer's filter, a particle system's
// look, a UI element's rectangle). It only works when something was added,
// removed or moved in the scene since the last call; between such changes a
// refresh costs nothing.
#include "platform/core/Scene.h"

#include <cstdint>
#include <vector>

namespace platform {

class Camera;
class Light;
class LineRenderer;
class MeshFilter;
class MeshRenderer;
class ParticleRenderer;
class ParticleSystem;
class RingRenderer;
class SphereRenderer;
class SpriteRenderer;
class TrailRenderer;
class UiImage;
class UiLabel;
class UiRect;
class WorldLabel;

// One registered component with the companions the renderer draws it with.
template <class T, class Companion = void>
struct RenderEntry {
    T* Item = nullptr;
    Companion* With = nullptr;  // on the same object; nullptr when it has none
    SceneObject& Object() const { return Item->Owner(); }
};
template <class T>
struct RenderEntry<T, void> {
    T* Item = nullptr;
    SceneObject& Object() const { return Item->Owner(); }
};

class RenderWorld : public SceneService {
public:
    void Add(Camera& item) { Insert(m_cameras, item); }
    void Add(Light& item) { Insert(m_lights, item); }
    void Add(MeshRenderer& item) { Insert(m_meshes, item); }
    void Add(SphereRenderer& item) { Insert(m_spheres, item); }
    void Add(RingRenderer& item) { Insert(m_rings, item); }
    void Add(SpriteRenderer& item) { Insert(m_sprites, item); }
    void Add(WorldLabel& item) { Insert(m_worldLabels, item); }
    void Add(TrailRenderer& item) { Insert(m_trails, item); }
    void Add(LineRenderer& item) { Insert(m_lines, item); }
    void Add(ParticleSystem& item) { Insert(m_particles, item); }
    void Add(UiImage& item) { Insert(m_uiImages, item); }
    void Add(UiLabel& item) { Insert(m_uiLabels, item); }
    // The component's object is being destroyed: it leaves every list at the next refresh.
    void Remove(const void* item);

    void Refresh(Scene& scene);

    // In scene order, as of the last refresh.
    const std::vector<RenderEntry<Camera>>& Cameras() const { return m_cameras; }
    const std::vector<RenderEntry<Light>>& Lights() const { return m_lights; }
    const std::vector<RenderEntry<MeshRenderer, MeshFilter>>& Meshes() const { return m_meshes; }
    const std::vector<RenderEntry<SphereRenderer>>& Spheres() const { return m_spheres; }
    const std::vector<RenderEntry<RingRenderer>>& Rings() const { return m_rings; }
    const std::vector<RenderEntry<SpriteRenderer>>& Sprites() const { return m_sprites; }
    const std::vector<RenderEntry<WorldLabel>>& WorldLabels() const { return m_worldLabels; }
    const std::vector<RenderEntry<TrailRenderer>>& Trails() const { return m_trails; }
    const std::vector<RenderEntry<LineRenderer>>& Lines() const { return m_lines; }
    const std::vector<RenderEntry<ParticleSystem, ParticleRenderer>>& Particles() const { return m_particles; }
    const std::vector<RenderEntry<UiImage, UiRect>>& UiImages() const { return m_uiImages; }
    const std::vector<RenderEntry<UiLabel, UiRect>>& UiLabels() const { return m_uiLabels; }

private:
    template <class Entry, class T>
    void Insert(std::vector<Entry>& list, T& item) {
        // Memory freed since a removal may come back as this component: settle removals first.
        if (!m_removed.empty()) DropRemoved();
        list.push_back(Entry{&item});
    }
    void DropRemoved();

    std::vector<RenderEntry<Camera>> m_cameras;
    std::vector<RenderEntry<Light>> m_lights;
    std::vector<RenderEntry<MeshRenderer, MeshFilter>> m_meshes;
    std::vector<RenderEntry<SphereRenderer>> m_spheres;
    std::vector<RenderEntry<RingRenderer>> m_rings;
    std::vector<RenderEntry<SpriteRenderer>> m_sprites;
    std::vector<RenderEntry<WorldLabel>> m_worldLabels;
    std::vector<RenderEntry<TrailRenderer>> m_trails;
    std::vector<RenderEntry<LineRenderer>> m_lines;
    std::vector<RenderEntry<ParticleSystem, ParticleRenderer>> m_particles;
    std::vector<RenderEntry<UiImage, UiRect>> m_uiImages;
    std::vector<RenderEntry<UiLabel, UiRect>> m_uiLabels;
    std::vector<const void*> m_removed;  // sorted when dropped
    std::uint64_t m_seenStructure = 0;
};

}  // namespace platform
