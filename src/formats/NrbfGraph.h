#pragma once
// One decoded object graph, kept as the format describes it: objects by id,
// member values that are nulls, primitives or references to other objects.
// Nested objects written inline are stored like any other object and reached
// through a reference, so nothing here owns another object.
#include "formats/NrbfTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace kelno::formats::nrbf {

struct Value {
    enum class eKind : uint8_t { Null, Primitive, Reference };

    eKind Kind = eKind::Null;
    ePrimitiveType Type = ePrimitiveType::Null;  // for Primitive
    int64_t Integer = 0;   // integral and Boolean primitives; the others are read past, not decoded
    int32_t ObjectId = 0;  // for Reference

    static Value Null() { return {}; }
    static Value Primitive(ePrimitiveType type, int64_t integer) { return {eKind::Primitive, type, integer, 0}; }
    static Value Reference(int32_t id) { return {eKind::Reference, ePrimitiveType::Null, 0, id}; }
};

struct MemberType {
    eBinaryType Binary = eBinaryType::Object;
    ePrimitiveType Primitive = ePrimitiveType::Null;  // Primitive and PrimitiveArray
    std::string ClassName;                            // SystemClass and Class
};

struct ClassMetadata {
    std::string Name;
    std::vector<std::string> MemberNames;
    std::vector<MemberType> MemberTypes;  // empty when the record carried no member types
};

struct ClassObject {
    std::shared_ptr<const ClassMetadata> Metadata;  // shared with every object written by ClassWithId
    std::vector<Value> Values;                      // one per member, in member order

    // The member's value, or nullptr when the class has no member of that name.
    const Value* Member(std::string_view name) const;
};

// Consecutive equal slots: one object, or a run of nulls.
struct ArrayRun {
    Value Item;
    int32_t Count = 1;
};

struct ArrayObject {
    MemberType ItemType;
    bool SingleDimension = false;  // one dimension counted from 0
    int32_t Length = 0;            // all slots of all dimensions
    std::vector<ArrayRun> Runs;    // empty for arrays of primitives, whose items are not kept
};

struct StringObject {
    std::string Text;  // the bytes as stored (UTF-8)
};

using Object = std::variant<ClassObject, ArrayObject, StringObject>;

struct Graph {
    int32_t RootId = 0;
    std::unordered_map<int32_t, Object> Objects;

    const Object* Find(int32_t id) const;
    template <class T>
    const T* FindAs(int32_t id) const {
        const Object* object = Find(id);
        return object ? std::get_if<T>(object) : nullptr;
    }
};

}  // namespace kelno::formats::nrbf
