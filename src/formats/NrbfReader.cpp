#include "formats/NrbfReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace kelno::formats::nrbf {
namespace {

constexpr int64_t c_maxInt32 = std::numeric_limits<int32_t>::max();

bool IsValuePrimitive(uint8_t code) {
    // 4 is unused; Null and String carry no value of their own, so a member or
    // array slot typed with them could make a count of items cost no bytes.
    return code >= 1 && code <= 16 && code != 4;
}

int FixedPrimitiveSize(ePrimitiveType type) {
    switch (type) {
        case ePrimitiveType::Boolean:
        case ePrimitiveType::Byte:
        case ePrimitiveType::SByte: return 1;
        case ePrimitiveType::Int16:
        case ePrimitiveType::UInt16: return 2;
        case ePrimitiveType::Int32:
        case ePrimitiveType::UInt32:
        case ePrimitiveType::Single: return 4;
        case ePrimitiveType::Double:
        case ePrimitiveType::Int64:
        case ePrimitiveType::UInt64:
        case ePrimitiveType::TimeSpan:
        case ePrimitiveType::DateTime: return 8;
        default: return 0;  // Char and Decimal vary in length
    }
}

bool IsObjectRecord(uint8_t code) {
    switch (static_cast<eRecordType>(code)) {
        case eRecordType::ClassWithId:
        case eRecordType::SystemClassWithMembers:
        case eRecordType::ClassWithMembers:
        case eRecordType::SystemClassWithMembersAndTypes:
        case eRecordType::ClassWithMembersAndTypes:
        case eRecordType::BinaryObjectString:
        case eRecordType::BinaryArray:
        case eRecordType::ArraySinglePrimitive:
        case eRecordType::ArraySingleObject:
        case eRecordType::ArraySingleString: return true;
        default: return false;
    }
}

class GraphParser {
public:
    GraphParser(std::span<const uint8_t> bytes, size_t& position, Graph& graph)
        : m_bytes(bytes), m_position(position), m_graph(graph) {}

    bool Parse();
    std::string& Problem() { return m_problem; }

private:
    bool Fail(size_t at, std::string_view what) {
        if (m_problem.empty()) m_problem = fmt::format("{} at byte {}", what, at);
        return false;
    }
    size_t Remaining() const { return m_bytes.size() - m_position; }
    bool Need(size_t count) {
        if (Remaining() >= count) return true;
        if (m_problem.empty()) m_problem = fmt::format("the data ends inside a record at byte {}", m_bytes.size());
        return false;
    }

    bool ReadByte(uint8_t& out);
    bool ReadInt32(int32_t& out);
    bool ReadCount(int32_t& out, std::string_view what);
    bool ReadString(std::string& out);
    bool ReadPrimitive(ePrimitiveType type, Value& out);
    bool ReadPrimitiveCode(ePrimitiveType& out);
    bool SkipPrimitives(ePrimitiveType type, int64_t count);
    bool ReadTypeInfo(uint8_t binaryCode, MemberType& out);

    bool ReadLibrary();
    bool ReadObject(uint8_t code, int depth, int32_t& id);
    bool ReadClass(eRecordType type, int depth, int32_t& id);
    bool ReadStringObject(int32_t& id);
    bool ReadBinaryArray(int depth, int32_t& id);
    bool ReadSingleArray(eRecordType type, int depth, int32_t& id);
    bool ReadArrayItems(int64_t length, int depth, std::vector<ArrayRun>& runs);
    bool ReadMemberValue(const MemberType* type, int depth, Value& out);
    bool ReadRecordValue(int depth, bool allowNullRuns, Value& out, int32_t& count);
    bool AddObject(size_t at, int32_t id, Object object);
    bool CheckNewId(size_t at, int32_t id);
    bool CheckReferences();

