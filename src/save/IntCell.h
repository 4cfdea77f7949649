#pragma once
#include <cstdint>
#include <string>
#include <utility>

namespace ZRM {

struct IntCell {
    IntCell(std::string id, int32_t value) : Id(std::move(id)), Value(value) {}

    std::string Id;  // the full id, prefix included
    int32_t Value;

    bool operator==(const IntCell&) const = default;
};

}  // namespace ZRM
