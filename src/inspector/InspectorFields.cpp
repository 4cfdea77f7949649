#include "inspector/InspectorFields.h"

#include "inspector/InspectorRows.h"
#include "streams/KelnoData_Scriptable.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <string>

namespace kelno {
namespace {

using platform::FieldDescription;
using platform::FieldValue;

// A window longer than this is cut in the table; the count says how long it is.
constexpr int c_shownEvents = 16;

// Draws the widget for a copy of the value; true when the user changed it.
bool Widget(const FieldDescription& field, const std::string& shownName, FieldValue& value) {
    const char* label = shownName.c_str();
    const platform::FieldRange& range = field.Range;
    switch (field.Type) {
        case platform::eFieldType::Bool: return ImGui::Checkbox(label, &std::get<bool>(value));
        case platform::eFieldType::Int: {
            int& v = std::get<int>(value);
            return range.Bounded()
                       ? ImGui::SliderInt(label, &v, static_cast<int>(range.Min), static_cast<int>(range.Max))
                       : ImGui::DragInt(label, &v);
        }
        case platform::eFieldType::Float: {
            float& v = std::get<float>(value);
            return range.Bounded() ? ImGui::SliderFloat(label, &v, range.Min, range.Max)
                                   : ImGui::DragFloat(label, &v, 0.01f);
        }
        case platform::eFieldType::Vector2:
            return ImGui::DragFloat2(label, &std::get<platform::Vector2>(value).x, 0.01f);
        case platform::eFieldType::Vector3:
            return ImGui::DragFloat3(label, &std::get<platform::Vector3>(value).x, 0.01f);
        case platform::eFieldType::Color: return ImGui::ColorEdit4(label, &std::get<platform::Color>(value).r);
        case platform::eFieldType::Text: return ImGui::InputText(label, &std::get<std::string>(value));
        case platform::eFieldType::Reference: {
            const std::string& name = std::get<std::string>(value);
            ImGui::LabelText(label, "%s", name.empty() ? "(none)" : name.c_str());
            return false;
        }
        case platform::eFieldType::Enum: {
            int& index = std::get<int>(value);
            const char* current = index >= 0 && index < static_cast<int>(field.EnumNames.size())
                                      ? field.EnumNames[static_cast<size_t>(index)].c_str()
                                      : "?";
            bool changed = false;
            if (ImGui::BeginCombo(label, current)) {
                for (int i = 0; i < static_cast<int>(field.EnumNames.size()); ++i)
                    if (ImGui::Selectable(field.EnumNames[static_cast<size_t>(i)].c_str(), i == index)) {
                        changed = i != index;
                        index = i;
                    }
                ImGui::EndCombo();
            }
            return changed;
        }
        case platform::eFieldType::Gradient: {
            const platform::Gradient& gradient = std::get<platform::Gradient>(value);
            std::vector<platform::GradientColorKey> colors = gradient.ColorKeys();
            std::vector<platform::GradientAlphaKey> alphas = gradient.AlphaKeys();
            bool changed = false;
            if (ImGui::TreeNode(label)) {
                for (size_t i = 0; i < colors.size(); ++i) {
                    ImGui::PushID(static_cast<int>(i));
                    changed |= ImGui::ColorEdit3("##colour", &colors[i].Value.r, ImGuiColorEditFlags_NoInputs);
                    ImGui::SameLine();
                    changed |= ImGui::SliderFloat("colour key", &colors[i].Time, 0.0f, 1.0f);
                    ImGui::PopID();
                }
                for (size_t i = 0; i < alphas.size(); ++i) {
                    ImGui::PushID(static_cast<int>(1000 + i));
                    changed |= ImGui::DragFloat2("alpha key (alpha, time)", &alphas[i].Alpha, 0.01f, 0.0f, 1.0f);
                    ImGui::PopID();
                }
                ImGui::TreePop();
            }
            if (changed) value = platform::Gradient(std::move(colors), std::move(alphas), gradient.Mode());
            return changed;
        }
        case platform::eFieldType::Curve: {
            std::vector<platform::CurveKey> keys = std::get<platform::Curve>(value).Keys();
            bool changed = false;
            if (ImGui::TreeNode(label)) {
                for (size_t i = 0; i < keys.size(); ++i) {
                    ImGui::PushID(static_cast<int>(i));
                    changed |= ImGui::DragFloat2("key (time, value)", &keys[i].Time, 0.01f);
                    changed |= ImGui::DragFloat2("tangents (in, out)", &keys[i].InTangent, 0.01f);
                    ImGui::PopID();
                }
                ImGui::TreePop();
            }
            if (changed) value = platform::Curve(std::move(keys));
            return changed;
        }
    }
    return false;
}

void DrawWindow(const char* title, const std::vector<KelnoDataCell>& cells) {
    // The title alone is the ID and the count is only text, so an open node stays open when 12
    // events become 13.
    if (!ImGui::TreeNode(title, "%s: %d", title, static_cast<int>(cells.size()))) return;
    if (ImGui::BeginTable(title, 3, ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg)) {
        ImGui::TableSetupColumn("time");
        ImGui::TableSetupColumn("value");
        ImGui::TableSetupColumn("secondary");
        ImGui::TableHeadersRow();
        const int shown = std::min(static_cast<int>(cells.size()), c_shownEvents);
        for (int i = 0; i < shown; ++i) {
            const KelnoDataCell& cell = cells[static_cast<size_t>(i)];
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::Text("%.3f", cell.TimeStamp);
            ImGui::TableNextColumn();
            ImGui::Text("%.3f", cell.Value);
            ImGui::TableNextColumn();
            ImGui::Text("%.3f", cell.SecondaryValue);
        }
        ImGui::EndTable();
    }
    ImGui::TreePop();
}

}  // namespace

void DrawFields(const platform::FieldList& fields, bool codeNames) {
    const std::string* heading = nullptr;
    for (const FieldDescription& field : fields.Fields()) {
        if (!field.Heading.empty() && (!heading || *heading != field.Heading)) {
            ImGui::Separator();
            ImGui::TextDisabled("%s", field.Heading.c_str());
        }
        heading = &field.Heading;
        FieldValue value = field.Get();
        ImGui::PushID(field.Name.c_str());
        if (field.ReadOnly()) ImGui::BeginDisabled(field.Type != platform::eFieldType::Reference);
        const std::string shown = codeNames ? field.Name : ReadableFieldName(field.Name);
        const bool changed = Widget(field, shown, value);
        if (field.ReadOnly())
            ImGui::EndDisabled();
        else if (changed)
            field.Set(value);
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
            ImGui::BeginTooltip();
            ImGui::TextUnformatted(field.Name.c_str());
            if (!field.Description.empty()) {
                ImGui::PushTextWrapPos(ImGui::GetFontSize() * 24.0f);
                ImGui::TextUnformatted(field.Description.c_str());
                ImGui::PopTextWrapPos();
            }
            ImGui::EndTooltip();
        }
        ImGui::PopID();
    }
}

void DrawStream(const KelnoData_Scriptable& stream, const std::vector<float>& recent) {
    ImGui::Text("stream %s", stream.Name().empty() ? "(unnamed)" : stream.Name().c_str());
    ImGui::Text("clock %.3f s of %.3f s%s%s", stream.CurrentTimeStamp(), stream.Duration(),
                stream.Active() ? "" : ", inactive", stream.Looped() ? ", looped" : "");
    ImGui::Text("%s, values %.3f to %.3f", InterpretationName(stream.DataInterpretation), stream.MinValue(),
                stream.MaxValue());
    if (!recent.empty()) {
        const auto [low, high] = std::minmax_element(recent.begin(), recent.end());
        const std::string overlay = fmt::format("highest normalized value, {:.2f} to {:.2f}", *low, *high);
        ImGui::PlotLines("##recent", recent.data(), static_cast<int>(recent.size()), 0, overlay.c_str(),
                         std::min(0.0f, *low), std::max(1.0f, *high), ImVec2(-FLT_MIN, ImGui::GetFontSize() * 4.0f));
    }
    DrawWindow("Events", stream.Events());
    DrawWindow("NormalizedEvents", stream.NormalizedEvents());
}

}  // namespace kelno
