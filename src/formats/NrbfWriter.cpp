#include "formats/NrbfWriter.h"

namespace kelno::formats::nrbf {

void NrbfWriter::Int32(int32_t value) {
    auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(bits >> (8 * i)));
}

void NrbfWriter::String(std::string_view text) {
    auto length = static_cast<uint32_t>(text.size());
    while (length >= 0x80) {
        Byte(static_cast<uint8_t>(length | 0x80));
        length >>= 7;
    }
    Byte(static_cast<uint8_t>(length));
    m_out.insert(m_out.end(), text.begin(), text.end());
}

void NrbfWriter::Header(int32_t rootId) {
    Record(eRecordType::SerializedStreamHeader);
    Int32(rootId);
    Int32(-1);  // header id
    Int32(1);   // major version
    Int32(0);   // minor version
}

void NrbfWriter::Library(int32_t libraryId, std::string_view name) {
    Record(eRecordType::BinaryLibrary);
    Int32(libraryId);
    String(name);
}

void NrbfWriter::ObjectString(int32_t objectId, std::string_view text) {
    Record(eRecordType::BinaryObjectString);
    Int32(objectId);
    String(text);
}

void NrbfWriter::MemberReference(int32_t objectId) {
    Record(eRecordType::MemberReference);
    Int32(objectId);
}

void NrbfWriter::Nulls(int32_t count) {
    if (count <= 0) return;
    if (count == 1) {
        ObjectNull();
    } else if (count < 256) {
        Record(eRecordType::ObjectNullMultiple256);
        Byte(static_cast<uint8_t>(count));
    } else {
        Record(eRecordType::ObjectNullMultiple);
        Int32(count);
    }
}

}  // namespace kelno::formats::nrbf
