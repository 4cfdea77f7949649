#pragma once
// Small builders for the UI that scene code authors: a layout rectangle, a
// full-screen panel, a label and a button with its text, in the look the
// game's menus share.
#include "platform/core/Scene.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRect.h"

namespace kelno {

inline constexpr platform::Color c_buttonColor{0.16f, 0.2f, 0.34f, 0.95f};
inline constexpr platform::Color c_buttonHoverColor{0.26f, 0.33f, 0.55f, 0.98f};
inline constexpr platform::Color c_buttonPressColor{0.85f, 0.62f, 0.25f, 1.0f};

// A root canvas laid out for `size` that takes the screen's shape, so
// elements anchored to its corners reach the screen's corners on any phone.
platform::SceneObject& AddCanvas(platform::Scene& scene, const char* name, platform::Vector2 size);
platform::UiRect& AddRect(platform::SceneObject& object, platform::Vector2 anchorMin, platform::Vector2 anchorMax,
                          platform::Vector2 pivot, platform::Vector2 position, platform::Vector2 size);
// Fills its canvas, with a tinted background that keeps the pointer from what lies beneath.
platform::SceneObject& AddPanel(platform::Scene& scene, const char* name, platform::SceneObject& canvas,
                                const platform::Color& color);
// Pinned at `anchor` by the same point of itself.
// The label as wide as its parent but `margin` at each side, its lines
// wrapping within that width (for a text that can be longer than a phone
// held upright is wide).
void SpanWidth(platform::UiLabel& label, float margin);
platform::UiLabel& AddLabel(platform::Scene& scene, const char* name, platform::SceneObject& parent,
                            platform::Vector2 anchor, platform::Vector2 position, platform::Vector2 size,
                            float fontSize, platform::eTextAlignment alignment = platform::eTextAlignment::Center);
platform::UiButton& AddButton(platform::Scene& scene, const char* name, platform::SceneObject& parent, const char* text,
                              platform::Vector2 anchor, platform::Vector2 position, platform::Vector2 size = {260, 76},
                              float fontSize = 34, platform::Vector2 pivot = {0.5f, 0.5f});

}  // namespace kelno
