#include "formats/StreamLoader.h"

#include "formats/StreamFileKeys.h"

#include "platform/core/JsonText.h"
#include "platform/files/FileBytes.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kelno::formats {

using nlohmann::json;

namespace {

using Keys = StreamFileKeys;
constexpr std::string_view c_extension = Keys::c_extension;

// Problems are collected as text without the file name; the caller adds it.
using Problem = std::optional<std::string>;

std::string DefaultName(const std::filesystem::path& source) {
    std::string name = source.filename().string();
    if (name.size() > c_extension.size() &&
        name.compare(name.size() - c_extension.size(), c_extension.size(), c_extension) == 0) {
        name.erase(name.size() - c_extension.size());
    } else {
        name = source.stem().string();
    }
    return name;
}

// Stored values are 32-bit floats: a number outside their range would turn
// into an infinity and poison every window that reads it.
Problem ReadFloat(const json& value, const std::string& what, float& out) {
    if (!value.is_number()) return fmt::format("{} must be a number", what);
    const double number = value.get<double>();
    const float converted = static_cast<float>(number);
    if (!std::isfinite(converted)) return fmt::format("{} ({}) does not fit a 32-bit float", what, value.dump());
    out = converted;
    return std::nullopt;
}

Problem ReadInterpretation(const json& value, eKelnoAudioDataInterpretation& out) {
    if (value.is_string()) {
        const std::string& name = value.get_ref<const std::string&>();
        for (const auto& [known, interpretation] : Keys::c_interpretations) {
            if (name == known) {
                out = interpretation;
                return std::nullopt;
            }
        }
        return fmt::format(
            "unknown interpretation \"{}\" (expected SingleEvents, Continuous, "
            "ContinuousWithTransitions, ContinuousParallelWithTransitions or 0-3)",
            name);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < 0 || number > 3) return fmt::format("unknown interpretation {} (expected 0-3 or a name)", number);
        out = static_cast<eKelnoAudioDataInterpretation>(number);
        return std::nullopt;
    }
    return std::string("\"interpretation\" must be a name or a whole number 0-3");
}

Problem ReadCells(const json& value, std::vector<KelnoDataCell>& out) {
    if (!value.is_array()) return std::string("\"cells\" must be an array of [timeStamp, value, secondaryValue]");
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const json& entry = value[i];
        if (!entry.is_array() || entry.size() != 3) {
            return fmt::format("cells[{}] must be [timeStamp, value, secondaryValue]", i);
        }
        KelnoDataCell cell;
        const std::string where = fmt::format("cells[{}]", i);
        if (Problem p = ReadFloat(entry[0], where + " time stamp", cell.TimeStamp)) return p;
        if (Problem p = ReadFloat(entry[1], where + " value", cell.Value)) return p;
        if (Problem p = ReadFloat(entry[2], where + " secondary value", cell.SecondaryValue)) return p;
        if (!out.empty() && cell.TimeStamp < out.back().TimeStamp) {
            return fmt::format(
                "cells[{}] time stamp {} is before the previous cell's {} (time stamps must not decrease)", i,
                cell.TimeStamp, out.back().TimeStamp);
        }
        out.push_back(cell);
    }
    return std::nullopt;
}

Problem ReadStream(const json& root, KelnoData_Scriptable& stream) {
    if (!root.is_object()) return std::string("a stream file must hold a JSON object");
    for (const char* required : {Keys::c_interpretation, Keys::c_cells}) {
        if (!root.contains(required)) return fmt::format("missing required field \"{}\"", required);
    }

    if (auto it = root.find(Keys::c_name); it != root.end()) {
        if (!it->is_string()) return std::string("\"name\" must be a string");
        stream.SetName(it->get<std::string>());
    }
    if (Problem p = ReadInterpretation(root.at(Keys::c_interpretation), stream.DataInterpretation)) return p;

    // Optional fields keep a new stream's value when absent.
    auto optionalFloat = [&](const char* key, float& out) -> Problem {
        auto it = root.find(key);
        return it == root.end() ? std::nullopt : ReadFloat(*it, fmt::format("\"{}\"", key), out);
    };
    float minValue = stream.MinValue();
    float maxValue = stream.MaxValue();
    float duration = stream.Duration();
    if (Problem p = optionalFloat(Keys::c_preTransitionDuration, stream.PreTransitionDuration)) return p;
    if (Problem p = optionalFloat(Keys::c_postTransitionDuration, stream.PostTransitionDuration)) return p;
    if (Problem p = optionalFloat(Keys::c_minValue, minValue)) return p;
    if (Problem p = optionalFloat(Keys::c_maxValue, maxValue)) return p;
    if (Problem p = optionalFloat(Keys::c_duration, duration)) return p;
    stream.SetMinValue(minValue);
    stream.SetMaxValue(maxValue);
    stream.SetDuration(duration);

    if (auto it = root.find(Keys::c_looped); it != root.end()) {
        if (!it->is_boolean()) return std::string("\"looped\" must be true or false");
        stream.SetLooped(it->get<bool>());
    }

    std::vector<KelnoDataCell> cells;
    if (Problem p = ReadCells(root.at(Keys::c_cells), cells)) return p;
    stream.SetData(std::move(cells));
    return std::nullopt;
}

platform::Failure Refuse(const std::filesystem::path& source, std::string_view problem) {
    return platform::Fail(fmt::format("{}: {}", source.string(), problem));
}

}  // namespace

StreamLoadResult StreamLoader::Load(const std::filesystem::path& path) {
    platform::Result<std::vector<uint8_t>> bytes = platform::ReadFileBytes(path, c_maxFileBytes);
    if (!bytes) {
        if (bytes.Code() == std::errc::no_such_file_or_directory)
            return Refuse(path, "cannot open the file (No such file or directory)");
        return Refuse(path, fmt::format("cannot read the file ({})", bytes.Error()));
    }
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path);
}

StreamLoadResult StreamLoader::Parse(std::string_view text, const std::filesystem::path& source) {
    platform::Result<json> root = platform::ParseJson(text);
    if (!root) return Refuse(source, root.Error());
    auto stream = std::make_shared<KelnoData_Scriptable>(DefaultName(source));
    if (Problem p = ReadStream(*root, *stream)) return Refuse(source, *p);
    return stream;
}

}  // namespace kelno::formats
