#include "platform/ui/UiScrollView.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPointer.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {
// A wheel notch moves half an entry, so a list of a few entries takes a few turns.
constexpr float c_wheelShare = 0.5f;
// A glide loses this share of its speed per second, and stops below the rest speed.
constexpr float c_glideDecay = 4.0f;
constexpr float c_restSpeed = 20.0f;
// How quickly the drag's measured speed follows the finger (per second).
constexpr float c_velocityFollow = 20.0f;
// The thumb is never shorter than this, so it stays easy to see on a long list.
constexpr float c_shortestThumb = 40.0f;
}  // namespace

void UiScrollView::Configure(Ref<UiRect> content, float step, Ref<UiRect> thumb) {
    m_content = std::move(content);
    m_thumb = std::move(thumb);
    m_step = step > 0.0f ? step : m_step;
    if (m_content) m_rest = m_content->AnchoredPosition;
    m_position = 0.0f;
    m_velocity = 0.0f;
    PlaceBar();
}

float UiScrollView::MaxPosition() const {
    const UiRect* view = Owner().GetComponent<UiRect>();
    if (!view || !m_content) return 0.0f;
    return std::max(0.0f, m_content->GetRect().Size.y - view->GetRect().Size.y);
}

void UiScrollView::ScrollTo(float position) {
    m_position = std::isfinite(position) ? std::clamp(position, 0.0f, MaxPosition()) : m_position;
    Apply();
}

void UiScrollView::Wheel(float steps) {
    if (!std::isfinite(steps)) return;
    m_velocity = 0.0f;
    ScrollBy(steps * m_step * c_wheelShare);
}

void UiScrollView::BeginDrag() {
    m_dragging = true;
    m_velocity = 0.0f;
    m_dragSinceFrame = 0.0f;
}

void UiScrollView::DragBy(float up) {
    if (!std::isfinite(up)) return;
    m_dragSinceFrame += up;
    ScrollBy(up);
}

void UiScrollView::EndDrag() {
    m_dragging = false;
    // At an end, a fling has nowhere to go.
    if ((m_velocity < 0.0f && m_position <= 0.0f) || (m_velocity > 0.0f && m_position >= MaxPosition()))
        m_velocity = 0.0f;
}

void UiScrollView::OnFrame() {
    const float delta = Time().UnscaledDeltaTime();
    if (m_dragging) {
        if (delta > 0.0f) {
            const float follow = std::min(1.0f, c_velocityFollow * delta);
            m_velocity += (m_dragSinceFrame / delta - m_velocity) * follow;
        }
        m_dragSinceFrame = 0.0f;
    } else if (m_velocity != 0.0f) {
        ScrollBy(m_velocity * delta);
        m_velocity *= std::exp(-c_glideDecay * delta);
        if (std::abs(m_velocity) < c_restSpeed || m_position <= 0.0f || m_position >= MaxPosition()) m_velocity = 0.0f;
    }
    if (m_takesKeys) {
        const Input& input = GetScene().Service<Input>();
        const UiRect* view = Owner().GetComponent<UiRect>();
        const float page = view ? std::max(m_step, view->GetRect().Size.y - m_step * 0.5f) : m_step;
        float keyed = 0.0f;
        if (input.KeyPressed(eKey::Down)) keyed += m_step;
        if (input.KeyPressed(eKey::Up)) keyed -= m_step;
        if (input.KeyPressed(eKey::PageDown)) keyed += page;
        if (input.KeyPressed(eKey::PageUp)) keyed -= page;
        if (keyed != 0.0f && Uncovered(input)) ScrollBy(keyed);
    }
    // The view or the content may have changed size (a turned phone, a level added).
    ScrollTo(m_position);
}

bool UiScrollView::Uncovered(const Input& input) const {
    const UiRect* view = Owner().GetComponent<UiRect>();
    if (!view) return true;
    const Vector2 screen(static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight()));
    return UiPointer::ScrollViewAt(GetScene(), ScreenRect(*view, screen).Center(), screen) == this;
}

void UiScrollView::Apply() {
    if (m_content) m_content->AnchoredPosition = {m_rest.x, m_rest.y + m_position};
    PlaceBar();
}

void UiScrollView::PlaceBar() {
    UiRect* thumb = m_thumb.Get();
    if (!thumb) return;
    const UiRect* track = thumb->ParentRect();
    const UiRect* view = Owner().GetComponent<UiRect>();
    const float most = MaxPosition();
    if (track) track->Owner().SetActive(most > 0.0f);
    if (!track || !view || most <= 0.0f) return;
    const float length = track->GetRect().Size.y;
    const float content = m_content->GetRect().Size.y;
    const float height =
        std::clamp(length * view->GetRect().Size.y / content, std::min(c_shortestThumb, length), length);
    thumb->AnchorMin = {0.5f, 1.0f};
    thumb->AnchorMax = {0.5f, 1.0f};
    thumb->Pivot = {0.5f, 1.0f};
    thumb->SetSizeWithCurrentAnchors(eUiAxis::Vertical, height);
    thumb->AnchoredPosition = {0.0f, -(length - height) * m_position / most};
}

}  // namespace platform
