#pragma once
// A scene stepped by the headless driver with a playing song whose clock the
// headless mixer advances by each frame's time, as in a real run. Frames are
// 1/16 s, exact in binary.
//
// A frame reads the song's time before the mixer advances it, so the window
// a step reads ends at the song's time before that step. The fixture steps
// the first frame (song time 0, no window) at construction.
#include "VisualizerTestScene.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/SceneObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kelno {

struct HeadlessSongScene : ::testing::Test {
    platform::Scene scene;
    platform::HeadlessDriver driver{scene, c_frame};
    platform::AudioPlayer& player = scene.CreateObject("Song").AddComponent<platform::AudioPlayer>();

    HeadlessSongScene() {
        platform::AttachHeadlessAudio(driver, scene);
        player.SetClip(std::make_shared<platform::AudioClip>("song", 1000, 1, std::size_t{1000 * 600}));
        player.Play();
        driver.Step();
    }

    // A stream whose window in the i-th step from now holds the values of
    // perFrame[i - 1], in order. Values are raw; the stream normalizes them
    // over [minValue, maxValue].
    std::shared_ptr<KelnoData_Scriptable> Windows(const std::vector<std::vector<float>>& perFrame,
                                                  float minValue = 0.0f, float maxValue = 1.0f) const {
        // The next step reads the window that ends at the song's time now.
        const float start = player.Time() - c_frame;
        std::vector<KelnoDataCell> cells;
        for (size_t f = 0; f < perFrame.size(); ++f)
            for (size_t j = 0; j < perFrame[f].size(); ++j)
                cells.emplace_back(start + (static_cast<float>(f) + static_cast<float>(j) / 8.0f) * c_frame,
                                   perFrame[f][j], 1.0f);
        auto stream = MakeStream(eKelnoAudioDataInterpretation::SingleEvents, std::move(cells), minValue, maxValue);
        stream->SetCurrentTimeStamp(start);
        return stream;
    }

    // Adds a visualizer on a new object that already carries the components
    // given, bound to the song and the stream.
    template <class T, class... Engine>
    T& Add(std::shared_ptr<KelnoData_Scriptable> stream) {
        platform::SceneObject& object = scene.CreateObject("Visualized");
        (object.AddComponent<Engine>(), ...);
        T& visualizer = object.AddComponent<T>();
        visualizer.Setup(&player, std::move(stream));
        return visualizer;
    }

    void Step(int frames = 1) { driver.Step(frames); }
};

}  // namespace kelno
