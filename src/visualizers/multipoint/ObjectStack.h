#pragma once
// A stack of objects cloned from templates in turn, each a fixed step further
// in position, rotation and scale than the one below it, shown from the bottom
// up like the segments of a level meter. Shared by the stack element and the
// stack visualiser, which differ only in what drives them.
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector.h"

#include <string_view>
#include <vector>

namespace platform {
class FieldList;
}

namespace kelno {

struct ObjectStackSteps {
    platform::Vector3 BasePosition{0.0f};
    platform::Vector3 PositionChange{0.0f};
    platform::Vector3 BaseRotation{0.0f};  // Euler degrees
    platform::Vector3 RotationChange{0.0f};
    platform::Vector3 BaseScale{1.0f};
    platform::Vector3 ScaleChange{0.0f};

    // Puts the object of that index at its step: base + change × index, in local space.
    void Place(platform::Transform& transform, int index) const;
};

// The six step settings of a stacked layout, with their editor setters; the
// stack element, the stack visualiser and the stack layout all carry them.
class ObjectStackStepSettings {
public:
    explicit ObjectStackStepSettings(const platform::Vector3& baseScale = platform::Vector3(1.0f)) {
        m_steps.BaseScale = baseScale;
    }

    const ObjectStackSteps& Steps() const { return m_steps; }
    // The six settings as fields (platform/inspect/FieldList.h).
    void DescribeSteps(platform::FieldList& fields);
    const platform::Vector3& BasePosition() const { return m_steps.BasePosition; }
    void SetBasePosition(const platform::Vector3& position) { m_steps.BasePosition = position; }
    const platform::Vector3& PositionChange() const { return m_steps.PositionChange; }
    void SetPositionChange(const platform::Vector3& step) { m_steps.PositionChange = step; }
    const platform::Vector3& BaseRotation() const { return m_steps.BaseRotation; }
    void SetBaseRotation(const platform::Vector3& degrees) { m_steps.BaseRotation = degrees; }
    const platform::Vector3& RotationChange() const { return m_steps.RotationChange; }
    void SetRotationChange(const platform::Vector3& degrees) { m_steps.RotationChange = degrees; }
    const platform::Vector3& BaseScale() const { return m_steps.BaseScale; }
    void SetBaseScale(const platform::Vector3& scale) { m_steps.BaseScale = scale; }
    const platform::Vector3& ScaleChange() const { return m_steps.ScaleChange; }
    void SetScaleChange(const platform::Vector3& step) { m_steps.ScaleChange = step; }

private:
    ObjectStackSteps m_steps;
};

using ObjectStackList = std::vector<platform::Ref<platform::SceneObject>>;

class ObjectStack {
public:
    // Clones `count` objects under `parent`, object i from prefabs[i mod length],
    // and places them. With a count below 1 it builds nothing; with a count but
    // no templates it builds nothing and reports it, naming `who`.
    static ObjectStackList Build(platform::SceneObject& parent, std::string_view who,
                                 const std::vector<platform::ObjectTemplate>& prefabs, int count,
                                 const ObjectStackSteps& steps);
    // Object i is shown exactly when length × value > i; removed objects are skipped.
    static void Show(const ObjectStackList& objects, float value);
};

}  // namespace kelno
