#include "formats/StreamFileWriter.h"

#include "formats/StreamFileKeys.h"
#include "formats/WholeFile.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace kelno::formats {
namespace {

// fmt prints a float in the fewest digits that read back to the same float.
std::string Number(float value) { return fmt::format("{}", value); }

}  // namespace

std::string StreamFileWriter::ToJson(const KelnoData_Scriptable& stream) {
    using Keys = StreamFileKeys;
    std::string text = "{\n";
    text += fmt::format(" \"{}\": {},\n", Keys::c_name, nlohmann::json(stream.Name()).dump());
    text += fmt::format(" \"{}\": \"{}\",\n", Keys::c_interpretation, InterpretationName(stream.DataInterpretation));
    text += fmt::format(" \"{}\": {},\n", Keys::c_preTransitionDuration, Number(stream.PreTransitionDuration));
    text += fmt::format(" \"{}\": {},\n", Keys::c_postTransitionDuration, Number(stream.PostTransitionDuration));
    text += fmt::format(" \"{}\": {},\n", Keys::c_minValue, Number(stream.MinValue()));
    text += fmt::format(" \"{}\": {},\n", Keys::c_maxValue, Number(stream.MaxValue()));
    text += fmt::format(" \"{}\": {},\n", Keys::c_duration, Number(stream.Duration()));
    text += fmt::format(" \"{}\": {},\n", Keys::c_looped, stream.Looped() ? "true" : "false");
    text += fmt::format(" \"{}\": [", Keys::c_cells);
    const auto& cells = stream.Data();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        text += fmt::format("{}\n  [{}, {}, {}]", i == 0 ? "" : ",", Number(cells[i].TimeStamp), Number(cells[i].Value),
                            Number(cells[i].SecondaryValue));
    }
    text += cells.empty() ? "]\n}\n" : "\n ]\n}\n";
    return text;
}

platform::Result<void> StreamFileWriter::Write(const std::filesystem::path& path, const KelnoData_Scriptable& stream) {
    return WriteWholeFile(path, ToJson(stream));
}

}  // namespace kelno::formats
