#pragma once
// Tests run once per song plan are named, and report, by the plan's name.
#include "composer/SongPlan.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kelno::composer {

inline std::string PlanTestName(const ::testing::TestParamInfo<SongPlan>& info) {
    std::string name = info.param.Name;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

// Failure messages name the plan instead of dumping its bytes.
inline void PrintTo(const SongPlan& plan, std::ostream* out) { *out << plan.Name; }

}  // namespace kelno::composer
