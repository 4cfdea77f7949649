#pragma once
// Draws the mesh of the MeshFilter on the same scene object with its material.
#include "platform/render/Renderer.h"

namespace platform {

class MeshRenderer : public Renderer {
public:
    using Renderer::Renderer;
};

}  // namespace platform
