/*
 * Grows a chain of shared points and rotates them in place.
 */
#include "mesh/MeshChain.h"

namespace kelno {

void MeshChain::AddPoint(const platform::Vector3& point, const platform::Color& color) {
    Points.push_back(std::make_shared<MeshPoint>(point, color));
}

// A point listed twice is turned twice.
void MeshChain::Rotate(const platform::Quaternion& rotation) {
    for (const std::shared_ptr<MeshPoint>& point : Points) point->Rotate(rotation);
}

}  // namespace kelno
