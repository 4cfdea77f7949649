#include "platform/inspect/FieldJson.h"

#include "platform/core/SceneObject.h"
#include "platform/inspect/ComponentName.h"
#include "platform/math/Rotation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

nlohmann::ordered_json FloatJson(float value) {
    // JSON has no NaN or infinity; the writer shows them as null, as it would the double.
    if (!std::isfinite(value)) return value;
    // The fewest significant digits that read back to the same float (nine always do).
    char text[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof(text), "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    // The double nearest that decimal prints back as the same short text.
    return std::strtod(text, nullptr);
}

namespace {

nlohmann::ordered_json ColorJson(const Color& c) { return {FloatJson(c.r), FloatJson(c.g), FloatJson(c.b), FloatJson(c.a)}; }

nlohmann::ordered_json VectorJson(const Vector3& v) { return {FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)}; }

}  // namespace

nlohmann::ordered_json FieldValueToJson(const FieldValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, float>)
                return FloatJson(v);
            else if constexpr (std::is_same_v<T, Vector2>)
                return {FloatJson(v.x), FloatJson(v.y)};
            else if constexpr (std::is_same_v<T, Vector3>)
                return VectorJson(v);
            else if constexpr (std::is_same_v<T, Color>)
                return ColorJson(v);
            else if constexpr (std::is_same_v<T, Gradient>) {
                nlohmann::ordered_json colors = nlohmann::ordered_json::array(),
                                       alphas = nlohmann::ordered_json::array();
                for (const GradientColorKey& key : v.ColorKeys())
                    colors.push_back({{"time", FloatJson(key.Time)}, {"color", ColorJson(key.Value)}});
                for (const GradientAlphaKey& key : v.AlphaKeys())
                    alphas.push_back({{"time", FloatJson(key.Time)}, {"alpha", FloatJson(key.Alpha)}});
                return {{"colors", colors},
                        {"alphas", alphas},
                        {"mode", v.Mode() == eGradientMode::Fixed ? "Fixed" : "Blend"}};
            } else if constexpr (std::is_same_v<T, Curve>) {
                nlohmann::ordered_json keys = nlohmann::ordered_json::array();
                for (const CurveKey& key : v.Keys())
                    keys.push_back(
                        {{"time", FloatJson(key.Time)},
                         {"value", FloatJson(key.Value)},
                         {"in", FloatJson(key.InTangent)},
                         {"out", FloatJson(key.OutTangent)}});
                return keys;
            } else {
                return v;
            }
        },
        value);
}

nlohmann::ordered_json FieldsToJson(const FieldList& fields) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const FieldDescription& field : fields.Fields()) {
        const FieldValue value = field.Get();
        const int* index = std::get_if<int>(&value);
        // An enum index inside EnumNames is written as its name; with three names, 3 or -1 stays a
        // number, so an out-of-range value still shows.
        if (field.Type == eFieldType::Enum && index && *index >= 0 && *index < static_cast<int>(field.EnumNames.size()))
            out[field.Name] = field.EnumNames[static_cast<size_t>(*index)];
        else
            out[field.Name] = FieldValueToJson(value);
    }
    return out;
}

nlohmann::ordered_json SceneObjectToJson(const SceneObject& object, const ComponentJsonExtra& extra) {
    const Transform& transform = object.GetTransform();
    // Rotation comes out as Euler angles in degrees, wrapped to start at 0 and stay below 360, so
    // a turn of -90 about y reads 270.
    nlohmann::ordered_json out = {
        {"name", object.Name()},
        {"active", object.ActiveSelf()},
        {"position", VectorJson(transform.LocalPosition())},
        {"rotation", VectorJson(EulerAngles(transform.LocalRotation()))},
        {"scale", VectorJson(transform.LocalScale())},
    };
    nlohmann::ordered_json components = nlohmann::ordered_json::array();
    for (const auto& component : object.Components()) {
        FieldList fields;
        component->DescribeFields(fields);
        nlohmann::ordered_json entry = {{"type", ComponentName(*component)}, {"fields", FieldsToJson(fields)}};
        // Runs once type and fields are in the entry and before the entry is moved away, so it can
        // add to a finished entry.
        if (extra) extra(*component, entry);
        components.push_back(std::move(entry));
    }
    out["components"] = std::move(components);
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    // Children get the same extra, so its additions reach the whole subtree.
    for (int i = 0; i < object.ChildCount(); ++i) children.push_back(SceneObjectToJson(object.Child(i), extra));
    out["children"] = std::move(children);
    return out;
}

}  // namespace platform
