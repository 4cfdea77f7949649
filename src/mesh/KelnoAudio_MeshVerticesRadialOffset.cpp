#include "mesh/KelnoAudio_MeshVerticesRadialOffset.h"

#include "mesh/OwnMesh.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/inspect/FieldList.h"
#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace kelno {
namespace {

// Degrees from `from` to `to` about `axis`, in [-180, 180]: the unsigned angle,
// negative when the turn runs against the axis. Vectors too short to have a
// direction make the angle 0; a turn that runs neither way counts as positive,
// so exactly opposite vectors give +180.
float SignedAngle(const platform::Vector3& from, const platform::Vector3& to, const platform::Vector3& axis) {
    const double lengths = std::sqrt(static_cast<double>(glm::dot(from, from)) * static_cast<double>(glm::dot(to, to)));
    double degrees = 0.0;
    if (lengths >= 1e-15) {
        // Rounding can push the quotient just past 1, where acos gives NaN.
        const double cosine = std::clamp(static_cast<double>(glm::dot(from, to)) / lengths, -1.0, 1.0);
        degrees = std::acos(cosine) * 180.0 / 3.14159265358979323846;
    }
    // About (0, 0, 1), from (1, 0, 0) to (0, 1, 0) gives +90 and the reverse -90. The axis decides
    // only the sign, so a zero axis makes no angle negative.
    const float sign = glm::dot(axis, glm::cross(from, to)) < 0.0f ? -1.0f : 1.0f;
    return static_cast<float>(degrees) * sign;
}

}  // namespace

float KelnoAudio_MeshVerticesRadialOffset::GetDistance(platform::Vector3 v1, platform::Vector3 v2, bool x, bool y,
                                                       bool z) {
    // Both arguments are copies, free to be flattened: (3, 4, 12) against the origin gives 13, or
    // 5 with z off.
    if (!x) v1.x = v2.x = 0.0f;
    if (!y) v1.y = v2.y = 0.0f;
    if (!z) v1.z = v2.z = 0.0f;
    return glm::length(v1 - v2);
}

void KelnoAudio_MeshVerticesRadialOffset::OnCreate() {
    const platform::Mesh* mesh = OwnMesh::Take(Owner(), "KelnoAudio_MeshVerticesRadialOffset", m_meshFilter, m_mesh);
    if (!mesh) return;
    m_originalVertices = mesh->Vertices();
    const std::size_t count = m_originalVertices.size();
    if (count == 0) {
        // There is no first vertex to measure from, and nothing to move.
        platform::Log::Error("'{}': KelnoAudio_MeshVerticesRadialOffset has a mesh without vertices; it does nothing",
                             Owner().Name());
        m_mesh.reset();
        return;
    }
    m_vertices = m_originalVertices;
    m_distances.resize(count);
    m_positions.resize(count);

    platform::Vector3 centre(0.0f);
    for (const platform::Vector3& position : m_originalVertices) centre += position;
    centre /= static_cast<float>(count);

    m_valuesArray = std::make_unique<KelnoAudioValuesArray>(DataStream(), m_pointsPerSample, m_samplesPerSecond,
                                                            AffectedAngleBehaviour::FullSine, 90.0f, 10.0f);

    // Starts from a real distance: a minimum started at 0 could never rise to the nearest
    // vertex's.
    m_minDist = m_maxDist = GetDistance(centre, m_originalVertices[0], m_distanceOnX, m_distanceOnY, m_distanceOnZ);
    const platform::Vector3 zero = centre + m_vectorZero;
    for (std::size_t j = 0; j < count; ++j) {
        const float d = GetDistance(centre, m_originalVertices[j], m_distanceOnX, m_distanceOnY, m_distanceOnZ);
        m_distances[j] = d;
        m_minDist = std::min(m_minDist, d);
        m_maxDist = std::max(m_maxDist, d);
        // The axis is m_offset as it is now; a later SetOffset changes the displacement but not
        // these angles.
        m_positions[j] = SignedAngle(zero, m_originalVertices[j], m_offset);
    }
    // A second pass, because the range is known only after the first: distances 2, 4, 6 become 0,
    // 0.5, 1, and angles -180, 0, 90 become 0, 0.5, 0.75.
    for (std::size_t j = 0; j < count; ++j) {
        m_distances[j] = platform::InverseLerp(m_minDist, m_maxDist, m_distances[j]);  // 0 when all are equal
        m_positions[j] = (m_positions[j] + 180.0f) / 360.0f;
    }
}

void KelnoAudio_MeshVerticesRadialOffset::OnFrame() {
    const platform::AudioPlayer* player = m_audioSource.Get();
    const std::shared_ptr<platform::Mesh> mesh = m_mesh.lock();
    if (!player || !mesh || !m_valuesArray) return;
    const float time = player->Time();
    const std::size_t count = m_vertices.size();
    for (std::size_t i = 0; i < count; ++i) {
        // At time 10 with a spread of 0.5 s, a vertex at distance 0.4 reads the field at 10.2.
        const float v =
            m_valuesArray->GetValue(time + m_distances[i] * m_secondBetweenMinAndMaxDistance, m_positions[i]);
        m_vertices[i] = m_originalVertices[i] + m_offset * v;
    }
    mesh->ReplaceVertices(m_vertices);
}

void KelnoAudio_MeshVerticesRadialOffset::DescribeFields(platform::FieldList& fields) {
    KelnoAudioVisualizer::DescribeFields(fields);
    fields.AddReference("m_meshFilter", m_meshFilter);
    fields.Add("m_offset", m_offset);
    fields.Add("m_vectorZero", m_vectorZero);
    fields.Add("m_pointsPerSample", m_pointsPerSample);
    fields.Add("m_samplesPerSecond", m_samplesPerSecond);
    fields.Add("m_distanceOnX", m_distanceOnX);
    fields.Add("m_distanceOnY", m_distanceOnY);
    fields.Add("m_distanceOnZ", m_distanceOnZ);
    fields.Add("m_secondBetweenMinAndMaxDistance", m_secondBetweenMinAndMaxDistance);
}

}  // namespace kelno
