#pragma once
// Pushes every vertex of its object's mesh along one offset vector by a value
// of a precomputed value field: the vertex's angle around the mesh centre
// picks the point of the field's ring, and its distance from the centre shifts
// the lookup ahead in time, so a spike of the song travels across the mesh
// from the farthest vertices to the nearest ones.
//
// The field is built once, at creation, from the stream bound then (building
// steps that shared stream through the whole song); the deformer never reads
// the stream's window afterwards. Every frame rebuilds all positions from the
// rest shape taken at creation, so nothing accumulates.
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "streams/KelnoAudioValuesArray.h"
#include "visualizers/KelnoAudioVisualizer.h"

#include <memory>
#include <vector>

namespace kelno {

class KelnoAudio_MeshVerticesRadialOffset : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    // The length of v1 − v2 over the axes whose flag is set.
    static float GetDistance(platform::Vector3 v1, platform::Vector3 v2, bool x, bool y, bool z);

    // Displacement per unit of value, and the axis the vertex angles are measured about.
    const platform::Vector3& Offset() const { return m_offset; }
    void SetOffset(const platform::Vector3& offset) { m_offset = offset; }
    // Added to the mesh centre to give the direction of angle zero.
    const platform::Vector3& VectorZero() const { return m_vectorZero; }
    void SetVectorZero(const platform::Vector3& direction) { m_vectorZero = direction; }
    // The value field's resolution; read at creation. The field needs at least
    // one point and a rate above 0, or it stays empty and the mesh at rest.
    int PointsPerSample() const { return m_pointsPerSample; }
    void SetPointsPerSample(int points) { m_pointsPerSample = points; }
    float SamplesPerSecond() const { return m_samplesPerSecond; }
    void SetSamplesPerSecond(float samples) { m_samplesPerSecond = samples; }
    // Which axes count in a vertex's distance from the centre; read at creation.
    bool DistanceOnX() const { return m_distanceOnX; }
    void SetDistanceOnX(bool counts) { m_distanceOnX = counts; }
    bool DistanceOnY() const { return m_distanceOnY; }
    void SetDistanceOnY(bool counts) { m_distanceOnY = counts; }
    bool DistanceOnZ() const { return m_distanceOnZ; }
    void SetDistanceOnZ(bool counts) { m_distanceOnZ = counts; }
    // How much later in the song the farthest vertex reads the field than the nearest.
    float SecondBetweenMinAndMaxDistance() const { return m_secondBetweenMinAndMaxDistance; }
    void SetSecondBetweenMinAndMaxDistance(float seconds) { m_secondBetweenMinAndMaxDistance = seconds; }

    // What creation measured, one entry per vertex: distance and angle, each mapped to [0, 1].
    const std::vector<float>& Distances() const { return m_distances; }
    const std::vector<float>& Positions() const { return m_positions; }
    float MinDist() const { return m_minDist; }
    float MaxDist() const { return m_maxDist; }
    const std::vector<platform::Vector3>& OriginalVertices() const { return m_originalVertices; }
    // nullptr until created, and when there was no mesh to deform.
    const KelnoAudioValuesArray* ValuesArray() const { return m_valuesArray.get(); }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    platform::Ref<platform::MeshFilter> m_meshFilter;
    std::weak_ptr<platform::Mesh> m_mesh;
    std::vector<platform::Vector3> m_originalVertices;
    std::vector<platform::Vector3> m_vertices;
    platform::Vector3 m_offset{0.0f};
    platform::Vector3 m_vectorZero{0.0f};
    std::vector<float> m_distances;
    std::vector<float> m_positions;
    int m_pointsPerSample = 0;
    float m_samplesPerSecond = 0.0f;
    std::unique_ptr<KelnoAudioValuesArray> m_valuesArray;
    bool m_distanceOnX = true;
    bool m_distanceOnY = true;
    bool m_distanceOnZ = true;
    float m_secondBetweenMinAndMaxDistance = 0.0f;
    float m_minDist = 0.0f;
    float m_maxDist = 0.0f;
};

}  // namespace kelno
