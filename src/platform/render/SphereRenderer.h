#pragma once
// Draws a lit sphere of diameter 1 at its object (the size of
// Primitives::Sphere), scaled by the object's largest scale, with its
// material's colour, tint, emission and main texture (laid on it as on
// Primitives::Sphere and turned with the object), lit as a mesh lit per pixel.
//
// It is not a mesh: the renderer draws one camera-facing square that covers
// the sphere and works out the surface under each of its pixels, so the
// outline and the highlight are exact at any size on screen for two
// triangles. A software rasterizer (and a tiling GPU) pays for every triangle
// it sets up: a sphere as a mesh needs hundreds to keep a smooth outline and
// highlight once it is large on screen. The sphere writes its own depth, so it
// cuts through other geometry where the surface does, and the clip planes cut
// it where they would cut a mesh. Transparent spheres are drawn after the
// meshes, not sorted among transparent meshes.
//
// Not drawn: a camera inside the sphere. The texture is read at its full
// size (no smaller levels), so a very small sphere may shimmer with a busy one.
#include "platform/render/Renderer.h"

namespace platform {

class SphereRenderer : public Renderer {
public:
    using Renderer::Renderer;

protected:
    // Registers with the scene's RenderWorld (RenderWorld.cpp).
    void OnAttach() override;
    void OnDetach() override;
};

}  // namespace platform
