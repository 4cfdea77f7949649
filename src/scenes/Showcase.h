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
#include "platform/render/Camera.h"
#include "platform/ui/UiLabel.h"
#include "streams/EqualizerFeed.h"

#include <algorithm>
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
    // The live spectrum of the song, rewritten every frame by Feed.
    std::shared_ptr<KelnoData_Scriptable> LiveSpectrum;
    EqualizerFeed& Feed;
    // Set by a station that shows what a camera does (AddStationCamera); the
    // gallery looks through it while that station is shown.
    platform::Camera* StationCamera = nullptr;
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
void AddStreamStations(std::vector<ShowcaseStation>& stations);
void AddLayoutStations(std::vector<ShowcaseStation>& stations);
void AddElementStations(std::vector<ShowcaseStation>& stations);
void AddCameraStations(std::vector<ShowcaseStation>& stations);
void AddLightStations(std::vector<ShowcaseStation>& stations);
void AddSpriteTextStations(std::vector<ShowcaseStation>& stations);
void AddParticleStations(std::vector<ShowcaseStation>& stations);
void AddMeshStations(std::vector<ShowcaseStation>& stations);

// A camera of the station's own under `root`, standing where the gallery's
// camera stands to look at the station; components that change a camera
// (field of view, background, shake) change this one, so the other stations
// stay as they are.
platform::Camera& AddStationCamera(ShowcaseContext& context, platform::SceneObject& root);

class ShowcaseCamera : public platform::Behaviour {
public:
    static constexpr float c_stationSpacing = 16.0f;
    static constexpr float c_fieldOfView = 60.0f;  // vertical, on a landscape screen
    // The on-screen title and note: their largest sizes, the width they keep
    // within, and the narrowest the canvas gets (an upright phone), in canvas units.
    static constexpr float c_titleSize = 52.0f;
    static constexpr float c_noteSize = 28.0f;
    static constexpr float c_textWidth = 820.0f;
    static constexpr float c_canvasMinimumWidth = 860.0f;
    // The font size at which `text` is at most `width` wide: `size`, or smaller.
    static float FittingSize(const std::string& text, float size, float width);
    // `text` broken into lines between words, each at most `width` wide at
    // `size` where its words allow.
    static std::string Wrapped(const std::string& text, float size, float width);
    // Where the camera stands and looks, from a station's place.
    static const platform::Vector3 c_viewOffset;
    static const platform::Vector3 c_lookOffset;
    static const platform::Color c_background;

    // `views` holds, per station, the station's own camera or an empty entry.
    void Configure(std::vector<std::string> titles, std::vector<std::string> notes,
                   std::vector<platform::Ref<platform::Camera>> views, platform::Ref<platform::UiLabel> title,
                   platform::Ref<platform::UiLabel> note);
    int Station() const { return m_station; }
    int StationCount() const { return static_cast<int>(m_titles.size()); }
    void Show(int station);
    void Next() { Show((m_station + 1) % std::max(1, StationCount())); }
    void Previous() { Show((m_station + StationCount() - 1) % std::max(1, StationCount())); }
    // Puts the camera at the station at once (screenshots).
    void Snap();
    // The camera the gallery is seen through: the station's own once the
    // glide has reached a station that has one, else the gallery's.
    platform::Camera* ViewCamera() const;

    static platform::Vector3 StationPosition(int station) {
        return {c_stationSpacing * static_cast<float>(station), 0.0f, 0.0f};
    }

protected:
    void OnFrame() override;

private:
    platform::Vector3 Target() const;
    void ChooseView();
    std::vector<std::string> m_titles;
    std::vector<std::string> m_notes;
    std::vector<platform::Ref<platform::Camera>> m_views;
    platform::Ref<platform::UiLabel> m_title;
    platform::Ref<platform::UiLabel> m_note;
    int m_station = 0;
    float m_pressX = 0.0f;
};

struct ShowcaseRefs {
    platform::Ref<ShowcaseCamera> Camera;
    platform::Ref<platform::AudioPlayer> Song;
    std::vector<std::string> StationIds;
    // Per station, the object its content was built under.
    std::vector<platform::Ref<platform::SceneObject>> StationContents;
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
