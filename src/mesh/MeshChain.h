#pragma once
// A list of points. Points are held by shared reference so that edges and
// triangles built over a chain see its points move and turn with it.
#include "mesh/MeshPoint.h"

#include <memory>
#include <vector>

namespace kelno {

class MeshChain {
public:
    std::vector<std::shared_ptr<MeshPoint>> Points;

    void AddPoint(const platform::Vector3& point, const platform::Color& color);
    void Rotate(const platform::Quaternion& rotation);
};

}  // namespace kelno
