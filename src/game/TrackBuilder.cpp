/*
 * Walks through the song in steps of whole beats and places a platform at each one. The level
 * overload of BuildLevel only stores the streams and hands over to the other, which empties the
 * lists, checks its input and then, step by step, takes the length from GetTempo, advances the
 * streams and lets ChooseLane turn the melody into a sideways position. ChooseLane carries state
 * from one step to the next, so the steps must run in time order.
 */
#include "game/TrackBuilder.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace kelno {
using platform::Log;

namespace {
// Exact as a float, unlike the largest int; a NaN tempo fails the comparisons against it and so
// gives 0.
constexpr float c_intLimit = 2147483648.0f;  // 2^31
std::string NameOf(const std::shared_ptr<KelnoData_Scriptable>& stream) { return stream ? stream->Name() : "None"; }
}  // namespace

void TrackBuilder::SetStreams(std::shared_ptr<KelnoData_Scriptable> melody,
                              std::shared_ptr<KelnoData_Scriptable> energy,
                              std::shared_ptr<KelnoData_Scriptable> tempos, std::shared_ptr<platform::AudioClip> clip) {
    m_melody = std::move(melody);
    m_energy = std::move(energy);
    m_tempos = std::move(tempos);
    m_audioClip = std::move(clip);
}

const std::vector<platform::Ref<platform::SceneObject>>& TrackBuilder::Samples() const {
    // Gives the returned reference something to bind to before the first build, when no list
    // exists.
    static const std::vector<platform::Ref<platform::SceneObject>> none;
    return m_samples ? *m_samples : none;
}

void TrackBuilder::BuildLevel(const LevelScriptable& levelData, float defaultDistance) {
    SetStreams(levelData.MelodyData, levelData.EnergyData, levelData.SegmentsData, levelData.AudioClip);
    Log::Info("Pre BuildLevel:\nMelody: {}\nTempos: {}\nEnergry: {}\nAudio: {}", NameOf(m_melody), NameOf(m_tempos),
              m_energy ? m_energy->ToString() : "None", m_audioClip ? m_audioClip->Name() : "None");
    BuildLevel(defaultDistance);
}

// Scans backwards for the last cell stamped strictly before the time, which relies on cells in
// ascending time order. With cells at 0 and 10 s, a query at 10 still gets the first one's tempo.
float TrackBuilder::GetTempo(float timeStamp) const {
    if (!m_tempos) return 60.0f;
    const auto& cells = m_tempos->Data();
    for (auto it = cells.rbegin(); it != cells.rend(); ++it)
        if (it->TimeStamp < timeStamp) return it->Value;
    return 60.0f;
}

void TrackBuilder::Advance(KelnoData_Scriptable& stream, float time) {
    // The window opens at the stamp left by the previous call, so it must be read before the stamp
    // moves.
    stream.SetTimeRange(stream.CurrentTimeStamp(), time);
    stream.SetCurrentTimeStamp(time);
}

void TrackBuilder::BuildLevel(float defaultDistance) {
    // A new list forgets the earlier platforms without destroying them, so a rebuild needs Cleanup
    // first.
    m_samples.emplace();
    m_distances.clear();
    // The level loader refuses these; a caller that sets streams by hand gets an error, not a crash.
    if (!m_tempos || m_tempos->Data().empty() || !m_melody || !m_audioClip) {
        Log::Error(
            "BuildLevel: the level needs a melody stream, a tempo stream with at least one cell and an audio clip");
        m_tempo = 0;
        return;
    }
    const float firstTempo = m_tempos->Data().front().Value;
    // The level loader refuses tempos no int holds; by hand they give 0 rather than an undefined cast.
    m_tempo = firstTempo > -c_intLimit && firstTempo < c_intLimit ? static_cast<int>(firstTempo) : 0;
    m_melody->ResetProgress();

    const float end = std::min(m_audioClip->Length(), m_melody->Duration());
    if (end <= c_startTime) return;

    // Starting just above zero lets a tempo cell stamped 0 count as earlier in GetTempo.
    float t = c_startTime;
    int placed = 0;
    m_previousLane = -1;
    m_runLength = 0;
    m_pattern = -1;
    platform::Scene& scene = GetScene();
    do {
        float tempo = GetTempo(t);
        if (!(tempo > 0.0f) || !std::isfinite(tempo)) {
            // A step of no length would never reach the end of the song.
            Log::Error("BuildLevel: tempo {} at {} s is not a positive number of beats per minute; using 60", tempo, t);
            tempo = 60.0f;
        }
        const float beat = 60.0f / tempo;
        float step = beat;
        if (beat < c_minimumStep) {
            // At 400 beats per minute a beat lasts 0.15 s; 0.35 / 0.15 rounds up to 3 beats, a
            // step of 0.45 s. The loop below catches a product that float rounding left under the
            // minimum.
            float beats = std::max(2.0f, std::ceil(c_minimumStep / beat));
            while (beat * beats < c_minimumStep) beats += 1.0f;
            step = beat * beats;
        }

        const float z = t * defaultDistance;
        m_distances.push_back(z);
        Advance(*m_melody, t);
        if (m_energy) Advance(*m_energy, t);

        const float x = static_cast<float>(ChooseLane(placed) - 2);
        platform::SceneObject& platformObject =
            scene.Instantiate(m_platformPrefab, {x, 0.0f, z}, platform::IdentityRotation(), &Owner());
        ++placed;
        platformObject.SetName(fmt::format("Platform_{:03}", placed));
        platformObject.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
        m_samples->emplace_back(platformObject);

        t += step;
    } while (t < end);
}

int TrackBuilder::ChooseLane(int platformsPlaced) {
    const auto& events = m_melody->NormalizedEvents();
    if (events.empty()) return 2;
    // A normalized value lies in [0, 1]; the NaN of a stream whose range overflows counts as 0, so the cast stays in range.
    const float value = std::isnan(events.front().Value) ? 0.0f : std::clamp(events.front().Value, 0.0f, 1.0f);
    // Halves round to even under the default rounding mode.
    const int lane = static_cast<int>(std::nearbyint(4.0f * value));
    if (lane != m_previousLane) {
        m_previousLane = lane;
        m_runLength = 1;
        return lane;
    }
    const int run = m_runLength + 1;
    // The pattern is fixed on the third step in a row and kept for the rest of the run. With lane
    // 2 held, r is 2, 3, 4 on steps three to five: pattern 0 gives lanes 3, 4, 0 and pattern 1
    // gives 1, 0, 4.
    if (run == 3) m_pattern = platformsPlaced % 3;
    int chosen = m_previousLane;
    if (run >= 3) {
        const int r = m_runLength, p = m_previousLane;
        switch (m_pattern) {
            case 0: chosen = (r + p - 1) % 5; break;
            case 1: chosen = (556 - r + p) % 5; break;
            default: chosen = ((r - 1) % 3 + p - 1) % 5; break;
        }
    }
    m_runLength = run;
    return chosen;
}

void TrackBuilder::Cleanup() {
    if (!m_samples) return;
    for (auto& platformRef : *m_samples)
        if (platform::SceneObject* platformObject = platformRef.Get()) GetScene().Destroy(*platformObject);
    m_samples->clear();
}

}  // namespace kelno
