/*
 * Loads fixture files whole from the save fixture folder and throws if one cannot be opened.
 */
#include "SaveTestFiles.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace ZRM::testing {

namespace {
std::string FixturePath(const std::string& name) { return std::string(KELNO_TEST_DATA_DIR) + "/save/fixtures/" + name; }
}  // namespace

std::vector<uint8_t> ReadFixtureBytes(const std::string& name) {
    // Binary mode keeps line endings as stored, so the text helper, which reads through this
    // function, compares exactly too.
    std::ifstream in(FixturePath(name), std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadFixtureText(const std::string& name) {
    std::vector<uint8_t> bytes = ReadFixtureBytes(name);
    return {bytes.begin(), bytes.end()};
}

}  // namespace ZRM::testing
