#include "mesh/KelnoAudio_MeshVerticesShake.h"

#include "mesh/OwnMesh.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/inspect/FieldList.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace kelno {
namespace {

// (int) of a float, cut toward zero; past what an int holds it saturates and
// a NaN gives 0, where a plain conversion would be undefined.
std::int32_t Truncate(float value) {
    if (!(value == value)) return 0;
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<std::int32_t>(value);
}

}  // namespace

int KelnoAudio_MeshVerticesShake::OffsetSeed(const platform::Vector3& position) {
    // 32-bit arithmetic that wraps around, done unsigned where wrapping is defined.
    const std::uint32_t sum = static_cast<std::uint32_t>(Truncate(position.x * 1021.0f)) +
                              static_cast<std::uint32_t>(Truncate(position.y * 1033.0f)) +
                              static_cast<std::uint32_t>(Truncate(position.z * 1051.0f));
    const std::int32_t product = static_cast<std::int32_t>(sum * 1151u);
    return product % 1000000;
}

platform::Vector3 KelnoAudio_MeshVerticesShake::GetShakeValue(float t) const {
    platform::Vector3 sum(0.0f);
    for (int k = 0; k < c_shakeVectorCount; ++k)
        sum +=
            std::sin((1.0f + (static_cast<float>(k) * 0.5f) / 10.0f) * t) * m_shakeVectors[static_cast<std::size_t>(k)];
    return sum / static_cast<float>(c_shakeVectorCount);
}

void KelnoAudio_MeshVerticesShake::OnCreate() {
    for (platform::Vector3& direction : m_shakeVectors) direction = platform::Random::OnUnitSphere();
    const platform::Mesh* mesh = OwnMesh::Take(Owner(), "KelnoAudio_MeshVerticesShake", m_meshFilter, m_mesh);
    if (!mesh) return;
    m_originalVertices = mesh->Vertices();
    m_vertices = m_originalVertices;
    m_randomOffsets.resize(m_originalVertices.size());
    for (std::size_t j = 0; j < m_originalVertices.size(); ++j) {
        platform::Random::Seed(OffsetSeed(m_originalVertices[j]));
        m_randomOffsets[j] = platform::Random::Range(0.0f, 1000000.0f);
    }
}

void KelnoAudio_MeshVerticesShake::OnFrame() {
    const EventList* window = NormalizedEvents();
    if (!window || window->empty()) return;
    const std::shared_ptr<platform::Mesh> mesh = m_mesh.lock();
    if (!mesh) return;
    // One read serves every vertex: at an unchanged playback time the window
    // would hand back the same cells.
    const float value = window->front().Value;
    const float sceneTime = Time().TimeSinceLoad();
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        const platform::Vector3 shake = GetShakeValue(sceneTime * m_shakeSpeed + m_randomOffsets[i]) * m_maxShakeOffset;
        m_vertices[i] = m_originalVertices[i] + shake * value;
    }
    mesh->ReplaceVertices(m_vertices);
}

void KelnoAudio_MeshVerticesShake::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.Add("m_shakeSpeed", m_shakeSpeed);
    fields.Add("m_maxShakeOffset", m_maxShakeOffset);
    fields.AddReference("m_meshFilter", m_meshFilter);
}

}  // namespace kelno
