#include "scenes/ShowcaseDump.h"

#include "platform/inspect/FieldJson.h"
#include "visualizers/KelnoAudioVisualizer.h"

namespace kelno {
namespace {

nlohmann::ordered_json CellsJson(const std::vector<KelnoDataCell>& cells) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const KelnoDataCell& cell : cells) 
        out.push_back({platform::FloatJson(cell.TimeStamp), platform::FloatJson(cell.Value),
                       platform::FloatJson(cell.SecondaryValue)});
    return out;
}

void AddStream(const platform::Component& component, nlohmann::ordered_json& entry) {
    const auto* visualizer = dynamic_cast<const KelnoAudioVisualizer*>(&component);
    if (!visualizer || !visualizer->DataStream()) return;
    const KelnoData_Scriptable& stream = *visualizer->DataStream();
    entry["stream"] = {
        {"name", stream.Name()},
        {"interpretation", InterpretationName(stream.DataInterpretation)},
        {"clock", platform::FloatJson(stream.CurrentTimeStamp())},
        {"active", stream.Active()},
        {"events", CellsJson(stream.Events())},
        {"normalizedEvents", CellsJson(stream.NormalizedEvents())},
    };
}

}  // namespace

nlohmann::ordered_json DumpStationContent(const platform::SceneObject& content) {
    return platform::SceneObjectToJson(content, AddStream);
}

}  // namespace kelno
