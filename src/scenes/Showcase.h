#pragma once
// The component gallery: one station per audio-reactive component, all driven
// by one bundled song and its streams, each labelled with the component's
// name, and a camera that moves from station to station (arrow keys, a swipe
// or the on-screen buttons).
#include "game/LevelScriptable.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiLabel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelno {

// What a station is given to build itself with.
struct ShowcaseContext {
    platform::Scene& Scene;
    platform::AudioPlayer& Song;
    const LevelScriptable& Level;
    // The live spectrum of the song, rewritten every frame.
    std::shared_ptr<KelnoData_Scriptable> LiveSpectrum;
};

struct ShowcaseStation {
    std::string Id;     // the name on the command line
    std::string Title;  // the component's name, shown over the station
    std::string Note;   // one line on what drives what
    // Builds the station's content under `root`, which stands at the station's place.
    std::function<void(ShowcaseContext&, platform::SceneObject& root)> Build;
};

// Each group of stations adds itself to the list.
void AddTransformStations(std::vector<ShowcaseStation>& stations);
void AddLayoutStations(std::vector<ShowcaseStation>& stations);

class ShowcaseCamera : public platform::Behaviour {
public:
    static constexpr float c_stationSpacing = 16.0f;

    void Configure(std::vector<std::string> titles, std::vector<std::string> notes,
                   platform::Ref<platform::UiLabel> title, platform::Ref<platform::UiLabel> note);
    int Station() const { return m_station; }
    int StationCount() const { return static_cast<int>(m_titles.size()); }
    void Show(int station);
    void Next() { Show((m_station + 1) % std::max(1, StationCount())); }
    void Previous() { Show((m_station + StationCount() - 1) % std::max(1, StationCount())); }
    // Puts the camera at the station at once (screenshots).
    void Snap();

    static platform::Vector3 StationPosition(int station) {
        return {c_stationSpacing * static_cast<float>(station), 0.0f, 0.0f};
    }

protected:
    void OnFrame() override;

private:
    platform::Vector3 Target() const;
    std::vector<std::string> m_titles;
    std::vector<std::string> m_notes;
    platform::Ref<platform::UiLabel> m_title;
    platform::Ref<platform::UiLabel> m_note;
    int m_station = 0;
    float m_pressX = 0.0f;
};

struct ShowcaseRefs {
    platform::Ref<ShowcaseCamera> Camera;
    platform::Ref<platform::AudioPlayer> Song;
    std::vector<std::string> StationIds;
};

class Showcase {
public:
    static std::vector<ShowcaseStation> Stations();
    // Builds the gallery; with `only` set, just those stations (by id). The
    // song starts at once and loops.
    static ShowcaseRefs Build(platform::Scene& scene, std::shared_ptr<LevelScriptable> song,
                              const std::vector<std::string>& only = {});
};

}  // namespace kelno
