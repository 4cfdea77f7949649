#pragma once
// The parameters a shader reads, by name. The main colour is the colour
// parameter "_Color", so a shader that tints by it and code that sets "_Color"
// by name meet in one place. Reading a parameter that was never set gives the
// type's neutral value (clear colour, 0); Has* tells the two apart.
//
// A material is copyable on purpose: a renderer's own instance is a copy of
// the shared material it was given. Version() moves on every change so a
// renderer can tell when to upload the parameters again.
#include "platform/math/Color.h"
#include "platform/render/Texture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Material {
public:
    static constexpr std::string_view c_mainColorName = "_Color";

    Material() = default;
    explicit Material(std::string name) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // White until set, unlike other colour parameters: an untinted material draws its texture as is.
    Color MainColor() const { return HasColor(c_mainColorName) ? GetColor(c_mainColorName) : Color::White(); }
    void SetMainColor(const Color& color) { SetColor(c_mainColorName, color); }

    Color GetColor(std::string_view name) const { return Find(m_colors, name, Color::Clear()); }
    void SetColor(std::string_view name, const Color& value) { Set(m_colors, name, value); }
    bool HasColor(std::string_view name) const { return m_colors.find(name) != m_colors.end(); }

    float GetFloat(std::string_view name) const { return Find(m_floats, name, 0.0f); }
    void SetFloat(std::string_view name, float value) { Set(m_floats, name, value); }
    bool HasFloat(std::string_view name) const { return m_floats.find(name) != m_floats.end(); }

    int GetInt(std::string_view name) const { return Find(m_ints, name, 0); }
    void SetInt(std::string_view name, int value) { Set(m_ints, name, value); }
    bool HasInt(std::string_view name) const { return m_ints.find(name) != m_ints.end(); }

    // The texture the shader multiplies by the main colour; nullptr draws as white.
    const std::shared_ptr<const Texture>& MainTexture() const { return m_texture; }
    void SetMainTexture(std::shared_ptr<const Texture> texture) {
        m_texture = std::move(texture);
        ++m_version;
    }

    const std::map<std::string, Color, std::less<>>& Colors() const { return m_colors; }
    const std::map<std::string, float, std::less<>>& Floats() const { return m_floats; }
    const std::map<std::string, int, std::less<>>& Ints() const { return m_ints; }

    std::uint64_t Version() const { return m_version; }

    // What renderers read of a material every frame, worked out again only
    // after a change: the tint (main colour times "_BaseColor" where it has
    // one) and "_EmissionColor".
    const Color& DrawTint() const {
        Resolve();
        return m_drawTint;
    }
    const Color& DrawEmission() const {
        Resolve();
        return m_drawEmission;
    }
    // The integer parameter "_VertexLighting" at 1 asks for light worked out
    // per vertex instead of per pixel: cheaper, and the same on flat faces lit
    // from afar (highlights and nearby lights are coarser).
    static constexpr std::string_view c_vertexLightingName = "_VertexLighting";
    bool DrawVertexLit() const {
        Resolve();
        return m_drawVertexLit;
    }

private:
    void Resolve() const {
        if (m_resolved == m_version) return;
        m_drawTint = MainColor();
        if (HasColor("_BaseColor")) m_drawTint = m_drawTint * GetColor("_BaseColor");
        m_drawEmission = GetColor("_EmissionColor");
        m_drawVertexLit = GetInt(c_vertexLightingName) == 1;
        m_resolved = m_version;
    }

    template <class T>
    static T Find(const std::map<std::string, T, std::less<>>& values, std::string_view name, T fallback) {
        auto it = values.find(name);
        return it == values.end() ? fallback : it->second;
    }
    template <class T>
    void Set(std::map<std::string, T, std::less<>>& values, std::string_view name, const T& value) {
        auto it = values.find(name);
        if (it == values.end()) {
            values.emplace(std::string(name), value);
        } else {
            it->second = value;
        }
        ++m_version;
    }

    std::string m_name;
    std::map<std::string, Color, std::less<>> m_colors;
    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::string, int, std::less<>> m_ints;
    std::shared_ptr<const Texture> m_texture;
    std::uint64_t m_version = 0;
    mutable std::uint64_t m_resolved = ~std::uint64_t(0);
    mutable Color m_drawTint;
    mutable Color m_drawEmission;
    mutable bool m_drawVertexLit = false;
};

}  // namespace platform
