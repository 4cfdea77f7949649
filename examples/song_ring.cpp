// An audio-reactive ring driven by a song file: the song plays, its live
// spectrum becomes a stream every frame (EqualizerFeed), and a RingVisualizer
// raises one bar per band around a circle. F1 opens the inspector.
//
//   song_ring SONG.ogg [--frames N] [--screenshot FILE.png] [--silent]
#include "inspector/Inspector.h"
#include "platform/audio/AudioClipLoader.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/backend/sdl/SdlApp.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "streams/EqualizerFeed.h"
#include "visualizers/multipoint/RingVisualizer.h"
#include "visualizers/multipoint/SingleVisualizerGameObject.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace platform;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: song_ring SONG.ogg [--frames N] [--screenshot FILE.png] [--silent]\n");
        return 2;
    }
    int frames = 0;
    std::string screenshot;
    bool silent = false;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--silent") silent = true;
        if (option == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
        if (option == "--screenshot" && i + 1 < argc) screenshot = argv[++i];
    }
    AudioClipLoadResult song = AudioClipLoader::Load(argv[1]);
    if (!song.Ok()) {
        std::fprintf(stderr, "song_ring: %s\n", song.Error().c_str());
        return 1;
    }
    SdlAppSettings settings;
    settings.Title = "kelno: a ring driven by a song";
    // Silent still plays the song in real time: the spectrum is taken from the mix.
    if (silent) settings.Audio = eAppAudio::Silent;
    auto created = SdlApp::Create(settings);
    if (!created) {
        std::fprintf(stderr, "song_ring: %s\n", created.Error().c_str());
        return 1;
    }
    auto app = std::move(*created);

    Scene scene;
    kelno::RingVisualizer* ring = nullptr;
    AudioPlayer* player = nullptr;
    {
        // Fields are set before the components' creation hooks read them.
        Scene::BuildScope build(scene);
        SceneObject& view = scene.CreateObject("Camera");
        view.AddComponent<Camera>().SetMain(true);
        view.GetTransform().SetPosition({0, 6, -9});
        view.GetTransform().LookAt({0, 0, 0});
        scene.CreateObject("Sun").AddComponent<Light>(eLightType::Directional);

        player = &scene.CreateObject("Song").AddComponent<AudioPlayer>();
        player->SetClip(*song);
        player->SetLoop(true);
        player->Play();
        auto spectrum = std::make_shared<kelno::KelnoData_Scriptable>("Spectrum");
        auto& feed = scene.CreateObject("Feed").AddComponent<kelno::EqualizerFeed>();
        feed.SetSamplesCount(64);
        feed.SetScriptableOutput(spectrum);
        feed.SetAudioPlayer(player);

        // Each bar: a cube that grows upwards from the floor with its band's value.
        auto cube = Primitives::Cube();
        ObjectTemplate bar("Bar", [cube](Scene& s, SceneObject* parent) -> SceneObject& {
            SceneObject& root = s.CreateObject("Bar", parent);
            SceneObject& body = s.CreateObject("Body", &root);
            body.AddComponent<MeshFilter>(cube);
            auto& element = root.AddComponent<kelno::SingleVisualizerGameObject>();
            element.SetRenderer(&body.AddComponent<MeshRenderer>());
            element.SetVisualizerObject(&body);
            element.SetBaseScale({0.3f, 0.05f, 0.5f});
            element.SetScaleChange({0, 4, 0});
            element.SetPositionChange({0, 2, 0});
            return root;
        });
        ring = &scene.CreateObject("Ring").AddComponent<kelno::RingVisualizer>();
        ring->SetSingleVisualizerPrefab(bar);
        ring->SetPointsCount(48);
        ring->SetRingRadius({0, 0, 3.5f});
        ring->SetColorGradient(Gradient::FromColors({{0.2f, 0.3f, 0.9f}, {0.3f, 0.9f, 1.0f}, {1.0f, 0.4f, 0.3f}}));
        ring->SetAffectedAngleBehaviour(kelno::AffectedAngleBehaviour::HalfSineSpike);
        ring->SetAffectedAngleRange(40.0f);
        ring->SetFalloffSpeed(1.5f);
        ring->SetRange({0.0f, 0.2f});
        ring->SetAudioPlayer(player);
        ring->SetDataStream(spectrum);
    }
    kelno::Inspector inspector(*app);
    app->Run(scene, frames);
    if (!screenshot.empty()) {
        if (platform::Result<void> written = app->Screenshot(scene, screenshot); !written) {
            std::fprintf(stderr, "song_ring: %s\n", written.Error().c_str());
            return 1;
        }
    }
    float loudest = 0.0f;
    for (float value : ring->Values()) loudest = std::max(loudest, value);
    std::printf("after %.1f s of the song the highest bar stands at %.2f\n", player->Time(), loudest);
    // A ring that never rose heard nothing: the song did not reach the spectrum.
    return frames <= 0 || loudest > 0.0f ? 0 : 1;
}
