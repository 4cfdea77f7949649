#pragma once
// Draws the mesh of the MeshFilter on the same scene object with its material.
#include "platform/render/Renderer.h"

namespace platform {

class MeshRenderer : public Renderer {
public:
    using Renderer::Renderer;

protected:
    // Registers with the scene's RenderWorld (RenderWorld.cpp).
    void OnAttach() override;
    void OnDetach() override;
};

}  // namespace platform
