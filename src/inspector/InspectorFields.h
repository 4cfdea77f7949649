#pragma once
// Dear ImGui widgets for described fields and for a bound stream: what the
// inspector shows inside one component.
#include "platform/inspect/FieldList.h"

namespace kelno {

class KelnoData_Scriptable;

// One widget per field under its headings; writes go through the field's setter.
void DrawFields(const platform::FieldList& fields);
// The stream's name, clock, interpretation and current window, raw and normalized.
void DrawStream(const KelnoData_Scriptable& stream);

}  // namespace kelno
