#pragma once
// Readable cells in test failure messages.
#include "streams/KelnoDataCell.h"

#include <ostream>

namespace kelno {

inline void PrintTo(const KelnoDataCell& cell, std::ostream* out) {
    *out << "(" << cell.TimeStamp << ", " << cell.Value << ", " << cell.SecondaryValue << ")";
}

}  // namespace kelno
