/*
 * Walks a scene object and its descendants depth first and builds one JSON tree from them. Each
 * component describes its fields into a fresh FieldList, whose getters are then read and turned
 * into JSON by the type the variant holds. The ordered JSON type keeps keys as inserted, so the
 * output follows the field list's order.
 */
#include "platform/inspect/FieldJson.h"

#include "platform/core/SceneObject.h"
#include "platform/inspect/ComponentName.h"
#include "platform/math/Rotation.h"

namespace platform {
namespace {

nlohmann::ordered_json ColorJson(const Color& c) { return {c.r, c.g, c.b, c.a}; }

nlohmann::ordered_json VectorJson(const Vector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

nlohmann::ordered_json FieldValueToJson(const FieldValue& value) {
    // The visitor compiles one branch per type; the plain ones (bool, int, float, string) reach
    // the last else and convert directly.
    return std::visit(
        [](const auto& v) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Vector2>)
                return {v.x, v.y};
            else if constexpr (std::is_same_v<T, Vector3>)
                return VectorJson(v);
            else if constexpr (std::is_same_v<T, Color>)
                return ColorJson(v);
            else if constexpr (std::is_same_v<T, Gradient>) {
                // Made arrays explicitly, so a gradient without keys gives [] rather than null.
                nlohmann::ordered_json colors = nlohmann::ordered_json::array(),
                                       alphas = nlohmann::ordered_json::array();
                for (const GradientColorKey& key : v.ColorKeys())
                    colors.push_back({{"time", key.Time}, {"color", ColorJson(key.Value)}});
                for (const GradientAlphaKey& key : v.AlphaKeys())
                    alphas.push_back({{"time", key.Time}, {"alpha", key.Alpha}});
                return {{"colors", colors},
                        {"alphas", alphas},
                        {"mode", v.Mode() == eGradientMode::Fixed ? "Fixed" : "Blend"}};
            } else if constexpr (std::is_same_v<T, Curve>) {
                nlohmann::ordered_json keys = nlohmann::ordered_json::array();
                for (const CurveKey& key : v.Keys())
                    keys.push_back(
                        {{"time", key.Time}, {"value", key.Value}, {"in", key.InTangent}, {"out", key.OutTangent}});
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
