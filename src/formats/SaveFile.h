#pragma once
// The save file: the graph of the integer cells, then the graph of the text
// cells, back to back, each a complete object graph of its own.
#include "save/CellList.h"
#include "save/IntCell.h"
#include "save/StringCell.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelno::formats {

using ZRM::CellList;
using ZRM::IntCell;
using ZRM::StringCell;

// The library the cell classes are recorded as belonging to.
inline constexpr std::string_view c_cellLibraryName =
    "KelnoGame, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// A graph that breaks off (a cut-off file, a bad length) still gives the
// cells that decoded whole before the damage; the graphs after it are lost,
// since where they start is unknown.
struct SaveFileContents {
    std::optional<CellList<IntCell>> IntCells;        // absent when the first graph did not decode into the cells
    std::optional<CellList<StringCell>> StringCells;  // absent also when the file ends after the first graph
    std::string Problem;                              // what was wrong, empty when every graph there decoded whole

    bool Damaged() const { return !Problem.empty(); }
};

void WriteIntCellGraph(const CellList<IntCell>& cells, std::vector<uint8_t>& out);
void WriteStringCellGraph(const CellList<StringCell>& cells, std::vector<uint8_t>& out);
std::vector<uint8_t> WriteSaveFile(const CellList<IntCell>& intCells, const CellList<StringCell>& stringCells);

// Bytes after the second graph are not looked at.
SaveFileContents ReadSaveFile(std::span<const uint8_t> bytes);

// The readable form: "IntCell count=N capacity=C", a line `  "Id" Value` per
// cell, then the same for StringCell ("null" for an absent text), or
// "StringCell absent" when the file ends after the first graph.
std::string DescribeSaveFile(const SaveFileContents& contents);

}  // namespace kelno::formats
