#include "platform/inspect/FieldList.h"

#include "platform/core/Assert.h"

namespace platform {

// The returned reference is good only until the next Append, which may reallocate m_fields.
FieldDescription& FieldList::Append(std::string name, eFieldType type, FieldRange range) {
    FieldDescription& field = m_fields.emplace_back();
    field.Name = std::move(name);
    field.Heading = m_heading;
    field.Type = type;
    field.Range = range;
    return field;
}

void FieldList::AddReference(std::string name, std::function<std::string()> nameOf) {
    FieldDescription& field = Append(std::move(name), eFieldType::Reference, {});
    // No Set is given, so the field is read-only; each Get asks for the name afresh.
    field.Get = [nameOf = std::move(nameOf)] { return FieldValue(nameOf()); };
}

const FieldDescription* FieldList::Find(std::string_view name) const {
    for (const FieldDescription& field : m_fields)
        if (field.Name == name) return &field;
    return nullptr;
}

void FieldList::Describe(std::string_view name, std::string description) {
    for (FieldDescription& field : m_fields)
        if (field.Name == name) {
            field.Description = std::move(description);
            return;
        }
    KELNO_ASSERT(false, "a description for a field that is not in the list");
}

}  // namespace platform
