#pragma once
// The one way JSON text is read: without exceptions (the browser build
// cannot catch them, and a bad file must be refused there as it is here),
// and a failure says what the parser found wrong and where, as "invalid JSON:
// parse error at line 2, column 5: ...", for the caller to put the file's name
// in front of.
#include "platform/core/Result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

Result<nlohmann::json> ParseJson(std::string_view text);
Result<nlohmann::json> ParseJson(std::span<const std::uint8_t> bytes);

}  // namespace platform