    std::span<const uint8_t> m_bytes;
    size_t& m_position;
    Graph& m_graph;
    std::unordered_map<int32_t, std::shared_ptr<const ClassMetadata>> m_classes;
    std::unordered_set<int32_t> m_libraries;
    std::string m_problem;
};

bool GraphParser::ReadByte(uint8_t& out) {
    if (!Need(1)) return false;
    out = m_bytes[m_position++];
    return true;
}

bool GraphParser::ReadInt32(int32_t& out) {
    if (!Need(4)) return false;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(m_bytes[m_position + i]) << (8 * i);
    m_position += 4;
    out = static_cast<int32_t>(value);
    return true;
}

bool GraphParser::ReadCount(int32_t& out, std::string_view what) {
    size_t at = m_position;
    if (!ReadInt32(out)) return false;
    if (out < 0) return Fail(at, fmt::format("negative {} {}", what, out));
    return true;
}

bool GraphParser::ReadString(std::string& out) {
    size_t at = m_position;
    uint32_t length = 0;
    for (int i = 0;; ++i) {
        uint8_t part = 0;
        if (!ReadByte(part)) return false;
        if (i == 4 && part > 0x07) return Fail(at, "a string length beyond 31 bits");
        length |= static_cast<uint32_t>(part & 0x7f) << (7 * i);
        if ((part & 0x80) == 0) break;
    }
    if (!Need(length)) return false;
    out.assign(reinterpret_cast<const char*>(m_bytes.data() + m_position), length);
    m_position += length;
    return true;
}

bool GraphParser::ReadPrimitiveCode(ePrimitiveType& out) {
    size_t at = m_position;
    uint8_t code = 0;
    if (!ReadByte(code)) return false;
    if (!IsValuePrimitive(code)) return Fail(at, fmt::format("unsupported primitive type {}", code));
    out = static_cast<ePrimitiveType>(code);
    return true;
}

bool GraphParser::ReadPrimitive(ePrimitiveType type, Value& out) {
    size_t at = m_position;
    int size = FixedPrimitiveSize(type);
    if (type == ePrimitiveType::Decimal) {
        std::string text;  // a decimal travels as its text
        if (!ReadString(text)) return false;
        out = Value::Primitive(type, 0);
        return true;
    }
    if (type == ePrimitiveType::Char) {
        uint8_t lead = 0;
        if (!ReadByte(lead)) return false;
        size_t more = lead < 0x80             ? 0
                      : (lead & 0xe0) == 0xc0 ? 1
                      : (lead & 0xf0) == 0xe0 ? 2
                      : (lead & 0xf8) == 0xf0 ? 3
                                              : 4;
        if (more == 4) return Fail(at, "a character that is not UTF-8");
        if (!Need(more)) return false;
        m_position += more;
        out = Value::Primitive(type, lead);
        return true;
    }
    if (size == 0) return Fail(at, fmt::format("unsupported primitive type {}", static_cast<int>(type)));
    if (!Need(static_cast<size_t>(size))) return false;
    uint64_t bits = 0;
    for (int i = 0; i < size; ++i) bits |= static_cast<uint64_t>(m_bytes[m_position + i]) << (8 * i);
    m_position += static_cast<size_t>(size);
    int64_t integer = static_cast<int64_t>(bits);
    switch (type) {
        case ePrimitiveType::SByte: integer = static_cast<int8_t>(bits); break;
        case ePrimitiveType::Int16: integer = static_cast<int16_t>(bits); break;
        case ePrimitiveType::Int32: integer = static_cast<int32_t>(bits); break;
        case ePrimitiveType::Boolean: integer = bits != 0; break;
        case ePrimitiveType::Single:
        case ePrimitiveType::Double: integer = 0; break;
        default: break;
    }
    out = Value::Primitive(type, integer);
    return true;
}

bool GraphParser::SkipPrimitives(ePrimitiveType type, int64_t count) {
    int size = FixedPrimitiveSize(type);
    if (size > 0) {
        if (count > static_cast<int64_t>(Remaining() / static_cast<size_t>(size))) return Need(Remaining() + 1);
        m_position += static_cast<size_t>(count) * static_cast<size_t>(size);
        return true;
    }
    Value ignored;
    for (int64_t i = 0; i < count; ++i)
        if (!ReadPrimitive(type, ignored)) return false;
    return true;
}

bool GraphParser::ReadTypeInfo(uint8_t binaryCode, MemberType& out) {
    size_t at = m_position;
    if (binaryCode > static_cast<uint8_t>(eBinaryType::PrimitiveArray))
        return Fail(at, fmt::format("unknown member type {}", binaryCode));
    out.Binary = static_cast<eBinaryType>(binaryCode);
    switch (out.Binary) {
        case eBinaryType::Primitive:
        case eBinaryType::PrimitiveArray: return ReadPrimitiveCode(out.Primitive);
        case eBinaryType::SystemClass: return ReadString(out.ClassName);
        case eBinaryType::Class: {
            int32_t library = 0;
            if (!ReadString(out.ClassName)) return false;
            at = m_position;
            if (!ReadInt32(library)) return false;
            if (m_libraries.count(library) == 0) return Fail(at, fmt::format("unknown library {}", library));
            return true;
        }
        default: return true;
    }
}

bool GraphParser::ReadLibrary() {
    size_t at = m_position;
    int32_t id = 0;
    std::string name;
    if (!ReadInt32(id) || !ReadString(name)) return false;
    if (!m_libraries.insert(id).second) return Fail(at, fmt::format("library id {} appears twice", id));
    return true;
}

bool GraphParser::CheckNewId(size_t at, int32_t id) {
    if (m_graph.Objects.count(id) != 0) return Fail(at, fmt::format("object id {} appears twice", id));
    return true;
}

bool GraphParser::AddObject(size_t at, int32_t id, Object object) {
    if (!m_graph.Objects.emplace(id, std::move(object)).second)
        return Fail(at, fmt::format("object id {} appears twice", id));
    return true;
}

bool GraphParser::ReadObject(uint8_t code, int depth, int32_t& id) {
    auto type = static_cast<eRecordType>(code);
    switch (type) {
        case eRecordType::BinaryObjectString: return ReadStringObject(id);
        case eRecordType::BinaryArray: return ReadBinaryArray(depth, id);
        case eRecordType::ArraySinglePrimitive:
        case eRecordType::ArraySingleObject:
        case eRecordType::ArraySingleString: return ReadSingleArray(type, depth, id);
        default: return ReadClass(type, depth, id);
    }
}

bool GraphParser::ReadClass(eRecordType type, int depth, int32_t& id) {
    size_t at = m_position;
    if (!ReadInt32(id) || !CheckNewId(at, id)) return false;
    std::shared_ptr<const ClassMetadata> metadata;
    if (type == eRecordType::ClassWithId) {
        size_t metadataAt = m_position;
        int32_t metadataId = 0;
        if (!ReadInt32(metadataId)) return false;
        auto found = m_classes.find(metadataId);
        if (found == m_classes.end())
            return Fail(metadataAt, fmt::format("class metadata {} that no earlier record gave", metadataId));
        metadata = found->second;
    } else {
        auto fresh = std::make_shared<ClassMetadata>();
        int32_t memberCount = 0;
        if (!ReadString(fresh->Name) || !ReadCount(memberCount, "member count")) return false;
        fresh->MemberNames.reserve(std::min<size_t>(static_cast<size_t>(memberCount), Remaining()));
        for (int32_t i = 0; i < memberCount; ++i) {
            std::string name;
            if (!ReadString(name)) return false;
            fresh->MemberNames.push_back(std::move(name));
        }
        bool typed =
            type == eRecordType::SystemClassWithMembersAndTypes || type == eRecordType::ClassWithMembersAndTypes;
        if (typed) {
            if (!Need(static_cast<size_t>(memberCount))) return false;
            size_t codes = m_position;
            m_position += static_cast<size_t>(memberCount);
            fresh->MemberTypes.resize(static_cast<size_t>(memberCount));
            for (int32_t i = 0; i < memberCount; ++i)
                if (!ReadTypeInfo(m_bytes[codes + static_cast<size_t>(i)], fresh->MemberTypes[static_cast<size_t>(i)]))
                    return false;
        }
        bool system =
            type == eRecordType::SystemClassWithMembers || type == eRecordType::SystemClassWithMembersAndTypes;
        if (!system) {
            size_t libraryAt = m_position;
            int32_t library = 0;
            if (!ReadInt32(library)) return false;
            if (m_libraries.count(library) == 0) return Fail(libraryAt, fmt::format("unknown library {}", library));
        }
        metadata = std::move(fresh);
    }
    // Registered before the members are read, as a nested object may reuse it.
    m_classes[id] = metadata;
    ClassObject object;
    object.Metadata = metadata;
    size_t memberCount = metadata->MemberNames.size();
    object.Values.reserve(std::min(memberCount, Remaining()));
    for (size_t i = 0; i < memberCount; ++i) {
        const MemberType* memberType = metadata->MemberTypes.empty() ? nullptr : &metadata->MemberTypes[i];
        Value value;
        if (!ReadMemberValue(memberType, depth, value)) return false;
        object.Values.push_back(value);
    }
    return AddObject(at, id, std::move(object));
}

bool GraphParser::ReadStringObject(int32_t& id) {
    size_t at = m_position;
    StringObject object;
    if (!ReadInt32(id) || !CheckNewId(at, id) || !ReadString(object.Text)) return false;
    return AddObject(at, id, std::move(object));
}

bool GraphParser::ReadBinaryArray(int depth, int32_t& id) {
    size_t at = m_position;
    uint8_t arrayCode = 0;
    int32_t rank = 0;
    if (!ReadInt32(id) || !CheckNewId(at, id) || !ReadByte(arrayCode)) return false;
    if (arrayCode > static_cast<uint8_t>(eBinaryArrayType::RectangularOffset))
        return Fail(m_position - 1, fmt::format("unknown array kind {}", arrayCode));
    auto arrayType = static_cast<eBinaryArrayType>(arrayCode);
    size_t rankAt = m_position;
    if (!ReadCount(rank, "array rank")) return false;
    if (rank == 0) return Fail(rankAt, "an array of rank 0");
    int64_t length = 1;
    for (int32_t i = 0; i < rank; ++i) {
        size_t lengthAt = m_position;
        int32_t dimension = 0;
        if (!ReadCount(dimension, "array length")) return false;
        length *= dimension;
        if (length > c_maxInt32) return Fail(lengthAt, "an array of more than 2^31 - 1 items");
    }
    bool offsets = arrayType == eBinaryArrayType::SingleOffset || arrayType == eBinaryArrayType::JaggedOffset ||
                   arrayType == eBinaryArrayType::RectangularOffset;
    bool zeroBased = true;
    for (int32_t i = 0; offsets && i < rank; ++i) {
        int32_t lowerBound = 0;
        if (!ReadInt32(lowerBound)) return false;
        zeroBased = zeroBased && lowerBound == 0;
    }
    ArrayObject array;
    uint8_t itemCode = 0;
    if (!ReadByte(itemCode) || !ReadTypeInfo(itemCode, array.ItemType)) return false;
    array.SingleDimension = rank == 1 && zeroBased &&
                            (arrayType == eBinaryArrayType::Single || arrayType == eBinaryArrayType::SingleOffset);
    array.Length = static_cast<int32_t>(length);
    if (array.ItemType.Binary == eBinaryType::Primitive) {
        if (!SkipPrimitives(array.ItemType.Primitive, length)) return false;
    } else if (!ReadArrayItems(length, depth, array.Runs)) {
        return false;
    }
    return AddObject(at, id, std::move(array));
}

bool GraphParser::ReadSingleArray(eRecordType type, int depth, int32_t& id) {
    size_t at = m_position;
    int32_t length = 0;
    if (!ReadInt32(id) || !CheckNewId(at, id) || !ReadCount(length, "array length")) return false;
    ArrayObject array;
    array.SingleDimension = true;
    array.Length = length;
    if (type == eRecordType::ArraySinglePrimitive) {
        array.ItemType.Binary = eBinaryType::Primitive;
        if (!ReadPrimitiveCode(array.ItemType.Primitive) || !SkipPrimitives(array.ItemType.Primitive, length))
            return false;
    } else {
        array.ItemType.Binary = type == eRecordType::ArraySingleString ? eBinaryType::String : eBinaryType::Object;
        if (!ReadArrayItems(length, depth, array.Runs)) return false;
    }
    return AddObject(at, id, std::move(array));
}

bool GraphParser::ReadArrayItems(int64_t length, int depth, std::vector<ArrayRun>& runs) {
    int64_t filled = 0;
    while (filled < length) {
        size_t at = m_position;
        Value item;
        int32_t count = 1;
        if (!ReadRecordValue(depth, true, item, count)) return false;
        if (count > length - filled) return Fail(at, "a run of nulls that passes the end of its array");
        if (item.Kind == Value::eKind::Null && !runs.empty() && runs.back().Item.Kind == Value::eKind::Null)
            runs.back().Count += count;
        else
            runs.push_back({item, count});
        filled += count;
    }
    return true;
}

bool GraphParser::ReadMemberValue(const MemberType* type, int depth, Value& out) {
    if (type && type->Binary == eBinaryType::Primitive) return ReadPrimitive(type->Primitive, out);
    int32_t count = 1;
    return ReadRecordValue(depth, false, out, count);
}

bool GraphParser::ReadRecordValue(int depth, bool allowNullRuns, Value& out, int32_t& count) {
    for (;;) {
        size_t at = m_position;
        uint8_t code = 0;
        if (!ReadByte(code)) return false;
        count = 1;
        switch (static_cast<eRecordType>(code)) {
            case eRecordType::BinaryLibrary:
                if (!ReadLibrary()) return false;
                continue;
            case eRecordType::ObjectNull: out = Value::Null(); return true;
            case eRecordType::ObjectNullMultiple256:
            case eRecordType::ObjectNullMultiple: {
                if (!allowNullRuns) return Fail(at, "a run of nulls outside an array");
                if (code == static_cast<uint8_t>(eRecordType::ObjectNullMultiple256)) {
                    uint8_t small = 0;
                    if (!ReadByte(small)) return false;
                    count = small;
                } else if (!ReadCount(count, "null count")) {
                    return false;
                }
                if (count == 0) return Fail(at, "a run of zero nulls");
                out = Value::Null();
                return true;
            }
            case eRecordType::MemberReference: {
                int32_t id = 0;
                if (!ReadInt32(id)) return false;
                out = Value::Reference(id);
                return true;
            }
            case eRecordType::MemberPrimitiveTyped: {
                ePrimitiveType type = ePrimitiveType::Null;
                return ReadPrimitiveCode(type) && ReadPrimitive(type, out);
            }
            default: {
                if (!IsObjectRecord(code)) return Fail(at, fmt::format("unexpected record type 0x{:02x}", code));
                if (depth >= NrbfReader::c_maxNesting) return Fail(at, "objects nested too deeply");
                int32_t id = 0;
                if (!ReadObject(code, depth + 1, id)) return false;
                out = Value::Reference(id);
                return true;
            }
        }
    }
}

bool GraphParser::CheckReferences() {
    auto missing = [this](const Value& value) {
        return value.Kind == Value::eKind::Reference && m_graph.Objects.count(value.ObjectId) == 0;
    };
    for (const auto& [id, object] : m_graph.Objects) {
        const Value* bad = nullptr;
        if (const auto* instance = std::get_if<ClassObject>(&object)) {
            for (const Value& value : instance->Values)
                if (!bad && missing(value)) bad = &value;
        } else if (const auto* array = std::get_if<ArrayObject>(&object)) {
            for (const ArrayRun& run : array->Runs)
                if (!bad && missing(run.Item)) bad = &run.Item;
        }
        if (bad) {
            m_problem = fmt::format("object {} refers to object {}, which the graph does not hold", id, bad->ObjectId);
            return false;
        }
    }
    if (m_graph.Objects.count(m_graph.RootId) == 0) {
        m_problem = fmt::format("the root object {} is missing", m_graph.RootId);
        return false;
    }
    return true;
}

bool GraphParser::Parse() {
    size_t at = m_position;
    uint8_t code = 0;
    if (!ReadByte(code)) return false;
    if (code != static_cast<uint8_t>(eRecordType::SerializedStreamHeader)) return Fail(at, "no header record");
    int32_t headerId = 0;
    int32_t major = 0;
    int32_t minor = 0;
    if (!ReadInt32(m_graph.RootId) || !ReadInt32(headerId) || !ReadInt32(major) || !ReadInt32(minor)) return false;
    if (major != 1 || minor != 0) return Fail(at, fmt::format("format version {}.{}", major, minor));
    // An object takes six bytes at the least and usually far more; guessing
    // low saves most of the rehashing without holding much more than the data.
    m_graph.Objects.reserve(std::min<size_t>(Remaining() / 16, size_t{1} << 20));
    for (;;) {
        at = m_position;
        if (!ReadByte(code)) return false;
        if (code == static_cast<uint8_t>(eRecordType::MessageEnd)) break;
        if (code == static_cast<uint8_t>(eRecordType::BinaryLibrary)) {
            if (!ReadLibrary()) return false;
            continue;
        }
        if (!IsObjectRecord(code)) return Fail(at, fmt::format("unexpected record type 0x{:02x}", code));
        int32_t id = 0;
        if (!ReadObject(code, 0, id)) return false;
    }
    return CheckReferences();
}

}  // namespace

platform::Result<Graph> NrbfReader::ReadGraph() {
    Graph partial;
    return ReadGraph(partial);
}

platform::Result<Graph> NrbfReader::ReadGraph(Graph& partial) {
    Graph graph;
    GraphParser parser(m_bytes, m_position, graph);
    if (!parser.Parse()) {
        partial = std::move(graph);
        return platform::Fail(std::move(parser.Problem()));
    }
    partial = Graph();
    return graph;
}

}  // namespace kelno::formats::nrbf
