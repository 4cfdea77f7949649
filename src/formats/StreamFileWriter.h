#pragma once
// Writes a stream as a "*.stream.json" file that StreamLoader reads back to
// the same stream: every float is written in its shortest form that reads
// back to the same 32-bit value, and one cell goes on each line so the
// files compare well in version control.
#include "platform/core/Result.h"
#include "streams/KelnoData_Scriptable.h"

#include <filesystem>
#include <string>

namespace kelno::formats {

class StreamFileWriter {
public:
    static std::string ToJson(const KelnoData_Scriptable& stream);
    // Fails with an error that names the file when the file cannot be written.
    static platform::Result<void> Write(const std::filesystem::path& path, const KelnoData_Scriptable& stream);
};

}  // namespace kelno::formats
