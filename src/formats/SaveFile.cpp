#include "formats/SaveFile.h"

#include "formats/NrbfReader.h"
#include "formats/NrbfWriter.h"

#include <fmt/format.h>

#include <algorithm>

namespace kelno::formats {
namespace {

using nrbf::eBinaryType;
using nrbf::ePrimitiveType;
using nrbf::eRecordType;
using nrbf::NrbfWriter;

constexpr int32_t c_listId = 1;
constexpr int32_t c_libraryId = 2;
constexpr int32_t c_arrayId = 3;
constexpr int32_t c_firstCellId = 4;
// The names in the graphs, written and read from this one table.
struct SaveFileKeys {
    static constexpr std::string_view c_listClassPrefix = "System.Collections.Generic.List`1[[";
    static constexpr std::string_view c_items = "_items";
    static constexpr std::string_view c_size = "_size";
    static constexpr std::string_view c_version = "_version";
    static constexpr std::string_view c_id = "Id";
    static constexpr std::string_view c_value = "Value";
    static constexpr std::string_view c_intCellClass = "ZRM.IntCell";
    static constexpr std::string_view c_stringCellClass = "ZRM.StringCell";
};
using Keys = SaveFileKeys;

void WriteText(NrbfWriter& writer, const std::optional<std::string>& text, int32_t& nextId) {
    if (text)
        writer.ObjectString(nextId++, *text);
    else
        writer.ObjectNull();
}

void WriteValue(NrbfWriter& writer, const IntCell& cell, int32_t&) { writer.Int32(cell.Value); }
void WriteValue(NrbfWriter& writer, const StringCell& cell, int32_t& nextId) { WriteText(writer, cell.Value, nextId); }

void WriteValueType(NrbfWriter& writer, const IntCell*) { writer.Byte(static_cast<uint8_t>(eBinaryType::Primitive)); }
void WriteValueType(NrbfWriter& writer, const StringCell*) { writer.Byte(static_cast<uint8_t>(eBinaryType::String)); }
void WriteValueTypeInfo(NrbfWriter& writer, const IntCell*) {
    writer.Byte(static_cast<uint8_t>(ePrimitiveType::Int32));
}
void WriteValueTypeInfo(NrbfWriter&, const StringCell*) {}

// The graph as the reference writer lays it out: the list, its backing array
// (the cells as forward references, then the spare slots as nulls), then the
// cells, the first with its class description and the rest pointing back to
// it, each text inline where it is first met. One id counter serves objects
// and the library.
template <class T>
void WriteCellGraph(const CellList<T>& cells, std::string_view className, std::vector<uint8_t>& out) {
    NrbfWriter writer(out);
    writer.Header(c_listId);
    writer.Library(c_libraryId, c_cellLibraryName);

    writer.Record(eRecordType::SystemClassWithMembersAndTypes);
    writer.Int32(c_listId);
    writer.String(fmt::format("{}{}, {}]]", Keys::c_listClassPrefix, className, c_cellLibraryName));
    writer.Int32(3);
    writer.String(Keys::c_items);
    writer.String(Keys::c_size);
    writer.String(Keys::c_version);
    writer.Byte(static_cast<uint8_t>(eBinaryType::Class));
    writer.Byte(static_cast<uint8_t>(eBinaryType::Primitive));
    writer.Byte(static_cast<uint8_t>(eBinaryType::Primitive));
    writer.String(fmt::format("{}[]", className));
    writer.Int32(c_libraryId);
    writer.Byte(static_cast<uint8_t>(ePrimitiveType::Int32));
    writer.Byte(static_cast<uint8_t>(ePrimitiveType::Int32));
    writer.MemberReference(c_arrayId);
    writer.Int32(cells.Count());
    writer.Int32(cells.Version());

    writer.Record(eRecordType::BinaryArray);
    writer.Int32(c_arrayId);
    writer.Byte(static_cast<uint8_t>(nrbf::eBinaryArrayType::Single));
    writer.Int32(1);
    writer.Int32(cells.Capacity());
    writer.Byte(static_cast<uint8_t>(eBinaryType::Class));
    writer.String(className);
    writer.Int32(c_libraryId);
    for (int32_t i = 0; i < cells.Count(); ++i) writer.MemberReference(c_firstCellId + i);
    writer.Nulls(cells.Capacity() - cells.Count());

    int32_t nextId = c_firstCellId + cells.Count();
    for (int32_t i = 0; i < cells.Count(); ++i) {
        if (i == 0) {
            writer.Record(eRecordType::ClassWithMembersAndTypes);
            writer.Int32(c_firstCellId);
            writer.String(className);
            writer.Int32(2);
            writer.String(Keys::c_id);
            writer.String(Keys::c_value);
            writer.Byte(static_cast<uint8_t>(eBinaryType::String));
            WriteValueType(writer, static_cast<const T*>(nullptr));
            WriteValueTypeInfo(writer, static_cast<const T*>(nullptr));
            writer.Int32(c_libraryId);
        } else {
            writer.Record(eRecordType::ClassWithId);
            writer.Int32(c_firstCellId + i);
            writer.Int32(c_firstCellId);
        }
        writer.ObjectString(nextId++, cells[i].Id);
        WriteValue(writer, cells[i], nextId);
    }
    writer.MessageEnd();
}

// Reading -------------------------------------------------------------------

bool IsListOf(std::string_view name, std::string_view className) {
    // The library part of the element type is not compared: a file written
    // by a build whose code library had another name or version is still ours.
    if (name.substr(0, Keys::c_listClassPrefix.size()) != Keys::c_listClassPrefix) return false;
    name.remove_prefix(Keys::c_listClassPrefix.size());
    if (name.substr(0, className.size()) != className) return false;
    name.remove_prefix(className.size());
    return name == "]]" || (name.size() >= 3 && name[0] == ',' && name.substr(name.size() - 2) == "]]");
}

std::string_view ClassNameOf(const nrbf::Object& object) {
    if (const auto* instance = std::get_if<nrbf::ClassObject>(&object)) return instance->Metadata->Name;
    if (std::holds_alternative<nrbf::StringObject>(object)) return "System.String";
    return "an array";
}

bool ReadInt32Member(const nrbf::ClassObject& object, std::string_view name, int32_t& out) {
    const nrbf::Value* value = object.Member(name);
    if (!value || value->Kind != nrbf::Value::eKind::Primitive || value->Type != ePrimitiveType::Int32) return false;
    out = static_cast<int32_t>(value->Integer);
    return true;
}

// A text member: true with `out` set (absent for a null), false when the
// member is missing or holds something other than a text.
bool ReadTextMember(const nrbf::Graph& graph, const nrbf::ClassObject& object, std::string_view name,
                    std::optional<std::string>& out) {
    const nrbf::Value* value = object.Member(name);
    if (!value || value->Kind == nrbf::Value::eKind::Primitive) return false;
    if (value->Kind == nrbf::Value::eKind::Null) {
        out.reset();
        return true;
    }
    const auto* text = graph.FindAs<nrbf::StringObject>(value->ObjectId);
    if (!text) return false;
    out = text->Text;
    return true;
}

template <class T>
platform::Result<T> ReadCell(const nrbf::Graph& graph, const nrbf::ClassObject& object);

template <>
platform::Result<IntCell> ReadCell(const nrbf::Graph& graph, const nrbf::ClassObject& object) {
    std::optional<std::string> id;
    int32_t value = 0;
    if (!ReadTextMember(graph, object, Keys::c_id, id) || !ReadInt32Member(object, Keys::c_value, value))
        return platform::Fail("a cell without a text Id and an Int32 Value");
    if (!id) return platform::Fail("a cell with no id");
    return IntCell(std::move(*id), value);
}

template <>
platform::Result<StringCell> ReadCell(const nrbf::Graph& graph, const nrbf::ClassObject& object) {
    std::optional<std::string> id;
    std::optional<std::string> value;
    if (!ReadTextMember(graph, object, Keys::c_id, id) || !ReadTextMember(graph, object, Keys::c_value, value))
        return platform::Fail("a cell without a text Id and a text Value");
    if (!id) return platform::Fail("a cell with no id");
    return StringCell(std::move(*id), std::move(value));
}

template <class T>
platform::Result<CellList<T>> ReadCellList(const nrbf::Graph& graph, std::string_view className) {
    const nrbf::Object* root = graph.Find(graph.RootId);
    const auto* list = root ? std::get_if<nrbf::ClassObject>(root) : nullptr;
    if (!list || !IsListOf(list->Metadata->Name, className))
        return platform::Fail(
            fmt::format("it holds {}, not a list of {}", root ? ClassNameOf(*root) : "nothing", className));
    int32_t size = 0;
    int32_t version = 0;
    const nrbf::Value* items = list->Member(Keys::c_items);
    if (!ReadInt32Member(*list, Keys::c_size, size) || !ReadInt32Member(*list, Keys::c_version, version) || !items)
        return platform::Fail("the list lacks _items, _size or _version");
    const auto* array =
        items->Kind == nrbf::Value::eKind::Reference ? graph.FindAs<nrbf::ArrayObject>(items->ObjectId) : nullptr;
    if (!array || !array->SingleDimension || array->ItemType.Binary != eBinaryType::Class ||
        array->ItemType.ClassName != className)
        return platform::Fail(fmt::format("the list's _items is not an array of {}", className));
    if (size < 0 || size > array->Length)
        return platform::Fail(fmt::format("the list counts {} cells in an array of {}", size, array->Length));
    std::vector<T> cells;
    cells.reserve(static_cast<size_t>(size));  // each counted cell was a reference of five bytes at least
    for (const nrbf::ArrayRun& run : array->Runs) {
        if (static_cast<int32_t>(cells.size()) >= size) break;
        if (run.Item.Kind == nrbf::Value::eKind::Null) break;
        const auto* object = run.Item.Kind == nrbf::Value::eKind::Reference
                                 ? graph.FindAs<nrbf::ClassObject>(run.Item.ObjectId)
                                 : nullptr;
        if (!object || object->Metadata->Name != className)
            return platform::Fail(fmt::format("slot {} of the list is not a {}", cells.size(), className));
        platform::Result<T> cell = ReadCell<T>(graph, *object);
        if (!cell) return platform::Fail(fmt::format("slot {} holds {}", cells.size(), cell.Error()));
        cells.push_back(std::move(*cell));
    }
    if (static_cast<int32_t>(cells.size()) < size)
        return platform::Fail(fmt::format("slot {} of the list is empty", cells.size()));
    std::optional<CellList<T>> stored = CellList<T>::FromStored(std::move(cells), array->Length, version);
    // The counts were checked above; FromStored checks them again for its other callers.
    if (!stored) return platform::Fail(fmt::format("the list counts {} cells in an array of {}", size, array->Length));
    return std::move(*stored);
}

// The cells of a graph that broke off: those of the list's slots, in order,
// that decoded whole before the damage; nothing when the list and its array
// are not among what decoded, or not the cells' own.
template <class T>
std::optional<CellList<T>> CellsBeforeTheDamage(const nrbf::Graph& graph, std::string_view className) {
    const nrbf::Object* root = graph.Find(graph.RootId);
    const auto* list = root ? std::get_if<nrbf::ClassObject>(root) : nullptr;
    int32_t size = 0;
    int32_t version = 0;
    const nrbf::Value* items = list ? list->Member(Keys::c_items) : nullptr;
    if (!list || !IsListOf(list->Metadata->Name, className) || !items || !ReadInt32Member(*list, Keys::c_size, size) ||
        !ReadInt32Member(*list, Keys::c_version, version) || items->Kind != nrbf::Value::eKind::Reference)
        return std::nullopt;
    const auto* array = graph.FindAs<nrbf::ArrayObject>(items->ObjectId);
    if (!array || !array->SingleDimension || array->ItemType.Binary != eBinaryType::Class ||
        array->ItemType.ClassName != className)
        return std::nullopt;
    std::vector<T> cells;
    for (const nrbf::ArrayRun& run : array->Runs) {
        if (static_cast<int32_t>(cells.size()) >= size || run.Item.Kind != nrbf::Value::eKind::Reference) break;
        const auto* object = graph.FindAs<nrbf::ClassObject>(run.Item.ObjectId);
        if (!object || object->Metadata->Name != className) break;
        platform::Result<T> cell = ReadCell<T>(graph, *object);
        if (!cell) break;
        cells.push_back(std::move(*cell));
    }
    const int32_t capacity = std::max(array->Length, static_cast<int32_t>(cells.size()));
    return CellList<T>::FromStored(std::move(cells), capacity, version);
}

enum class eGraphRead { Cells, OtherContent, Broken };

// Broken: the graph itself did not decode, so where the next one starts is
// unknown. OtherContent: a whole graph, but not the cells.
template <class T>
eGraphRead ReadGraphInto(nrbf::NrbfReader& reader, std::string_view className, std::string_view which,
                         std::optional<CellList<T>>& out, std::string& problem) {
    nrbf::Graph partial;
    platform::Result<nrbf::Graph> graph = reader.ReadGraph(partial);
    if (!graph) {
        problem = fmt::format("{}: {}", which, graph.Error());
        // Every cell that can still be read is kept, so one damaged byte costs only what follows it.
        out = CellsBeforeTheDamage<T>(partial, className);
        if (out)
            problem += fmt::format(" ({} cell{} before the damage kept)", out->Count(), out->Count() == 1 ? "" : "s");
        return eGraphRead::Broken;
    }
    platform::Result<CellList<T>> cells = ReadCellList<T>(*graph, className);
    if (!cells) {
        problem = fmt::format("{}: {}", which, cells.Error());
        return eGraphRead::OtherContent;
    }
    out = std::move(*cells);
    return eGraphRead::Cells;
}

std::string Quote(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            quoted += fmt::format("\\x{:02x}", byte);
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

}  // namespace

void WriteIntCellGraph(const CellList<IntCell>& cells, std::vector<uint8_t>& out) {
    WriteCellGraph(cells, Keys::c_intCellClass, out);
}

void WriteStringCellGraph(const CellList<StringCell>& cells, std::vector<uint8_t>& out) {
    WriteCellGraph(cells, Keys::c_stringCellClass, out);
}

std::vector<uint8_t> WriteSaveFile(const CellList<IntCell>& intCells, const CellList<StringCell>& stringCells) {
    std::vector<uint8_t> bytes;
    WriteIntCellGraph(intCells, bytes);
    WriteStringCellGraph(stringCells, bytes);
    return bytes;
}

SaveFileContents ReadSaveFile(std::span<const uint8_t> bytes) {
    SaveFileContents contents;
    if (bytes.empty()) {
        contents.Problem = "the file is empty";
        return contents;
    }
    nrbf::NrbfReader reader(bytes);
    std::string problem;
    eGraphRead first =
        ReadGraphInto(reader, Keys::c_intCellClass, "first graph (integer cells)", contents.IntCells, problem);
    contents.Problem = problem;
    if (first == eGraphRead::Broken || reader.AtEnd()) return contents;
    problem.clear();
    ReadGraphInto(reader, Keys::c_stringCellClass, "second graph (text cells)", contents.StringCells, problem);
    if (!problem.empty()) contents.Problem = contents.Problem.empty() ? problem : contents.Problem + "; " + problem;
    return contents;
}

std::string DescribeSaveFile(const SaveFileContents& contents) {
    std::string text;
    if (contents.IntCells) {
        text +=
            fmt::format("IntCell count={} capacity={}\n", contents.IntCells->Count(), contents.IntCells->Capacity());
        for (const IntCell& cell : *contents.IntCells) text += fmt::format("  {} {}\n", Quote(cell.Id), cell.Value);
    } else {
        text += "IntCell absent\n";
    }
    if (contents.StringCells) {
        text += fmt::format("StringCell count={} capacity={}\n", contents.StringCells->Count(),
                            contents.StringCells->Capacity());
        for (const StringCell& cell : *contents.StringCells)
            text += fmt::format("  {} {}\n", Quote(cell.Id), cell.Value ? Quote(*cell.Value) : std::string("null"));
    } else {
        text += "StringCell absent\n";
    }
    return text;
}

}  // namespace kelno::formats
