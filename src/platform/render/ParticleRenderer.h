#pragma once
// How the particles of the ParticleSystem on the same scene object look: the
// renderer draws each live particle as a billboard facing the camera, its own
// colour and size, turned from facing the camera by its 3D rotation. The
// material gives the picture (its main texture; a soft round spot when it has
// none), a tint (main colour times "_BaseColor") and the blending.
//
// Blending is the material's integer parameter "_BlendMode". Alpha blending
// (0, the default) shows each particle in its own colour whatever lies behind
// it; additive blending (1) adds the colour, times its alpha, to what lies
// behind, so crowded particles glow towards white and black ones vanish.
//
// A particle system without this component draws as with a default
// material; disabling the component hides the particles while they go on
// living.
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

#include <string_view>

namespace platform {

enum class eParticleBlendMode { Alpha = 0, Additive = 1 };

class ParticleRenderer : public Renderer {
public:
    static constexpr std::string_view c_blendModeName = "_BlendMode";

    using Renderer::Renderer;

    // The blending a material asks for; alpha for any value but additive's.
    static eParticleBlendMode BlendModeOf(const Material& material) {
        return material.GetInt(c_blendModeName) == static_cast<int>(eParticleBlendMode::Additive)
                   ? eParticleBlendMode::Additive
                   : eParticleBlendMode::Alpha;
    }
    static void SetBlendMode(Material& material, eParticleBlendMode mode) {
        material.SetInt(c_blendModeName, static_cast<int>(mode));
    }
};

}  // namespace platform
