/*
 * Pins down how CellList grows its backing array and counts modifications. Additions and removals
 * move the version, while a capacity change leaves it alone. FromStored rebuilds a list from
 * cells, a capacity and a version, and gives nothing back when they contradict each other.
 */
#include "save/CellList.h"
#include "save/IntCell.h"

#include <gtest/gtest.h>

namespace ZRM {
namespace {

TEST(CellList, GrowsLikeTheStandardListOnTheAdditionThatNeedsIt) {
    // capacity after each of the first 17 additions
    const int32_t expected[] = {4, 4, 4, 4, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 32};
    CellList<IntCell> list;
    EXPECT_EQ(list.Capacity(), 0);
    for (int32_t i = 0; i < 17; ++i) {
        list.Add({"c", i});
        EXPECT_EQ(list.Capacity(), expected[i]) << "after addition " << i + 1;
    }
    EXPECT_EQ(list.Version(), 17);
}

TEST(CellList, CountsEveryAdditionAndRemovalButNotCapacityChanges) {
    CellList<IntCell> list;
    list.Add({"a", 1});
    list.Add({"b", 2});
    list.Add({"c", 3});
    list.RemoveAt(1);
    EXPECT_EQ(list.Version(), 4);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list[1].Id, "c");
    EXPECT_EQ(list.Capacity(), 4);  // removal keeps the backing array

    // Two cells are held, so 1 is refused and 2 just fits.
    EXPECT_FALSE(list.SetCapacity(1));
    EXPECT_TRUE(list.SetCapacity(2));
    list.Add({"d", 4});  // full at 2: doubles
    EXPECT_EQ(list.Capacity(), 4);
    EXPECT_EQ(list.Version(), 5);
}

TEST(CellList, StoredFormRefusesMoreCellsThanCapacity) {
    EXPECT_FALSE(CellList<IntCell>::FromStored({{"a", 1}, {"b", 2}}, 1, 0));
    auto list = CellList<IntCell>::FromStored({{"a", 1}}, 7, -3);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Capacity(), 7);
    EXPECT_EQ(list->Version(), -3);
}

TEST(CellList, ModificationCountWrapsAroundLikeA32BitInteger) {
    auto list = CellList<IntCell>::FromStored({}, 0, 2147483647);
    ASSERT_TRUE(list);
    list->Add({"a", 1});
    // 2147483647 plus 1 wraps to -2147483648, written as a subtraction because 2147483648 does not
    // fit an int literal.
    EXPECT_EQ(list->Version(), -2147483647 - 1);
}

}  // namespace
}  // namespace ZRM
