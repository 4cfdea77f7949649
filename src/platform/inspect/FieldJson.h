#pragma once
// Field descriptions and scene objects as JSON, for tests and bug reports:
// a scene object with its transform, its components' fields and its children.
#include "platform/inspect/FieldList.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace platform {

class Component;
class SceneObject;

// A float as the shortest decimal that reads back to the same float (0.15,
// not the 0.15000000596046448 of the float widened to a double).
nlohmann::ordered_json FloatJson(float value);
nlohmann::ordered_json FieldValueToJson(const FieldValue& value);
// {"name": value, ...} in declaration order; enums by their names.
nlohmann::ordered_json FieldsToJson(const FieldList& fields);

// Lets a layer above add what it knows of a component (a bound stream's window).
using ComponentJsonExtra = std::function<void(const Component&, nlohmann::ordered_json&)>;
nlohmann::ordered_json SceneObjectToJson(const SceneObject& object, const ComponentJsonExtra& extra = {});

}  // namespace platform
