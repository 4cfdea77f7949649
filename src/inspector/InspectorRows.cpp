#include "inspector/InspectorRows.h"

#include "streams/KelnoData_Scriptable.h"

#include <algorithm>
#include <cctype>

namespace kelno {
namespace {

bool IsUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool IsLower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool HoldsIgnoringCase(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

void AddRows(platform::SceneObject& object, int depth, const std::function<bool(const platform::SceneObject&)>& isOpen,
             std::vector<TreeRow>& rows) {
    rows.push_back({&object, depth, object.ChildCount() > 0});
    if (object.ChildCount() == 0 || !isOpen(object)) return;
    for (int i = 0; i < object.ChildCount(); ++i) AddRows(object.Child(i), depth + 1, isOpen, rows);
}

void AddMatches(platform::SceneObject& object, std::string_view filter, std::vector<TreeRow>& rows) {
    if (HoldsIgnoringCase(object.Name(), filter)) rows.push_back({&object, 0, false});
    for (int i = 0; i < object.ChildCount(); ++i) AddMatches(object.Child(i), filter, rows);
}

}  // namespace

std::string ReadableFieldName(std::string_view code) {
    std::string_view name = code;
    if (name.size() >= 2 && name[1] == '_' && (name[0] == 'm' || name[0] == 's' || name[0] == 'c'))
        name.remove_prefix(2);
    std::string readable;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '_') {
            if (!readable.empty() && readable.back() != ' ') readable += ' ';
            continue;
        }
        if (!readable.empty() && readable.back() != ' ') {
            const char before = name[i - 1];
            const bool nextLower = i + 1 < name.size() && IsLower(name[i + 1]);
            // A word starts at a capital after a small letter, at the last
            // capital of a run that a small letter follows (HDRColor), at a
            // digit after a letter (point2D), and at a bracket.
            const bool letterBefore = IsUpper(before) || IsLower(before);
            if ((IsUpper(c) && (IsLower(before) || (IsUpper(before) && nextLower))) || (IsDigit(c) && letterBefore) ||
                c == '[')
                readable += ' ';
        }
        readable += readable.empty() || readable.back() == ' ' ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    }
    while (!readable.empty() && readable.back() == ' ') readable.pop_back();
    return readable.empty() ? std::string(code) : readable;
}

std::vector<TreeRow> VisibleRows(const platform::Scene& scene,
                                 const std::function<bool(const platform::SceneObject&)>& isOpen,
                                 std::string_view filter) {
    std::vector<TreeRow> rows;
    for (int i = 0; i < scene.RootCount(); ++i) {
        if (filter.empty())
            AddRows(scene.Root(i), 0, isOpen, rows);
        else
            AddMatches(scene.Root(i), filter, rows);
    }
    return rows;
}

void StreamHistory::Record(const std::shared_ptr<KelnoData_Scriptable>& stream) {
    if (!stream) return;
    float highest = 0.0f;
    bool any = false;
    for (const KelnoDataCell& cell : stream->NormalizedEvents()) {
        highest = any ? std::max(highest, cell.Value) : cell.Value;
        any = true;
    }
    Record(stream, highest);
}

void StreamHistory::Record(const std::shared_ptr<KelnoData_Scriptable>& stream, float value) {
    if (!stream) return;
    // Streams that are gone leave their lines behind; a new stream may reuse an address.
    std::erase_if(m_lines, [](const auto& entry) { return entry.second.Stream.expired(); });
    Line& line = m_lines[stream.get()];
    if (line.Stream.lock() != stream) line = Line{stream, {}, 0};
    if (line.Values.size() < c_length) {
        line.Values.push_back(value);
        return;
    }
    line.Values[line.Next] = value;
    line.Next = (line.Next + 1) % c_length;
}

std::vector<float> StreamHistory::Values(const KelnoData_Scriptable& stream) const {
    const auto found = m_lines.find(&stream);
    if (found == m_lines.end() || found->second.Stream.expired()) return {};
    const Line& line = found->second;
    std::vector<float> ordered(line.Values.begin() + static_cast<std::ptrdiff_t>(line.Next), line.Values.end());
    ordered.insert(ordered.end(), line.Values.begin(), line.Values.begin() + static_cast<std::ptrdiff_t>(line.Next));
    return ordered;
}

}  // namespace kelno
