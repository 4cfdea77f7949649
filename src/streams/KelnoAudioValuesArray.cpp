/*
 * Precomputes a visualizer's point values for a whole song and looks them up by time and position.
 * The constructor has GenerateValues step the stream and a temporary visualizer through the song,
 * and keeps the resulting flat, row-by-row table. GetValue turns its arguments into fractional row
 * and column indices, reads the four surrounding entries through Entry and blends them. After
 * construction, lookups touch only the table and no longer need the stream.
 */
#include "streams/KelnoAudioValuesArray.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Mathf.h"
#include "visualizers/multipoint/AdvancedVisualizerBase.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kelno {
namespace {

// (int) of a count worked out in floats, truncated; counts that are not a
// number, negative or past what an int holds give 0 rows rather than an
// undefined conversion.
int TruncatedCount(float count) {
    // The negated comparisons also catch NaN. INT_MAX rounds up to 2^31 as a float, hence the
    // strict upper bound.
    if (!(count >= 1.0f) || !(count < static_cast<float>(INT_MAX))) return 0;
    return static_cast<int>(count);
}

}  // namespace

KelnoAudioValuesArray::KelnoAudioValuesArray(const Stream& scriptableData, int pointsPerSample, float samplesPerSecond,
                                             AffectedAngleBehaviour behaviour, float affectedAngle,
                                             float falloffSpeed) {
    if (!scriptableData) return;
    m_pointsPerSample = pointsPerSample;
    m_samplesPerSecond = samplesPerSecond;
    m_duration = scriptableData->Duration();
    // GenerateValues divides by a rounded step instead, so its row count can differ slightly;
    // lookups are therefore clamped by m_rows, not by this.
    m_samplesLength = TruncatedCount(m_duration * samplesPerSecond);
    m_values =
        GenerateValues(scriptableData, pointsPerSample, samplesPerSecond, behaviour, affectedAngle, falloffSpeed);
    // A pointsPerSample below 1 yields an empty table, so this never divides by zero.
    if (!m_values.empty()) m_rows = static_cast<int>(m_values.size() / static_cast<std::size_t>(pointsPerSample));
}

std::vector<float> KelnoAudioValuesArray::GenerateValues(const Stream& scriptableData, int pointsPerSample,
                                                         float samplesPerSecond, AffectedAngleBehaviour behaviour,
                                                         float affectedAngle, float falloffSpeed) {
    std::vector<float> table;
    if (!scriptableData || pointsPerSample < 1) return table;

    // A scene of its own: the visualizer's hooks and log lines stay out of the
    // caller's scene, and nothing there can find the temporary object.
    platform::Scene scene;
    platform::SceneObject& holder = scene.CreateObject("KelnoAudioValuesArray");
    AdvancedVisualizerBase& visualizer = holder.AddComponent<AdvancedVisualizerBase>();
    visualizer.Setup(behaviour, affectedAngle, falloffSpeed);
    visualizer.SetDataStream(scriptableData);
    visualizer.SetPointsCount(pointsPerSample);

    KelnoData_Scriptable& stream = *scriptableData;
    const float duration = stream.Duration();
    const float step = 1.0f / samplesPerSecond;
    const int rows = TruncatedCount(duration / step);

    // In a looped stream of 100 seconds with its clock at 130, this window becomes 30 to -100 and
    // leaves the clock at -100, hence the explicit 0 that follows.
    stream.SetTimeRange(stream.CurrentTimeStamp(), 0.0f);
    stream.SetCurrentTimeStamp(0.0f);

    const std::size_t width = static_cast<std::size_t>(pointsPerSample);
    table.resize(static_cast<std::size_t>(rows) * width);
    const std::vector<float>& values = visualizer.Values();
    // Starts at 1 because a row shows the end of its step: at 4 samples per second, row 0 covers 0
    // to 0.25 seconds. Multiplying instead of summing steps keeps rounding errors from piling up.
    for (int i = 1; i <= rows; ++i) {
        const float t = step * static_cast<float>(i);
        stream.SetTimeRange(stream.CurrentTimeStamp(), t);
        stream.SetCurrentTimeStamp(t);
        visualizer.UpdateVisualizer(step);
        // If the visualizer holds fewer values than a row, the rest of the row stays at the zeros
        // from resize.
        std::copy_n(values.begin(), std::min(width, values.size()),
                    table.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(i - 1) * width));
    }
    scene.Destroy(holder);
    return table;
}

float KelnoAudioValuesArray::Entry(int row, int point) const {
    // With 4 points and 3 rows, row 1 point 4 is index 8, the start of row 2; row 2 point 4 is
    // index 12, past the end, and steps back to 8.
    std::size_t index =
        static_cast<std::size_t>(point) + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_pointsPerSample);
    // Only the last row's neighbour past its last point lies beyond the table.
    if (index >= m_values.size()) index -= static_cast<std::size_t>(m_pointsPerSample);
    return m_values[index];
}

float KelnoAudioValuesArray::GetValue(float timeStamp, float position) const {
    if (m_values.empty()) return 0.0f;
    const float points = static_cast<float>(m_pointsPerSample);
    float p = points * position;
    // With a duration of 10 and 40 samples, time 2.6 gives 10.4: rows 10 and 11, blended at 0.4.
    float s = timeStamp / m_duration * static_cast<float>(m_samplesLength);
    // Written so that a NaN lands on 0.
    p = p > 0.0f ? std::min(p, points) : 0.0f;
    s = s > 0.0f ? std::min(s, static_cast<float>(m_rows - 1)) : 0.0f;

    const float pFloor = std::floor(p);
    const float sFloor = std::floor(s);
    const int p0 = static_cast<int>(pFloor);
    // For a whole p both neighbours are the same column and the blend weight is 0.
    const int p1 = static_cast<int>(std::ceil(p));
    const int s0 = static_cast<int>(sFloor);
    const int s1 = static_cast<int>(std::ceil(s));
    const float a = Entry(s0, p0);
    const float b = Entry(s0, p1);
    const float c = Entry(s1, p0);
    const float d = Entry(s1, p1);
    return platform::Lerp(platform::Lerp(a, b, p - pFloor), platform::Lerp(c, d, p - pFloor), s - sFloor);
}

}  // namespace kelno
