/*
 * Checks a calendar date field by field, testing year and month first because the month then picks
 * the entry in the day table.
 */
#include "save/DateTime.h"

namespace ZRM {

bool DateTime::IsValid() const {
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12) return false;
    bool leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
    const int32_t days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return Day >= 1 && Day <= days[Month - 1] && Hour >= 0 && Hour < 24 && Minute >= 0 && Minute < 60 && Second >= 0 &&
           Second < 60;
}

}  // namespace ZRM
