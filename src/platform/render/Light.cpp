/*
 * Lists a light's settings by member name for a FieldList; the type labels stand in the order of
 * the eLightType enumerators.
 */
#include "platform/render/Light.h"

#include "platform/inspect/FieldList.h"

namespace platform {

void Light::DescribeFields(FieldList& fields) {
    fields.Add("m_type", m_type, {"Directional", "Point", "Spot"});
    fields.Add("m_color", m_color);
    fields.Add("m_intensity", m_intensity);
    fields.Add("m_range", m_range);
    fields.Add("m_spotAngle", m_spotAngle, {1.0f, 179.0f});
    fields.Add("m_enabled", m_enabled);
}

}  // namespace platform
