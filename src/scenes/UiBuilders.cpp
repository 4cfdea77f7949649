#include "scenes/UiBuilders.h"

#include "platform/ui/UiButtonTint.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLayout.h"

namespace kelno {
using namespace platform;

UiRect& AddRect(SceneObject& object, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                Vector2 size) {
    auto& rect = object.AddComponent<UiRect>();
    rect.AnchorMin = anchorMin;
    rect.AnchorMax = anchorMax;
    rect.Pivot = pivot;
    rect.AnchoredPosition = position;
    rect.SizeDelta = size;
    return rect;
}

SceneObject& AddCanvas(Scene& scene, const char* name, Vector2 size) {
    SceneObject& canvas = scene.CreateObject(name);
    AddRect(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    canvas.AddComponent<UiCanvas>().ReferenceSize = size;
    return canvas;
}

SceneObject& AddPanel(Scene& scene, const char* name, SceneObject& canvas, const Color& color) {
    SceneObject& panel = scene.CreateObject(name, &canvas);
    // Anchors on opposite corners with a zero size delta make the panel follow the canvas's size,
    // whatever that is.
    AddRect(panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& background = panel.AddComponent<UiImage>();
    background.SetColor(color);
    background.SetBlocksPointer(true);
    return panel;
}

UiLabel& AddLabel(Scene& scene, const char* name, SceneObject& parent, Vector2 anchor, Vector2 position, Vector2 size,
                  float fontSize, eTextAlignment alignment) {
    SceneObject& object = scene.CreateObject(name, &parent);
    // One value serves as both anchors and pivot: with {1, 1} the label's own {1, 1} point sits on
    // the parent's.
    AddRect(object, anchor, anchor, anchor, position, size);
    auto& label = object.AddComponent<UiLabel>("", fontSize);
    label.SetAlignment(alignment);
    return label;
}

void SpanWidth(UiLabel& label, float margin) {
    UiRect& rect = *label.Owner().GetComponent<UiRect>();
    rect.AnchorMin.x = 0.0f;
    rect.AnchorMax.x = 1.0f;
    rect.SizeDelta.x = -2.0f * margin;
    label.SetWraps(true);
}

UiButton& AddButton(Scene& scene, const char* name, SceneObject& parent, const char* text, Vector2 anchor,
                    Vector2 position, Vector2 size, float fontSize, Vector2 pivot) {
    SceneObject& object = scene.CreateObject(name, &parent);
    AddRect(object, anchor, anchor, pivot, position, size);
    object.AddComponent<UiImage>().SetColor(c_buttonColor);
    // The label takes the button's full size, so its centered text stays in the middle of the
    // button.
    AddLabel(scene, "Text", object, {0.5f, 0.5f}, {0, 0}, size, fontSize).SetText(text);
    auto& button = object.AddComponent<UiButton>();
    // The normal tint repeats the image's starting color, so an untouched button looks the same
    // with or without the tint applied.
    object.AddComponent<UiButtonTint>().SetColors(c_buttonColor, c_buttonHoverColor, c_buttonPressColor);
    return button;
}

}  // namespace kelno
