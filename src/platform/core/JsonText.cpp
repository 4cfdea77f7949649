#include "platform/core/JsonText.h"

#include <string>

namespace platform {
namespace {

using nlohmann::json;

// The parser's own account of what is wrong and where, taken from the error
// it hands to a SAX reader (never thrown), without its "[json.exception...] " tag.
std::string ParseErrorOf(std::string_view text) {
    struct ErrorReader : nlohmann::json_sax<json> {
        std::string Message = "parse error";
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(number_integer_t) override { return true; }
        bool number_unsigned(number_unsigned_t) override { return true; }
        bool number_float(number_float_t, const string_t&) override { return true; }
        bool string(string_t&) override { return true; }
        bool binary(binary_t&) override { return true; }
        bool start_object(std::size_t) override { return true; }
        bool key(string_t&) override { return true; }
        bool end_object() override { return true; }
        bool start_array(std::size_t) override { return true; }
        bool end_array() override { return true; }
        bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
            Message = error.what();
            return false;
        }
    } reader;
    json::sax_parse(text, &reader);
    std::string_view message = reader.Message;
    if (auto close = message.find("] "); message.rfind('[', 0) == 0 && close != std::string_view::npos)
        message.remove_prefix(close + 2);
    return std::string(message);
}

}  // namespace

Result<json> ParseJson(std::string_view text) {
    json root = json::parse(text, nullptr, false);
    // Parsed a second time only to say why: the error is rare, the message worth it.
    if (root.is_discarded()) return Fail("invalid JSON: " + ParseErrorOf(text));
    return root;
}

Result<json> ParseJson(std::span<const std::uint8_t> bytes) {
    return ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace platform
