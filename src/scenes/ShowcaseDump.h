#pragma once
// A station's content as JSON: its objects, their transforms, every
// component's described fields, and for each audio-reactive component the
// stream it reads with its clock and current window. For tests and bug
// reports (`kelno showcase NAME --dump`).
#include "platform/core/SceneObject.h"

#include <nlohmann/json.hpp>

namespace kelno {

nlohmann::ordered_json DumpStationContent(const platform::SceneObject& content);

}  // namespace kelno
