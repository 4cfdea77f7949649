#pragma once
// A rich-text label in the UI: its text keeps its tags (<size=150%>,
// <color=#rrggbb>), which the renderer interprets; the code that writes
// labels builds texts with tags and tests read them back exactly.
#include "platform/core/Component.h"
#include "platform/math/Color.h"

#include <string>

namespace platform {

enum class eTextAlignment { Left, Center, Right };

class UiLabel : public Component {
public:
    UiLabel() = default;
    explicit UiLabel(std::string text, float fontSize = 36.0f) : m_text(std::move(text)), m_fontSize(fontSize) {}

    const std::string& Text() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    const Color& GetColor() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    // The size of 100 %, in the parent canvas's units.
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float size) { m_fontSize = size; }
    eTextAlignment Alignment() const { return m_alignment; }
    void SetAlignment(eTextAlignment alignment) { m_alignment = alignment; }
    // Whether long lines break to fit the label's width (else they run past it).
    bool Wraps() const { return m_wraps; }
    void SetWraps(bool wraps) { m_wraps = wraps; }
    // Whether a line wider than the label is drawn smaller until it fits (a title).
    bool ShrinksToFit() const { return m_shrinks; }
    void SetShrinksToFit(bool shrinks) { m_shrinks = shrinks; }

protected:
    // Registers with the scene's RenderWorld (RenderWorld.cpp).
    void OnAttach() override;
    void OnDetach() override;

private:
    std::string m_text;
    Color m_color = Color::White();
    float m_fontSize = 36.0f;
    eTextAlignment m_alignment = eTextAlignment::Center;
    bool m_wraps = false;
    bool m_shrinks = false;
};

}  // namespace platform
