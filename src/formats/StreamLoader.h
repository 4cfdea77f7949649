#pragma once
// Loads stream assets from "*.stream.json" files:
//
//   {"name": "melody", "interpretation": "Continuous", "preTransitionDuration": 0.5,
//    "postTransitionDuration": 0.5, "minValue": 0, "maxValue": 1, "duration": 12.5,
//    "looped": false, "cells": [[timeStamp, value, secondaryValue], ...]}
//
// "interpretation" (a name, or its number 0-3) and "cells" are required: a
// stream without them has no meaning. Every other field may be left out and
// then keeps a new stream's value (0, or false); a missing "name" becomes the
// file's name without ".stream.json". Unknown fields are ignored. Time stamps
// may repeat but never decrease. Every failure is reported as text that names
// the file and the problem; nothing is thrown. Only regular files are read.
#include "platform/core/Result.h"
#include "streams/KelnoData_Scriptable.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kelno::formats {

// The stream, never null; or "FILE: problem".
using StreamLoadResult = platform::Result<std::shared_ptr<KelnoData_Scriptable>>;

class StreamLoader {
public:
    // Far past any song's streams; a larger file is refused rather than parsed.
    static constexpr uint64_t c_maxFileBytes = 64u << 20;

    static StreamLoadResult Load(const std::filesystem::path& path);
    // The same from text already read; source names the file in errors and
    // gives the default name.
    static StreamLoadResult Parse(std::string_view text, const std::filesystem::path& source);
};

}  // namespace kelno::formats
