#pragma once
// Dear ImGui widgets for described fields and for a bound stream: what the
// inspector shows inside one component.
#include "platform/inspect/FieldList.h"

#include <vector>

namespace kelno {

class KelnoData_Scriptable;

// One widget per field under its headings, labelled with its readable name
// (or its name in code with codeNames); hovering shows the code's name and
// the field's description. Writes go through the field's setter.
void DrawFields(const platform::FieldList& fields, bool codeNames);
// The stream's name, clock, interpretation and current window, raw and
// normalized, and a plot of the recent values (oldest first).
void DrawStream(const KelnoData_Scriptable& stream, const std::vector<float>& recent);

}  // namespace kelno
