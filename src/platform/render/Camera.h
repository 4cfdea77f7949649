#pragma once
// A perspective camera looking along its object's forward axis. One camera of
// the scene is the main one: the first shown camera marked main.
#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace platform {

class Scene;

class Camera : public Component {
public:
    void DescribeFields(FieldList& fields) override;
    float FieldOfView() const { return m_fieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }
    const Color& BackgroundColor() const { return m_background; }
    void SetBackgroundColor(const Color& color) { m_background = color; }
    float NearClip() const { return m_near; }
    float FarClip() const { return m_far; }
    void SetClipPlanes(float nearClip, float farClip) {
        m_near = nearClip;
        m_far = farClip;
    }
    bool IsMain() const { return m_main; }
    void SetMain(bool main) { m_main = main; }

    // The main camera among the shown ones, else any shown camera, else nullptr.
    static Camera* Main(Scene& scene);

protected:
    // Registers with the scene's RenderWorld (RenderWorld.cpp).
    void OnAttach() override;
    void OnDetach() override;

private:
    float m_fieldOfView = 60.0f;
    Color m_background{0.1f, 0.1f, 0.15f, 1.0f};
    float m_near = 0.3f;
    float m_far = 1000.0f;
    bool m_main = false;
};

// The vertical field of view (degrees) for a screen of `aspect` (width / height)
// that shows at least the width `fieldOfView` shows on a screen of
// `narrowestAspect`: a narrower screen widens the view, a wider one keeps it.
float FieldOfViewKeepingWidth(float fieldOfView, float aspect, float narrowestAspect);

}  // namespace platform
