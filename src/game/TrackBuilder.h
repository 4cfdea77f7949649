#pragma once
// Lays out a level's platforms: one per beat step, five track units forward
// per second of music, moved sideways into lanes by the melody.
#include "game/LevelScriptable.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <memory>
#include <optional>
#include <vector>

namespace kelno {

class TrackBuilder : public platform::Behaviour {
public:
    // The shortest step between two platforms; faster songs step several beats at once.
    static constexpr float c_minimumStep = 0.35f;
    static constexpr float c_startTime = 0.001f;

    void BuildLevel(const LevelScriptable& levelData, float defaultDistance);
    void BuildLevel(float defaultDistance);
    float GetTempo(float timeStamp) const;
    void Cleanup();

    const std::vector<float>& Distances() const { return m_distances; }
    int SamplesCount() const { return m_samples ? static_cast<int>(m_samples->size()) : 0; }
    int Tempo() const { return m_tempo; }
    // The platforms placed, in order (entries read empty once removed).
    const std::vector<platform::Ref<platform::SceneObject>>& Samples() const;

    void SetPlatformPrefab(platform::ObjectTemplate prefab) { m_platformPrefab = std::move(prefab); }
    void SetStreams(std::shared_ptr<KelnoData_Scriptable> melody, std::shared_ptr<KelnoData_Scriptable> energy,
                    std::shared_ptr<KelnoData_Scriptable> tempos, std::shared_ptr<platform::AudioClip> clip);

private:
    int ChooseLane(int platformsPlaced);
    static void Advance(KelnoData_Scriptable& stream, float time);

    std::shared_ptr<KelnoData_Scriptable> m_melody;
    std::shared_ptr<KelnoData_Scriptable> m_energy;
    std::shared_ptr<KelnoData_Scriptable> m_tempos;
    std::shared_ptr<platform::AudioClip> m_audioClip;
    platform::ObjectTemplate m_platformPrefab;
    std::vector<float> m_distances;
    // Absent until the first build, as Cleanup only removes what a build placed.
    std::optional<std::vector<platform::Ref<platform::SceneObject>>> m_samples;
    int m_tempo = 0;

    // Lane state of the build in progress: the melody's previous lane, how many
    // steps it has stayed there, and the pattern that moves platforms off it.
    int m_previousLane = -1;
    int m_runLength = 0;
    int m_pattern = -1;
};

}  // namespace kelno
