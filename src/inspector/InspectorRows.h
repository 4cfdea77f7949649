#pragma once
// The inspector's bookkeeping, apart from drawing so it can be tested without
// a window: field names as a person reads them, the scene tree as the rows
// on screen, and each stream's recent values for a plot.
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelno {

class KelnoData_Scriptable;

// "m_affectedAngleRange" -> "Affected Angle Range", "c_HDRColor" -> "HDR Color",
// "m_points[3]" -> "Points [3]": the m_/s_/c_ prefix dropped, words split.
std::string ReadableFieldName(std::string_view name);

struct TreeRow {
    platform::SceneObject* Object = nullptr;
    int Depth = 0;
    bool HasChildren = false;
};

// The tree's rows in order, each object's children only under an open one.
// With a filter, every object whose name holds it (any case) instead, flat.
std::vector<TreeRow> VisibleRows(const platform::Scene& scene,
                                 const std::function<bool(const platform::SceneObject&)>& isOpen,
                                 std::string_view filter);

// The last values recorded for each stream, oldest first, to plot how a
// stream moved. A stream that is gone takes its history with it.
class StreamHistory {
public:
    static constexpr std::size_t c_length = 240;  // four seconds at 60 frames a second

    // What the stream's window shows now: its highest normalized value, 0 when empty.
    void Record(const std::shared_ptr<KelnoData_Scriptable>& stream);
    void Record(const std::shared_ptr<KelnoData_Scriptable>& stream, float value);
    // Oldest first; empty for a stream never recorded.
    std::vector<float> Values(const KelnoData_Scriptable& stream) const;
    // The streams whose values are kept.
    std::size_t Streams() const { return m_lines.size(); }

private:
    struct Line {
        std::weak_ptr<KelnoData_Scriptable> Stream;
        std::vector<float> Values;  // a ring of c_length once full
        std::size_t Next = 0;
    };
    std::unordered_map<const KelnoData_Scriptable*, Line> m_lines;
};

}  // namespace kelno
