/*
 * Builds the JSON text of a stream by hand, so that the layout and the digits of each float stay
 * under its control, and passes the finished text to WriteWholeFile.
 */
#include "composer/StreamFileWriter.h"

#include "composer/WholeFile.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace kelno::composer {
namespace {

// fmt prints a float in the fewest digits that read back to the same float.
std::string Number(float value) { return fmt::format("{}", value); }

}  // namespace

std::string StreamFileWriter::ToJson(const KelnoData_Scriptable& stream) {
    std::string text = "{\n";
    // The name goes through the JSON library, which adds the quotes and escapes characters such as
    // quotes and backslashes that would break the text.
    text += fmt::format(" \"name\": {},\n", nlohmann::json(stream.Name()).dump());
    text += fmt::format(" \"interpretation\": \"{}\",\n", InterpretationName(stream.DataInterpretation));
    text += fmt::format(" \"preTransitionDuration\": {},\n", Number(stream.PreTransitionDuration));
    text += fmt::format(" \"postTransitionDuration\": {},\n", Number(stream.PostTransitionDuration));
    text += fmt::format(" \"minValue\": {},\n", Number(stream.MinValue()));
    text += fmt::format(" \"maxValue\": {},\n", Number(stream.MaxValue()));
    text += fmt::format(" \"duration\": {},\n", Number(stream.Duration()));
    text += fmt::format(" \"looped\": {},\n", stream.Looped() ? "true" : "false");
    text += " \"cells\": [";
    const auto& cells = stream.Data();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The comma is written in front of each cell but the first, so none is left hanging after
        // the last.
        text += fmt::format("{}\n  [{}, {}, {}]", i == 0 ? "" : ",", Number(cells[i].TimeStamp), Number(cells[i].Value),
                            Number(cells[i].SecondaryValue));
    }
    // Without cells the bracket closes on the same line, as "cells": [].
    text += cells.empty() ? "]\n}\n" : "\n ]\n}\n";
    return text;
}

platform::Result<void> StreamFileWriter::Write(const std::filesystem::path& path, const KelnoData_Scriptable& stream) {
    return WriteWholeFile(path, ToJson(stream));
}

}  // namespace kelno::composer
