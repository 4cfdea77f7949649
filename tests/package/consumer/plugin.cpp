// A shared library of the user's own that links kelno's libraries into itself.
#include "formats/StreamLoader.h"

#include <cstddef>
#include <filesystem>

extern "C" std::size_t consumer_plugin_cells(const char* path) {
    kelno::formats::StreamLoadResult loaded = kelno::formats::StreamLoader::Load(std::filesystem::path(path));
    return loaded.Ok() ? (**loaded).Data().size() : 0;
}
