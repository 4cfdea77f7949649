#pragma once
#include "mesh/MeshPoint.h"

#include <memory>

namespace kelno {

// Two points held by shared reference; empty until the caller sets them.
class MeshEdge {
public:
    std::shared_ptr<MeshPoint> StartPoint;
    std::shared_ptr<MeshPoint> EndPoint;
};

}  // namespace kelno
