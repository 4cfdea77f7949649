#pragma once
// Shakes every vertex of its object's mesh along a smooth pseudo-random path,
// scaled by the first normalized event of the stream's window. The path is
// ten sine waves of slightly different frequencies along ten random
// directions; each vertex runs along it at its own time offset, seeded by its
// position, so vertices split along seams and hard edges move together and
// the surface does not tear.
//
// A frame without events writes nothing: the mesh keeps its last shape.
// Creation seeds the shared random generator once per vertex, and leaves it
// in the state of the last vertex's seed and draw.
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "visualizers/KelnoAudioVisualizer.h"

#include <array>
#include <memory>
#include <vector>

namespace kelno {

class KelnoAudio_MeshVerticesShake : public KelnoAudioVisualizer {
public:
    void DescribeFields(platform::FieldList& fields) override;
    static constexpr int c_shakeVectorCount = 10;

    // Time scale of the shake.
    float ShakeSpeed() const { return m_shakeSpeed; }
    void SetShakeSpeed(float speed) { m_shakeSpeed = speed; }
    // Amplitude of the shake at value 1.
    float MaxShakeOffset() const { return m_maxShakeOffset; }
    void SetMaxShakeOffset(float offset) { m_maxShakeOffset = offset; }

    // The mean of the ten partial waves at time t; zero at t = 0.
    platform::Vector3 GetShakeValue(float t) const;
    // The seed of a vertex's time offset, from its position alone.
    static int OffsetSeed(const platform::Vector3& position);

    const std::vector<float>& RandomOffsets() const { return m_randomOffsets; }
    const std::array<platform::Vector3, c_shakeVectorCount>& ShakeVectors() const { return m_shakeVectors; }
    const std::vector<platform::Vector3>& OriginalVertices() const { return m_originalVertices; }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    float m_shakeSpeed = 1.0f;
    float m_maxShakeOffset = 1.0f;
    platform::Ref<platform::MeshFilter> m_meshFilter;
    std::weak_ptr<platform::Mesh> m_mesh;
    std::vector<platform::Vector3> m_originalVertices;
    std::vector<platform::Vector3> m_vertices;
    std::vector<float> m_randomOffsets;
    std::array<platform::Vector3, c_shakeVectorCount> m_shakeVectors{};
};

}  // namespace kelno
