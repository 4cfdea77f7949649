#pragma once
// Test names for tests run once per song plan: the plan's name, which test names may hold.
#include "composer/SongPlan.h"

#include <gtest/gtest.h>

#include <string>

namespace kelno::composer {

inline std::string PlanTestName(const ::testing::TestParamInfo<SongPlan>& info) {
    std::string name = info.param.Name;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

}  // namespace kelno::composer
