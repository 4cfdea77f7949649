#pragma once
// A calendar date and time of day to the second, as the store keeps a time
// stamp: no fraction of a second, no time zone.
#include <cstdint>

namespace ZRM {

struct DateTime {
    int32_t Year = 1;
    int32_t Month = 1;
    int32_t Day = 1;
    int32_t Hour = 0;
    int32_t Minute = 0;
    int32_t Second = 0;

    // Years 1 to 9999, real days of the month (leap years counted), 00:00:00 to 23:59:59.
    bool IsValid() const;

    bool operator==(const DateTime&) const = default;
};

}  // namespace ZRM
