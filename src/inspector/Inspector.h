#pragma once
// The live inspector over an SDL window: F1 opens and closes it. A panel the
// user moves and sizes shows the scene's objects as a tree (only the rows in
// view are laid out; a search box lists the objects whose name holds the
// text); for the chosen object its transform and each component's fields
// (from the components' own descriptions, FieldList.h) under readable names,
// the code's m_ name and the field's description in a tooltip, editable while
// the scene runs; and for an audio-reactive component the stream it reads,
// with its clock, its current window and a plot of its recent values. The
// scene can be paused and stepped a frame at a time from the panel.
//
// Edits change the running scene at once and are never saved. While closed it
// only watches for F1: Dear ImGui is not even started until the first open.
#include "inspector/InspectorRows.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/backend/sdl/SdlApp.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <string>
#include <unordered_set>
#include <vector>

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

    // Paused, the scene's time stands (its time scale is 0) and the songs
    // playing in it are paused; resuming gives back the scale and plays them
    // on. Step, while paused, lets the next frame run at full speed and moves
    // the paused songs on by one frame (1/60 s), then stands again.
    bool Paused() const { return m_paused; }
    void SetPaused(platform::Scene& scene, bool paused);
    void Step(platform::Scene& scene);

    bool HandleEvent(const SDL_Event& event) override;
    void Draw(platform::Scene& scene, int pixelWidth, int pixelHeight) override;

private:
    void Start();
    void DrawTree(const platform::Scene& scene);
    void DrawObject(platform::SceneObject& object);

    platform::SdlApp& m_app;
    bool m_open = false;
    bool m_started = false;
    bool m_codeNames = false;  // the fields' m_ names as labels, instead of readable ones
    platform::Ref<platform::SceneObject> m_selected;
    std::string m_search;
    // Compared by address only, never followed: an object removed leaves a harmless entry.
    std::unordered_set<const platform::SceneObject*> m_openObjects;
    StreamHistory m_history;
    bool m_paused = false;
    bool m_stepping = false;  // the frame just run was a step: stand again
    float m_pausedTimeScale = 1.0f;
    std::vector<platform::Ref<platform::AudioPlayer>> m_pausedPlayers;
};

}  // namespace kelno
