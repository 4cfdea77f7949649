// Feeds arbitrary bytes to the save-file reader. Beyond the sanitizers'
// checks, whatever decodes must write back and decode again to the same
// lists, so reader and writer cannot drift apart unnoticed.
#include "formats/SaveFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kelno::formats::SaveFileContents contents = kelno::formats::ReadSaveFile(std::span(data, size));
    std::string text = kelno::formats::DescribeSaveFile(contents);
    if (text.empty()) std::abort();
    if (!contents.IntCells && !contents.StringCells) return 0;

    ZRM::CellList<ZRM::IntCell> ints = contents.IntCells.value_or(ZRM::CellList<ZRM::IntCell>());
    ZRM::CellList<ZRM::StringCell> strings = contents.StringCells.value_or(ZRM::CellList<ZRM::StringCell>());
    kelno::formats::SaveFileContents again = kelno::formats::ReadSaveFile(kelno::formats::WriteSaveFile(ints, strings));
    if (again.Damaged() || !again.IntCells || !again.StringCells) std::abort();
    if (!(*again.IntCells == ints) || !(*again.StringCells == strings)) std::abort();
    return 0;
}
