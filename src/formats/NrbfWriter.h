#pragma once
// Appends format records to a byte buffer. It knows the records, not the
// objects: the caller hands out object ids and writes members in order.
#include "formats/NrbfTypes.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kelno::formats::nrbf {

class NrbfWriter {
public:
    explicit NrbfWriter(std::vector<uint8_t>& out) : m_out(out) {}

    void Byte(uint8_t value) { m_out.push_back(value); }
    void Int32(int32_t value);
    // Length in UTF-8 bytes as a 7-bit varint, then the bytes.
    void String(std::string_view text);
    void Record(eRecordType type) { Byte(static_cast<uint8_t>(type)); }

    void Header(int32_t rootId);
    void Library(int32_t libraryId, std::string_view name);
    void ObjectString(int32_t objectId, std::string_view text);
    void MemberReference(int32_t objectId);
    void ObjectNull() { Record(eRecordType::ObjectNull); }
    // `count` empty array slots, in the shortest form the format has for them.
    void Nulls(int32_t count);
    void MessageEnd() { Record(eRecordType::MessageEnd); }

private:
    std::vector<uint8_t>& m_out;
};

}  // namespace kelno::formats::nrbf
