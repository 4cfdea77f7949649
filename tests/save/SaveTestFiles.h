#pragma once
// Reads the committed save-file samples of tests/save/fixtures.
#include <cstdint>
#include <string>
#include <vector>

namespace ZRM::testing {

std::vector<uint8_t> ReadFixtureBytes(const std::string& name);
std::string ReadFixtureText(const std::string& name);

}  // namespace ZRM::testing
