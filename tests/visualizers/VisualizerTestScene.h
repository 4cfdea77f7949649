#pragma once
// A scene with a song player whose playback time each test sets by hand, and
// streams built from cells, for driving reactive components frame by frame.
#include "../platform/render/VectorAssert.h"
#include "../streams/CellPrinting.h"
#include "TestStreams.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/core/Scene.h"
#include "streams/KelnoData_Scriptable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kelno {

inline std::shared_ptr<KelnoData_Scriptable> MakeStream(eKelnoAudioDataInterpretation mode,
                                                        std::vector<KelnoDataCell> cells, float minValue = 0.0f,
                                                        float maxValue = 1.0f) {
    const float duration = testing::LastTimeStamp(cells);
    return testing::MakeStream("stream", mode, std::move(cells), duration, minValue, maxValue);
}

// A stream whose window holds exactly the cells given for it: its window is
// computed from the player's time, so each test sets the time and the cells.
inline std::shared_ptr<KelnoData_Scriptable> SingleEvents(std::vector<KelnoDataCell> cells) {
    return MakeStream(eKelnoAudioDataInterpretation::SingleEvents, std::move(cells));
}

// A continuous stream through (time, value) points, values already in [0, 1].
inline std::shared_ptr<KelnoData_Scriptable> Continuous(std::vector<KelnoDataCell> cells) {
    return MakeStream(eKelnoAudioDataInterpretation::Continuous, std::move(cells));
}

// Frames of 1/16 s, exact in binary, so hold times and shrink times land on frames.
constexpr float c_frame = 1.0f / 16.0f;

// A stream whose window in frame f (read at song time (f + 1) × c_frame)
// holds the values of perFrame[f], in order, as normalized events.
inline std::shared_ptr<KelnoData_Scriptable> FrameEvents(const std::vector<std::vector<float>>& perFrame,
                                                         float secondaryValue = 1.0f) {
    std::vector<KelnoDataCell> cells;
    for (size_t f = 0; f < perFrame.size(); ++f)
        for (size_t j = 0; j < perFrame[f].size(); ++j)
            cells.emplace_back((static_cast<float>(f) + static_cast<float>(j) / 8.0f) * c_frame, perFrame[f][j],
                               secondaryValue);
    return SingleEvents(std::move(cells));
}

struct VisualizerScene : ::testing::Test {
    platform::Scene scene;
    platform::AudioPlayer& player = MakePlayer();

    platform::AudioPlayer& MakePlayer() {
        auto& made = scene.CreateObject("Song").AddComponent<platform::AudioPlayer>();
        made.SetClip(std::make_shared<platform::AudioClip>("song", 1000, 1, std::size_t{1000 * 600}));
        return made;
    }

    // One frame of `delta` seconds with the song at `songTime`.
    void FrameAt(float songTime, float delta) {
        player.SetTime(songTime);
        scene.Frame(delta);
    }

    // The next frame of a FrameEvents stream.
    void NextFrame() {
        ++m_frames;
        FrameAt(static_cast<float>(m_frames) * c_frame, c_frame);
    }
    void NextFrames(int count) {
        for (int i = 0; i < count; ++i) NextFrame();
    }

private:
    int m_frames = 0;
};

}  // namespace kelno
