#pragma once
// Writes a stream as a "*.stream.json" file that StreamLoader reads back to
// the same stream: every float is written in its shortest form that reads
// back to the same 32-bit value, and one cell goes on each line so the
// files compare well in version control.
#include "streams/KelnoData_Scriptable.h"

#include <filesystem>
#include <string>

namespace kelno::composer {

class StreamFileWriter {
public:
    static std::string ToJson(const KelnoData_Scriptable& stream);
    // False, with error naming the file, when the file cannot be written.
    static bool Write(const std::filesystem::path& path, const KelnoData_Scriptable& stream, std::string& error);
};

}  // namespace kelno::composer
