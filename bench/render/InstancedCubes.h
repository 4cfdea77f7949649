#pragma once
// The floor of the render benchmark: the least a GL ES 3 program can do to
// draw many lit cubes. One program (per-pixel light from one directional
// light plus ambient, as the engine's lit shader does for one light), one
// vertex array, the instance matrices uploaded once, one instanced draw call
// per frame. Needs a current GL context for its whole life.
#include "platform/math/Vector.h"
#include "platform/render/Mesh.h"
#include "platform/render/Projection.h"

#include <vector>

class InstancedCubes {
public:
    InstancedCubes(const platform::Mesh& cube, const std::vector<platform::Matrix4>& models);
    ~InstancedCubes();
    InstancedCubes(const InstancedCubes&) = delete;
    InstancedCubes& operator=(const InstancedCubes&) = delete;

    void Draw(const platform::CameraMatrices& camera, int width, int height) const;

private:
    unsigned m_program = 0;
    unsigned m_vao = 0;
    unsigned m_buffers[3] = {};  // vertices, indices, instances
    int m_viewProjection = -1;
    int m_indexCount = 0;
    int m_instanceCount = 0;
};
