#pragma once
// What a component shows of itself to tools: each field once, by name, type,
// range and how it is read and written. The live inspector edits through these
// descriptions and `kelno showcase NAME --dump` prints them, so no component
// needs a panel or a printer of its own.
//
// A field is read and written either in place (a reference to the member) or
// through accessors, for fields whose setter does more than store (a points
// count that rebuilds a ring). After every write the list's edit hook runs, if
// the component set one: what an editor does after an edit.
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Color.h"
#include "platform/math/Curve.h"
#include "platform/math/Gradient.h"
#include "platform/math/Vector.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace platform {

// GCC 12's -Wshadow takes the scoped Vector2 and Vector3 below for the types
// of the same names, which they cannot hide.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class eFieldType { Bool, Int, Float, Vector2, Vector3, Color, Gradient, Curve, Enum, Text, Reference };
#pragma GCC diagnostic pop

// A slider's ends; an empty range (Max not above Min) means any value.
struct FieldRange {
    float Min = 0.0f;
    float Max = 0.0f;
    bool Bounded() const { return Max > Min; }
};

// An enum travels as its index into the field's EnumNames; a reference as the
// name of what it points at ("" when nothing).
using FieldValue = std::variant<bool, int, float, Vector2, Vector3, Color, Gradient, Curve, std::string>;

struct FieldDescription {
    std::string Name;
    std::string Heading;  // the section it stands under, "" for none
    eFieldType Type = eFieldType::Float;
    FieldRange Range;
    std::vector<std::string> EnumNames;
    std::function<FieldValue()> Get;
    std::function<void(const FieldValue&)> Set;  // empty: shown, not edited
    std::string Description;  // what the field does, for a person (the inspector's tooltip); "" for none

    bool ReadOnly() const { return !Set; }
};

class FieldList {
public:
    // Fields added from here on stand under this heading.
    void Heading(std::string heading) { m_heading = std::move(heading); }
    // Runs after every write through any field of the list.
    void SetEditHook(std::function<void()> hook) { *m_editHook = std::move(hook); }

    void Add(std::string name, bool& value) { AddInPlace(std::move(name), value, {}); }
    void Add(std::string name, int& value, FieldRange range = {}) { AddInPlace(std::move(name), value, range); }
    void Add(std::string name, float& value, FieldRange range = {}) { AddInPlace(std::move(name), value, range); }
    void Add(std::string name, Vector2& value) { AddInPlace(std::move(name), value, {}); }
    void Add(std::string name, Vector3& value) { AddInPlace(std::move(name), value, {}); }
    void Add(std::string name, Color& value) { AddInPlace(std::move(name), value, {}); }
    void Add(std::string name, Gradient& value) { AddInPlace(std::move(name), value, {}); }
    void Add(std::string name, Curve& value) { AddInPlace(std::move(name), value, {}); }
    void Add(std::string name, std::string& value) { AddInPlace(std::move(name), value, {}); }

    template <class E>
    requires std::is_enum_v<E>
    void Add(std::string name, E& value, std::vector<std::string> names) {
        Add<E>(
            std::move(name), [&value] { return value; }, [&value](const E& v) { value = v; }, std::move(names));
    }

    // A field behind accessors; an empty setter makes it read-only.
    template <class T>
    requires(!std::is_enum_v<T>) void Add(std::string name, std::function<T()> get, std::function<void(const T&)> set,
                                          FieldRange range = {}) {
        FieldDescription& field = Append(std::move(name), TypeOf<T>(), range);
        field.Get = [get = std::move(get)] { return FieldValue(get()); };
        if (set)
            field.Set = [set = std::move(set), hook = m_editHook](const FieldValue& v) {
                if (const T* typed = std::get_if<T>(&v)) {
                    set(*typed);
                    if (*hook) (*hook)();
                }
            };
    }
    template <class E>
    requires std::is_enum_v<E>
    void Add(std::string name, std::function<E()> get, std::function<void(const E&)> set,
             std::vector<std::string> names) {
        const int count = static_cast<int>(names.size());
        FieldDescription& field = Append(std::move(name), eFieldType::Enum, {});
        field.EnumNames = std::move(names);
        field.Get = [get = std::move(get)] { return FieldValue(static_cast<int>(get())); };
        if (set)
            field.Set = [set = std::move(set), hook = m_editHook, count](const FieldValue& v) {
                const int* index = std::get_if<int>(&v);
                if (!index || *index < 0 || *index >= count) return;
                set(static_cast<E>(*index));
                if (*hook) (*hook)();
            };
    }

    // Something the component holds but does not own, shown by its name.
    void AddReference(std::string name, std::function<std::string()> nameOf);
    // A component or scene object held by handle: its object's name.
    template <class T>
    void AddReference(std::string name, const Ref<T>& ref) {
        AddReference(std::move(name), [&ref]() -> std::string {
            const T* target = ref.Get();
            if (!target) return "";
            if constexpr (std::is_base_of_v<SceneObject, T>)
                return target->Name();
            else
                return target->Owner().Name();
        });
    }
    // A template the component clones, shown by its name.
    void Add(std::string name, const ObjectTemplate& source) {
        AddReference(std::move(name), [&source] { return source.Name(); });
    }
    // One field per entry of a list, named "name[i]"; the list keeps its length.
    template <class T>
    void AddEach(const std::string& name, std::vector<T>& values) {
        for (size_t i = 0; i < values.size(); ++i) Add(name + "[" + std::to_string(i) + "]", values[i]);
    }

    const std::vector<FieldDescription>& Fields() const { return m_fields; }
    // The field of that name, or nullptr.
    const FieldDescription* Find(std::string_view name) const;
    // Gives the field of that name (added before) its description; a name no field has is a programmer error.
    void Describe(std::string_view name, std::string description);

private:
    template <class T>
    static constexpr eFieldType TypeOf() {
        if constexpr (std::is_same_v<T, bool>)
            return eFieldType::Bool;
        else if constexpr (std::is_same_v<T, int>)
            return eFieldType::Int;
        else if constexpr (std::is_same_v<T, float>)
            return eFieldType::Float;
        else if constexpr (std::is_same_v<T, Vector2>)
            return eFieldType::Vector2;
        else if constexpr (std::is_same_v<T, Vector3>)
            return eFieldType::Vector3;
        else if constexpr (std::is_same_v<T, Color>)
            return eFieldType::Color;
        else if constexpr (std::is_same_v<T, Gradient>)
            return eFieldType::Gradient;
        else if constexpr (std::is_same_v<T, Curve>)
            return eFieldType::Curve;
        else if constexpr (std::is_same_v<T, std::string>)
            return eFieldType::Text;
        else
            static_assert(sizeof(T) == 0, "no field type for this C++ type");
    }
    template <class T>
    void AddInPlace(std::string name, T& value, FieldRange range) {
        Add<T>(
            std::move(name), [&value] { return value; }, [&value](const T& v) { value = v; }, range);
    }
    FieldDescription& Append(std::string name, eFieldType type, FieldRange range);

    std::vector<FieldDescription> m_fields;
    std::string m_heading;
    std::shared_ptr<std::function<void()>> m_editHook = std::make_shared<std::function<void()>>();
};

}  // namespace platform
