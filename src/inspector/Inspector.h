#pragma once
// The live inspector over an SDL window: F1 opens and closes it. It shows the
// scene's objects as a tree; for the chosen object its transform and each
// component's fields (from the components' own descriptions, FieldList.h),
// editable while the scene runs; and for an audio-reactive component the
// stream it reads, with its clock and its current window.
//
// Edits change the running scene at once and are never saved. While closed it
// only watches for F1: Dear ImGui is not even started until the first open.
#include "platform/backend/sdl/SdlApp.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace kelno {

class Inspector : public platform::SdlAppOverlay {
public:
    // Becomes the app's overlay until destroyed.
    explicit Inspector(platform::SdlApp& app);
    ~Inspector() override;
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    bool IsOpen() const { return m_open; }
    void SetOpen(bool open) { m_open = open; }
    // The object whose components are shown; the first root when none was chosen.
    void Select(platform::SceneObject* object) { m_selected = object; }

    bool HandleEvent(const SDL_Event& event) override;
    void Draw(platform::Scene& scene, int pixelWidth, int pixelHeight) override;

private:
    void Start();
    void DrawTree(platform::SceneObject& object);
    void DrawObject(platform::SceneObject& object);

    platform::SdlApp& m_app;
    bool m_open = false;
    bool m_started = false;
    platform::Ref<platform::SceneObject> m_selected;
};

}  // namespace kelno
