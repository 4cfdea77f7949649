#pragma once
// The folder an imported song's level goes in, from its track name: the
// name's letters and digits in any script, normalised (NFKC with case
// folding: a name typed with composed or combining accents, in capitals or
// not, gives one folder), every run of anything else
// (spaces, punctuation, path separators, control and invisible characters)
// as one dash, none at either end, at most c_maxBytes bytes of UTF-8 cut at a
// whole character; "song" when nothing is left. A folder name never starts
// with a dot, so it is never taken for an import's hidden work.
#include <cstddef>
#include <string>

namespace kelno {

constexpr std::size_t c_maxLevelFolderBytes = 96;

std::string LevelFolderName(const std::string& trackName);

}  // namespace kelno
