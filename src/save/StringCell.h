#pragma once
#include <optional>
#include <string>
#include <utility>

namespace ZRM {

struct StringCell {
    StringCell(std::string id, std::optional<std::string> value) : Id(std::move(id)), Value(std::move(value)) {}

    std::string Id;                    // the full id, prefix included
    std::optional<std::string> Value;  // absent is not the same as ""

    bool operator==(const StringCell&) const = default;
};

}  // namespace ZRM
