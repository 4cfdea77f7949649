#pragma once
// UTF-8 as every text of the game is kept: strict, so that what one part
// accepts every reader of the save file and every label accepts too.
// Overlong forms, surrogates and code points past U+10FFFF are malformed.
#include <cstddef>
#include <string_view>

namespace platform {

// The length in bytes (1 to 4) of the well-formed sequence that starts at
// `at`, with its code point in `value`; 0 when the bytes there are malformed.
std::size_t DecodeUtf8Sequence(std::string_view text, std::size_t at, char32_t& value);

bool IsValidUtf8(std::string_view text);

}  // namespace platform
