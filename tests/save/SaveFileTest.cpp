#include "formats/SaveFile.h"

#include "SaveTestFiles.h"

#include <fmt/format.h>
#include <algorithm>
#include <gtest/gtest.h>

namespace ZRM {

using kelno::formats::DescribeSaveFile;
using kelno::formats::ReadSaveFile;
using kelno::formats::SaveFileContents;
using kelno::formats::WriteIntCellGraph;
using kelno::formats::WriteSaveFile;
namespace {

using testing::ReadFixtureBytes;
using testing::ReadFixtureText;

struct Lists {
    CellList<IntCell> Ints;
    CellList<StringCell> Strings;
};

// Must stay in step with b_basic.bin, and its integers with c_ints_only.bin. It covers a negative
// value and a text that is absent rather than empty.
Lists BasicLists() {
    Lists lists;
    lists.Ints.Add({"Song A_HIGHSCORE", 4210});
    lists.Ints.Add({"Song B_HIGHSCORE", -5});
    lists.Strings.Add({"Song A_RANK", "S"});
    lists.Strings.Add({"Song B_RANK", std::nullopt});
    return lists;
}

// The capacities go well beyond what the adds need, so a writer that stored the count in their
// place would fail the comparison. 300 also does not fit in one byte.
Lists CapacityLists() {
    Lists lists;
    lists.Ints.Add({"One", 1});
    lists.Ints.Add({"Two", 2});
    lists.Ints.Add({"Three", 3});
    EXPECT_TRUE(lists.Ints.SetCapacity(16));
    lists.Strings.Add({"One", "I"});
    lists.Strings.Add({"Two", "II"});
    EXPECT_TRUE(lists.Strings.SetCapacity(300));
    return lists;
}

struct FixtureCase {
    const char* Name;
    Lists (*Make)();
};

// c_ints_only has no entry here: it holds one graph, while WriteSaveFile takes both lists. The
// next test covers it.
const FixtureCase c_fixtures[] = {
    {"a_empty", [] { return Lists{}; }},
    {"b_basic", BasicLists},
    {"e_capacity", CapacityLists},
};

TEST(SaveFile, WritesTheReferenceBytesForTheSameOperations) {
    for (const FixtureCase& fixture : c_fixtures) {
        SCOPED_TRACE(fixture.Name);
        Lists lists = fixture.Make();
        EXPECT_EQ(WriteSaveFile(lists.Ints, lists.Strings), ReadFixtureBytes(std::string(fixture.Name) + ".bin"));
    }
}

TEST(SaveFile, TheIntegerGraphAloneIsTheReferenceFileThatEndsAfterIt) {
    std::vector<uint8_t> bytes;
    WriteIntCellGraph(BasicLists().Ints, bytes);
    EXPECT_EQ(bytes, ReadFixtureBytes("c_ints_only.bin"));
}

TEST(SaveFile, ReadsEveryReferenceFileToItsExpectedText) {
    for (const char* name : {"a_empty", "b_basic", "c_ints_only", "e_capacity"}) {
        SCOPED_TRACE(name);
        SaveFileContents contents = ReadSaveFile(ReadFixtureBytes(std::string(name) + ".bin"));
        EXPECT_EQ(contents.Problem, "");
        EXPECT_EQ(DescribeSaveFile(contents), ReadFixtureText(std::string(name) + ".expected.txt"));
    }
}

TEST(SaveFile, ReadingKeepsCapacityAndModificationCount) {
    SaveFileContents contents = ReadSaveFile(ReadFixtureBytes("e_capacity.bin"));
    ASSERT_TRUE(contents.IntCells && contents.StringCells);
    EXPECT_EQ(contents.IntCells->Capacity(), 16);
    // Three adds give version 3 and two adds give version 2, so SetCapacity does not count as a
    // modification.
    EXPECT_EQ(contents.IntCells->Version(), 3);
    EXPECT_EQ(contents.StringCells->Capacity(), 300);
    EXPECT_EQ(contents.StringCells->Version(), 2);
}

TEST(SaveFile, RoundTripsTextsOfEveryShape) {
    Lists lists;
    std::string longText(300, 'x');  // a length that takes two bytes
    // An empty text and an absent one have to stay different after reading, and the four-byte
    // UTF-8 sequence and the escaped characters have to come back unchanged.
    const std::optional<std::string> values[] = {"", std::nullopt, "Zürich \xF0\x9F\x8E\xB5", longText, "a\"b\\c\n"};
    for (size_t i = 0; i < std::size(values); ++i) {
        lists.Strings.Add({fmt::format("id{}", i), values[i]});
        // The values run from -2 to 2, so both signs and zero are tried, and the first id is
        // empty.
        lists.Ints.Add({i == 0 ? std::string() : fmt::format("n{}", i), static_cast<int32_t>(i) - 2});
    }
    lists.Ints.RemoveAt(1);
    lists.Strings.SetCapacity(1000);
    SaveFileContents back = ReadSaveFile(WriteSaveFile(lists.Ints, lists.Strings));
    EXPECT_EQ(back.Problem, "");
    ASSERT_TRUE(back.IntCells && back.StringCells);
    EXPECT_EQ(*back.IntCells, lists.Ints);
    EXPECT_EQ(*back.StringCells, lists.Strings);
}

TEST(SaveFile, DescribeQuotesIdsSoEveryLineStaysOneLine) {
    SaveFileContents contents;
    contents.IntCells.emplace();
    contents.IntCells->Add({"a\"b\\c\nd\x01", 1});
    // A quote and a backslash get a backslash in front, while control bytes become \x and two hex
    // digits: the newline turns into \x0a. The list that was not set prints as absent.
    EXPECT_EQ(DescribeSaveFile(contents),
              "IntCell count=1 capacity=4\n  \"a\\\"b\\\\c\\x0ad\\x01\" 1\nStringCell absent\n");
}

// Damaged files --------------------------------------------------------------

// Every cut is damage, and every cell that decoded whole before it is kept:
// the cells read are the file's first ones, more of them the later the cut,
// all of a graph once only its end record is missing.
TEST(SaveFile, EveryTruncationIsReportedAndKeepsEveryCellBeforeIt) {
    const std::vector<uint8_t> full = ReadFixtureBytes("b_basic.bin");
    const size_t firstGraph = ReadFixtureBytes("c_ints_only.bin").size();
    const SaveFileContents whole = ReadSaveFile(full);
    ASSERT_TRUE(whole.IntCells && whole.StringCells);
    auto prefix = [](const auto& cells, const auto& of) {
        for (int32_t i = 0; i < cells.Count(); ++i)
            if (cells[i] != of[i]) return false;
        return cells.Count() <= of.Count();
    };
    int32_t ints = 0, texts = 0;
    for (size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        SaveFileContents contents = ReadSaveFile(std::span(full).first(length));
        const int32_t intCount = contents.IntCells ? contents.IntCells->Count() : 0;
        const int32_t textCount = contents.StringCells ? contents.StringCells->Count() : 0;
        EXPECT_GE(intCount, ints);
        EXPECT_GE(textCount, length > firstGraph ? texts : 0);
        ints = intCount;
        texts = textCount;
        if (contents.IntCells) {
            EXPECT_TRUE(prefix(*contents.IntCells, *whole.IntCells));
        }
        if (contents.StringCells) {
            EXPECT_TRUE(prefix(*contents.StringCells, *whole.StringCells));
        }
        if (length == firstGraph) {
            EXPECT_EQ(contents.Problem, "");
            EXPECT_EQ(intCount, 2);
            EXPECT_FALSE(contents.StringCells);
        } else if (length < firstGraph) {
            EXPECT_FALSE(contents.StringCells);
            EXPECT_NE(contents.Problem.find(length == 0 ? "the file is empty" : "first graph (integer cells)"),
                      std::string::npos)
                << contents.Problem;
        } else {
            EXPECT_EQ(intCount, 2);
            EXPECT_NE(contents.Problem.find("second graph (text cells)"), std::string::npos) << contents.Problem;
        }
    }
    // Cut in its end record, a graph has given all of its cells.
    EXPECT_EQ(ReadSaveFile(std::span(full).first(firstGraph - 1)).IntCells->Count(), 2);
    EXPECT_EQ(ReadSaveFile(std::span(full).first(full.size() - 1)).StringCells->Count(), 2);
    // And a cut in the middle of the second cell's record keeps the first.
    EXPECT_EQ(ReadSaveFile(std::span(full).first(full.size() - 10)).StringCells->Count(), 1);
}

// A length that claims more bytes than the file holds (the second cell's id's
// length byte made to say "more follows", some ten thousand) breaks the
// graph there: the cells before it stay.
TEST(SaveFile, ALengthBeyondTheFileKeepsTheCellsBeforeIt) {
    std::vector<uint8_t> bytes = ReadFixtureBytes("b_basic.bin");
    const std::string id = "Song B_HIGHSCORE";
    const auto at = std::search(bytes.begin(), bytes.end(), id.begin(), id.end());
    ASSERT_NE(at, bytes.end());
    ASSERT_EQ(*(at - 1), id.size());  // its length prefix
    *(at - 1) = 0xff;
    const SaveFileContents contents = ReadSaveFile(bytes);
    EXPECT_TRUE(contents.Damaged());
    ASSERT_TRUE(contents.IntCells);
    ASSERT_EQ(contents.IntCells->Count(), 1);
    EXPECT_EQ((*contents.IntCells)[0].Id, "Song A_HIGHSCORE");
    EXPECT_EQ((*contents.IntCells)[0].Value, 4210);
    EXPECT_NE(contents.Problem.find("1 cell before the damage kept"), std::string::npos) << contents.Problem;
}

TEST(SaveFile, EmptyFileAndGarbageAreDamage) {
    EXPECT_EQ(ReadSaveFile({}).Problem, "the file is empty");
    std::vector<uint8_t> garbage(100, 0x41);
    EXPECT_EQ(ReadSaveFile(garbage).Problem, "first graph (integer cells): no header record at byte 0");
}

TEST(SaveFile, GraphsOfOtherTypesAreDamage) {
    // The text graph alone: a whole graph, but not the integer cells.
    std::vector<uint8_t> full = ReadFixtureBytes("b_basic.bin");
    size_t firstGraph = ReadFixtureBytes("c_ints_only.bin").size();
    std::vector<uint8_t> textsOnly(full.begin() + static_cast<long>(firstGraph), full.end());
    SaveFileContents contents = ReadSaveFile(textsOnly);
    EXPECT_FALSE(contents.IntCells);
    EXPECT_FALSE(contents.StringCells);
    EXPECT_NE(contents.Problem.find("not a list of ZRM.IntCell"), std::string::npos) << contents.Problem;

    // Swapped graphs: both are whole, neither is what its place needs.
    std::vector<uint8_t> swapped = textsOnly;
    swapped.insert(swapped.end(), full.begin(), full.begin() + static_cast<long>(firstGraph));
    contents = ReadSaveFile(swapped);
    EXPECT_FALSE(contents.IntCells);
    EXPECT_FALSE(contents.StringCells);
    EXPECT_NE(contents.Problem.find("not a list of ZRM.StringCell"), std::string::npos) << contents.Problem;

    // A wrong first graph is stepped over: the text cells after it are kept.
    std::vector<uint8_t> wrongFirst = textsOnly;
    // The text graph twice: the first copy is in the wrong place, the second in the right one.
    wrongFirst.insert(wrongFirst.end(), textsOnly.begin(), textsOnly.end());
    contents = ReadSaveFile(wrongFirst);
    EXPECT_FALSE(contents.IntCells);
    ASSERT_TRUE(contents.StringCells);
    EXPECT_EQ(contents.StringCells->Count(), 2);
}

TEST(SaveFile, BytesAfterTheSecondGraphAreNotRead) {
    std::vector<uint8_t> bytes = ReadFixtureBytes("b_basic.bin");
    bytes.push_back(0x99);
    SaveFileContents contents = ReadSaveFile(bytes);
    EXPECT_EQ(contents.Problem, "");
    EXPECT_EQ(DescribeSaveFile(contents), ReadFixtureText("b_basic.expected.txt"));
}

}  // namespace
}  // namespace ZRM
