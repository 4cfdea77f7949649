#include "formats/SaveFile.h"
#include "formats/NrbfReader.h"
#include "formats/NrbfWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace kelno::formats::nrbf {
namespace {

// The codec is read back through the save format, the graphs it exists for.
using namespace ZRM;

// Differs from the library named in the other graphs and is written under id 7 instead of 2, so a
// reader that insists on one library name or id fails.
constexpr std::string_view c_otherLibrary =
    "Game.Scripts, Version=2.1.0.0, Culture=neutral, PublicKeyToken=0123456789abcdef";

// Writes list-of-cells graphs piece by piece, so that each test can lay out
// one piece the way another writer might.
class GraphBuilder {
public:
    // W appends to Bytes, so Bytes must be declared first: members are built in declaration order.
    // Cases may also assign or extend it directly to place raw bytes. Pass the builder by
    // reference, since the W of a copy would still write into the original's Bytes.
    std::vector<uint8_t> Bytes;
    NrbfWriter W{Bytes};

    // The default root is 1 because List gives the list object that id.
    void Header(int32_t root = 1) { W.Header(root); }
    // Writes the list object with id 1 and its three member values. The array it refers to is not
    // part of it, so a call to Array has to follow.
    void List(std::string_view cellClass, std::string_view library, int32_t size, int32_t version,
              int32_t libraryId = 2) {
        W.Record(eRecordType::SystemClassWithMembersAndTypes);
        W.Int32(1);
        W.String(std::string("System.Collections.Generic.List`1[[") + std::string(cellClass) + ", " +
                 std::string(library) + "]]");
        W.Int32(3);
        W.String("_items");
        W.String("_size");
        W.String("_version");
        // The type bytes of all three members come first, then their details in the same order:
        // class name and library id for _items, one primitive type byte each for _size and
        // _version. The reader takes these by position, so swapping any of them shifts everything
        // after.
        for (auto type : {eBinaryType::Class, eBinaryType::Primitive, eBinaryType::Primitive})
            W.Byte(static_cast<uint8_t>(type));
        W.String(std::string(cellClass) + "[]");
        W.Int32(libraryId);
        W.Byte(static_cast<uint8_t>(ePrimitiveType::Int32));
        W.Byte(static_cast<uint8_t>(ePrimitiveType::Int32));
        // Points forward to 3, the default id of Array. With another id there, the reference has
        // no target and the reader refuses the graph.
        W.MemberReference(3);
        W.Int32(size);
        W.Int32(version);
    }
    // Writes only the head of the array. In a sound graph the caller then fills exactly length
    // slots, where a run of nulls counts for as many slots as it names.
    void Array(std::string_view cellClass, int32_t length, int32_t library = 2, int32_t id = 3) {
        W.Record(eRecordType::BinaryArray);
        W.Int32(id);
        W.Byte(static_cast<uint8_t>(eBinaryArrayType::Single));
        // The rank; being 1, it is followed by a single length.
        W.Int32(1);
        W.Int32(length);
        W.Byte(static_cast<uint8_t>(eBinaryType::Class));
        W.String(cellClass);
        W.Int32(library);
    }
    // A cell class record; its member values follow.
    void CellClass(int32_t id, std::string_view cellClass, bool textValue, int32_t library = 2) {
        // Unlike the system class record used for the list, this record ends with a library id.
        // Its object id also serves later cells as their metadata id.
        W.Record(eRecordType::ClassWithMembersAndTypes);
        W.Int32(id);
        W.String(cellClass);
        W.Int32(2);
        W.String("Id");
        W.String("Value");
        W.Byte(static_cast<uint8_t>(eBinaryType::String));
        W.Byte(static_cast<uint8_t>(textValue ? eBinaryType::String : eBinaryType::Primitive));
        // Only a primitive member has a detail after the type bytes; a string member needs none.
        if (!textValue) W.Byte(static_cast<uint8_t>(ePrimitiveType::Int32));
        W.Int32(library);
    }
    // Takes member names and types from the earlier class record whose object id is metadata, by
    // default 4, the first cell in these graphs. Only the member values follow.
    void CellWithId(int32_t id, int32_t metadata = 4) {
        W.Record(eRecordType::ClassWithId);
        W.Int32(id);
        W.Int32(metadata);
    }
};

// A text graph is looked for in second place, so an empty number graph has to stand before it.
std::vector<uint8_t> WithEmptyIntGraph(const std::vector<uint8_t>& textGraph) {
    std::vector<uint8_t> bytes;
    WriteIntCellGraph({}, bytes);
    bytes.insert(bytes.end(), textGraph.begin(), textGraph.end());
    return bytes;
}

// For bytes that must load without any problem. A failed expectation is recorded, but the
// description is still returned, so the caller's comparison shows what was read.
std::string Describe(const std::vector<uint8_t>& bytes) {
    SaveFileContents contents = ReadSaveFile(bytes);
    EXPECT_EQ(contents.Problem, "");
    return DescribeSaveFile(contents);
}

// Three references and three single null records fill the six slots, and the cells follow the
// array. Cell 4 brings the class record that 5 and 6 reuse. References to cells and strings point
// both ways, so they cannot all be resolved at the moment they are read.
TEST(NrbfReader, AcceptsSharedStringsSingleNullsAndAnotherLibrary) {
    GraphBuilder g;
    g.Header();
    g.W.Library(7, c_otherLibrary);
    g.List("ZRM.StringCell", c_otherLibrary, 3, 9, 7);
    g.Array("ZRM.StringCell", 6, 7);
    for (int32_t id : {4, 5, 6}) g.W.MemberReference(id);
    for (int i = 0; i < 3; ++i) g.W.ObjectNull();
    g.CellClass(4, "ZRM.StringCell", true, 7);
    g.W.ObjectString(10, "A");
    g.W.MemberReference(10);  // the value is the id's own string
    g.CellWithId(5);
    g.W.ObjectString(11, "B");
    g.W.MemberReference(12);  // a string that comes later
    g.CellWithId(6);
    g.W.ObjectString(13, "");
    g.W.ObjectNull();
    g.W.ObjectString(12, "later");
    g.W.MessageEnd();
    // Capacity 6 counts the null slots too, and the last cell shows that an empty string and a
    // null stay distinct.
    EXPECT_EQ(Describe(WithEmptyIntGraph(g.Bytes)),
              "IntCell count=0 capacity=0\nStringCell count=3 capacity=6\n"
              "  \"A\" \"A\"\n  \"B\" \"later\"\n  \"\" null\n");
    // The description does not show the version, so it is checked on the list itself.
    SaveFileContents contents = ReadSaveFile(WithEmptyIntGraph(g.Bytes));
    ASSERT_TRUE(contents.StringCells);
    EXPECT_EQ(contents.StringCells->Version(), 9);
}

// Cell 4 stands in its slot instead of being referred to, and cell 6 repeats the full class
// record. The slots add up: 1 inline cell + 1 reference + 298 nulls = 300.
TEST(NrbfReader, AcceptsCellsWrittenInlineEachWithItsOwnClassRecord) {
    GraphBuilder g;
    g.Header();
    g.W.Library(2, "KelnoGame, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    g.List("ZRM.IntCell", "KelnoGame, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null", 2, 2);
    g.Array("ZRM.IntCell", 300);
    g.CellClass(4, "ZRM.IntCell", false);  // inline in its slot
    g.W.ObjectString(5, "x");
    g.W.Int32(-1);
    g.W.MemberReference(6);
    // This form of the run has an Int32 count; 298 would not fit the one-byte count of the short
    // form.
    g.W.Record(eRecordType::ObjectNullMultiple);
    g.W.Int32(298);
    g.CellClass(6, "ZRM.IntCell", false);  // a second full class record, no reuse
    g.W.MemberReference(5);
    g.W.Int32(2147483647);
    g.W.MessageEnd();
    std::vector<uint8_t> bytes = g.Bytes;
    WriteStringCellGraph({}, bytes);
    EXPECT_EQ(Describe(bytes),
              "IntCell count=2 capacity=300\n  \"x\" -1\n  \"x\" 2147483647\nStringCell count=0 capacity=0\n");
}

// One run stands for 2^31 - 1 slots, the largest Int32. Kept as eight-byte pointers they would
// take about 16 GiB, so the capacity has to survive as a number, both when reading and when
// writing back.
TEST(NrbfReader, AHugeCapacityOfNullsCostsNothing) {
    GraphBuilder g;
    g.Header();
    g.W.Library(2, "KelnoGame");
    g.List("ZRM.IntCell", "KelnoGame", 0, 0);
    g.Array("ZRM.IntCell", 2147483647);
    g.W.Nulls(2147483647);
    g.W.MessageEnd();
    SaveFileContents contents = ReadSaveFile(g.Bytes);
    ASSERT_TRUE(contents.IntCells);
    EXPECT_EQ(contents.IntCells->Capacity(), 2147483647);
    std::vector<uint8_t> again;
    WriteIntCellGraph(*contents.IntCells, again);
    // At one byte for each null the output would be about 2 GiB, so the writer has to use a run as
    // well.
    EXPECT_LT(again.size(), 1000u);
    contents = ReadSaveFile(again);
    ASSERT_TRUE(contents.IntCells);
    EXPECT_EQ(contents.IntCells->Capacity(), 2147483647);
}

// Structural faults: each graph must be refused with the right reason,
// without reading past the end or allocating what the bytes cannot hold.
struct BadGraph {
    const char* Name;
    std::function<void(GraphBuilder&)> Write;
    const char* Problem;
};

// Chains depth arrays of one item, each holding the next, and ends with a null in the innermost.
// Ids count up from 100 to stay unique, so the header must name 100 as the root.
void NestedArrays(GraphBuilder& g, int depth) {
    for (int i = 0; i < depth; ++i) {
        g.W.Record(eRecordType::ArraySingleObject);
        g.W.Int32(100 + i);
        g.W.Int32(1);
    }
    g.W.ObjectNull();
}

// Many cases stop right after their fault. Unless they expect the data to end, they also check
// that the fault is reported before the missing end is.
const BadGraph c_badGraphs[] = {
    {"no header", [](GraphBuilder& g) { g.W.MessageEnd(); }, "no header record at byte 0"},
    {"newer format", [](GraphBuilder& g) { g.Bytes = {0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 2, 0, 0, 0, 0, 0, 0, 0}; },
     "format version 2.0 at byte 0"},
    {"string longer than the data",
     [](GraphBuilder& g) {
         g.Header();
         // A length is stored seven bits to a byte, low bits first. Four bytes of 0xff give 28
         // bits and 0x07 three more: 2^31 - 1, the largest length allowed, with no text behind it.
         g.Bytes.insert(g.Bytes.end(), {12, 2, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0x07});
     },
     "the data ends inside a record"},
    {"string length beyond 31 bits",
     [](GraphBuilder& g) {
         g.Header();
         // 0x0f sets one bit more than 0x07, bit 31 of the length. The length begins at byte 22:
         // 17 for the header, 1 for the record type, 4 for the library id.
         g.Bytes.insert(g.Bytes.end(), {12, 2, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0x0f});
     },
     "a string length beyond 31 bits at byte 22"},
    {"member count beyond the data",
     [](GraphBuilder& g) {
         g.Header();
         g.W.Record(eRecordType::SystemClassWithMembersAndTypes);
         g.W.Int32(1);
         g.W.String("C");
         // Valid as a number, but no names follow; reserving room for it up front would ask for
         // gigabytes.
         g.W.Int32(0x7fffffff);
     },
     "the data ends inside a record"},
    {"negative member count",
     [](GraphBuilder& g) {
         g.Header();
         g.W.Record(eRecordType::SystemClassWithMembers);
         g.W.Int32(1);
         g.W.String("C");
         g.W.Int32(-3);
     },
     "negative member count -3"},
    {"array of cells beyond the data",
     [](GraphBuilder& g) {
         g.Header();
         g.W.Library(2, "L");
         // The same length is accepted when a null run fills it, so size alone is no ground to
         // refuse. Here no item follows.
         g.Array("ZRM.IntCell", 0x7fffffff);
     },
     "the data ends inside a record"},
    {"primitive array beyond the data",
     [](GraphBuilder& g) {
         g.Header();
         g.W.Record(eRecordType::ArraySinglePrimitive);
         g.W.Int32(1);
         g.W.Int32(0x7fffffff);
         // At eight bytes an item this is about 16 GiB, a byte count that does not fit in 32 bits.
         g.W.Byte(static_cast<uint8_t>(ePrimitiveType::Int64));
     },
     "the data ends inside a record"},
    {"rank beyond the data",
     [](GraphBuilder& g) {
         g.Header();
         g.W.Record(eRecordType::BinaryArray);
         g.W.Int32(1);
         g.W.Byte(static_cast<uint8_t>(eBinaryArrayType::Rectangular));
         g.W.Int32(0x7fffffff);
     },
     "the data ends inside a record"},
    {"dimensions past 2^31 items",
     [](GraphBuilder& g) {
         g.Header();
         g.W.Record(eRecordType::BinaryArray);
         g.W.Int32(1);
         g.W.Byte(static_cast<uint8_t>(eBinaryArrayType::Rectangular));
         g.W.Int32(2);
         // 65536 * 65536 is 2^32, which wraps to 0 in 32-bit arithmetic and would then pass as an
         // empty array.
         g.W.Int32(65536);
         g.W.Int32(65536);
     },
     "an array of more than 2^31 - 1 items"},
    {"null run past the array",
     [](GraphBuilder& g) {
         g.Header();
         g.W.Library(2, "L");
         g.Array("ZRM.IntCell", 4, 2, 1);
         g.W.Nulls(5);
     },
     "a run of nulls that passes the end of its array"},
    {"null run as a member",
     [](GraphBuilder& g) {
         g.Header();
         g.W.Record(eRecordType::SystemClassWithMembers);
         g.W.Int32(1);
         g.W.String("C");
         g.W.Int32(1);
         g.W.String("m");
         // A member takes exactly one value, so a run of two has nowhere to go.
         g.W.Nulls(2);
     },
     "a run of nulls outside an array"},
    {"nesting without end",
     [](GraphBuilder& g) {
         g.Header(100);
         NestedArrays(g, 200);
     },
     "objects nested too deeply"},
    {"class id with no class",
     [](GraphBuilder& g) {
         g.Header();
         g.CellWithId(1, 9);
     },
     "class metadata 9 that no earlier record gave"},
    {"class of an unknown library",
     [](GraphBuilder& g) {
         g.Header();
         g.CellClass(1, "ZRM.IntCell", false, 5);
     },
     "unknown library 5"},
    {"object id twice",
     [](GraphBuilder& g) {
         g.Header();
         g.W.ObjectString(1, "a");
         g.W.ObjectString(1, "b");
     },
     "object id 1 appears twice"},
    {"reference to nothing",
     [](GraphBuilder& g) {
         g.Header();
         g.W.Library(2, "L");
         g.Array("ZRM.IntCell", 1, 2, 1);
         // References may point forward, so a missing target is certain only once MessageEnd is
         // reached. The same holds for a missing root.
         g.W.MemberReference(42);
         g.W.MessageEnd();
     },
     "object 1 refers to object 42, which the graph does not hold"},
    {"missing root",
     [](GraphBuilder& g) {
         g.Header(5);
         g.W.ObjectString(1, "a");
         g.W.MessageEnd();
     },
     "the root object 5 is missing"},
    {"unknown record",
     [](GraphBuilder& g) {
         g.Header();
         // Byte 17 is the first after the header, which is one type byte and four Int32 values.
         g.W.Byte(0x15);
     },
     "unexpected record type 0x15 at byte 17"},
};

TEST(NrbfReader, RefusesStructuralFaultsWithTheirReason) {
    for (const BadGraph& bad : c_badGraphs) {
        SCOPED_TRACE(bad.Name);
        GraphBuilder g;
        bad.Write(g);
        NrbfReader reader(g.Bytes);
        platform::Result<Graph> graph = reader.ReadGraph();
        EXPECT_FALSE(graph);
        EXPECT_NE(graph.Error().find(bad.Problem), std::string::npos) << graph.Error();
        EXPECT_LE(reader.Position(), g.Bytes.size());
    }
}

TEST(NrbfReader, NestingUpToTheBoundIsRead) {
    GraphBuilder g;
    g.Header(100);
    NestedArrays(g, NrbfReader::c_maxNesting + 1);
    g.W.MessageEnd();
    NrbfReader reader(g.Bytes);
    platform::Result<Graph> graph = reader.ReadGraph();
    EXPECT_TRUE(graph) << graph.Error();
    EXPECT_TRUE(reader.AtEnd());
}

// Whole graphs whose content is not a usable list of cells.
struct BadList {
    const char* Name;
    std::function<void(GraphBuilder&)> Write;
    const char* Problem;
};

// Leaves capacity slots for the caller to fill, and no MessageEnd.
void IntList(GraphBuilder& g, int32_t size, int32_t capacity) {
    g.Header();
    g.W.Library(2, "KelnoGame");
    g.List("ZRM.IntCell", "KelnoGame", size, 1);
    g.Array("ZRM.IntCell", capacity);
}

const BadList c_badLists[] = {
    {"more cells than slots",
     [](GraphBuilder& g) {
         IntList(g, 2, 1);
         g.W.ObjectNull();
     },
     "counts 2 cells in an array of 1"},
    {"negative count", [](GraphBuilder& g) { IntList(g, -1, 0); }, "counts -1 cells"},
    {"empty slot within the count",
     [](GraphBuilder& g) {
         IntList(g, 1, 2);
         g.W.Nulls(2);
     },
     "slot 0 of the list is empty"},
    {"cell without id",
     [](GraphBuilder& g) {
         IntList(g, 1, 1);
         g.CellClass(4, "ZRM.IntCell", false);
         g.W.ObjectNull();
         g.W.Int32(1);
     },
     "slot 0 holds a cell with no id"},
    {"text where the number belongs",
     [](GraphBuilder& g) {
         IntList(g, 1, 1);
         // The class record itself declares Value as a string, so the text "7" is refused for its
         // type, not for failing to parse.
         g.CellClass(4, "ZRM.IntCell", true);
         g.W.ObjectString(5, "id");
         g.W.ObjectString(6, "7");
     },
     "slot 0 holds a cell without a text Id and an Int32 Value"},
    {"cell of another class",
     [](GraphBuilder& g) {
         IntList(g, 1, 1);
         g.CellClass(4, "ZRM.StringCell", true);
         g.W.ObjectString(5, "id");
         g.W.ObjectNull();
     },
     "slot 0 of the list is not a ZRM.IntCell"},
    {"list of another class",
     [](GraphBuilder& g) {
         g.Header();
         g.W.Library(2, "KelnoGame");
         // The wanted class name is a prefix of this one, so a comparison of prefixes would
         // wrongly accept the list.
         g.List("ZRM.IntCells", "KelnoGame", 0, 0);
         g.Array("ZRM.IntCell", 0);
     },
     "not a list of ZRM.IntCell"},
    {"string as root",
     [](GraphBuilder& g) {
         g.Header();
         g.W.ObjectString(1, "x");
     },
     "it holds System.String, not a list of ZRM.IntCell"},
};

// Adds MessageEnd for every case, so the graphs are structurally complete and the refusal comes
// from their content. No text graph follows, yet the reported problem must be the one in the
// number graph.
TEST(NrbfReader, WholeGraphsThatAreNoListOfCellsAreDamage) {
    for (const BadList& bad : c_badLists) {
        SCOPED_TRACE(bad.Name);
        GraphBuilder g;
        bad.Write(g);
        g.W.MessageEnd();
        SaveFileContents contents = ReadSaveFile(g.Bytes);
        EXPECT_FALSE(contents.IntCells);
        EXPECT_NE(contents.Problem.find(bad.Problem), std::string::npos) << contents.Problem;
    }
}

}  // namespace
}  // namespace kelno::formats::nrbf
