#pragma once
#include "mesh/MeshEdge.h"
#include "mesh/MeshPoint.h"

#include <memory>

namespace kelno {

// Three points and three edges held by shared reference; empty until the caller sets them.
class MeshTriangle {
public:
    std::shared_ptr<MeshPoint> Point1;
    std::shared_ptr<MeshPoint> Point2;
    std::shared_ptr<MeshPoint> Point3;
    std::shared_ptr<MeshEdge> Edge1;
    std::shared_ptr<MeshEdge> Edge2;
    std::shared_ptr<MeshEdge> Edge3;
};

}  // namespace kelno
