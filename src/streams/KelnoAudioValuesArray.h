#pragma once
// The ring of point values a multi-point visualizer would show over a whole
// song, worked out ahead of time: one row per time sample, one column per
// point of the ring. Looked up with bilinear interpolation at any time and
// position, not only at the playback time (the radial mesh deformer reads it
// ahead of the song for its far vertices).
//
// Built by running a real AdvancedVisualizerBase through the stream, so the
// table is exactly what that visualizer would have shown. Building moves the
// shared stream's clock: it ends at the last sample time with the last window
// in its event lists.
#include "streams/KelnoData_Scriptable.h"
#include "visualizers/multipoint/AffectedAngleBehaviour.h"

#include <memory>
#include <vector>

namespace kelno {

class KelnoAudioValuesArray {
public:
    using Stream = std::shared_ptr<KelnoData_Scriptable>;

    // Builds the table at once. Without a stream the field is empty.
    KelnoAudioValuesArray(const Stream& scriptableData, int pointsPerSample, float samplesPerSecond,
                          AffectedAngleBehaviour behaviour, float affectedAngle, float falloffSpeed);

    // The table-building step on its own: rows of pointsPerSample values, row r
    // after the stream has been stepped to (r + 1) / samplesPerSecond seconds.
    static std::vector<float> GenerateValues(const Stream& scriptableData, int pointsPerSample, float samplesPerSecond,
                                             AffectedAngleBehaviour behaviour, float affectedAngle, float falloffSpeed);

    // timeStamp in seconds of the song, position in [0, 1] around the ring; 0
    // when the field is empty. The upper neighbour of a row's last point is the
    // first point of the next row. Lookups outside the table read its edge:
    // times before the first row read the first row, times at or past the last
    // row the last row; positions are held to [0, 1], and in the last row the
    // neighbour past its last point is that row's first point, the ring's wrap.
    float GetValue(float timeStamp, float position) const;

    const std::vector<float>& Values() const { return m_values; }
    int PointsPerSample() const { return m_pointsPerSample; }
    int SamplesLength() const { return m_samplesLength; }
    float SamplesPerSecond() const { return m_samplesPerSecond; }
    float Duration() const { return m_duration; }

private:
    float Entry(int row, int point) const;

    std::vector<float> m_values;
    int m_pointsPerSample = 1;
    int m_samplesLength = 0;
    float m_samplesPerSecond = 1.0f;
    float m_duration = 0.0f;
    // Whole rows in m_values, kept so a lookup needs no division by the row width.
    int m_rows = 0;
};

}  // namespace kelno
