#include "platform/render/DrawBatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Used only for their addresses, which give the keys distinct mesh and texture pointers; the tests
// never read the values.
const int c_meshA = 1, c_meshB = 2, c_texture = 3;
const BatchKey c_a{&c_meshA, nullptr, false};
const BatchKey c_b{&c_meshB, nullptr, false};
const BatchKey c_aTextured{&c_meshA, &c_texture, false};
// The last field marks an element as transparent, so depth decides its place before its key does.
const BatchKey c_aClear{&c_meshA, nullptr, true};
const BatchKey c_bClear{&c_meshB, nullptr, true};

// Float holds whole numbers exactly up to 2^24, so the element numbers used here come back
// unchanged and can be compared with ==.
InstanceData Tinted(float red) {
    InstanceData data;
    data.Tint = {red, 0, 0, 1};
    return data;
}

TEST(DrawBatcher, ManyIdenticalElementsAreOneInstancedBatch) {
    DrawBatcher batcher;
    for (int i = 0; i < 1000; ++i) batcher.Add(c_a, Tinted(static_cast<float>(i)), 1.0f);
    batcher.Build();
    ASSERT_EQ(batcher.Batches().size(), 1u);
    EXPECT_EQ(batcher.Batches()[0].Count, 1000u);
    ASSERT_EQ(batcher.Instances().size(), 1000u);
    // Key and depth are the same for all, so the order of adding must survive the sort.
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(batcher.Instances()[static_cast<size_t>(i)].Tint.r, static_cast<float>(i));
}

TEST(DrawBatcher, OpaqueElementsGroupByMeshAndTextureKeepingTheirOrder) {
    DrawBatcher batcher;
    batcher.Add(c_a, Tinted(0), 0);
    batcher.Add(c_b, Tinted(1), 0);
    batcher.Add(c_a, Tinted(2), 0);
    batcher.Add(c_aTextured, Tinted(3), 0);
    batcher.Add(c_b, Tinted(4), 0);
    batcher.Build();
    const auto& batches = batcher.Batches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].Key, c_a);
    EXPECT_EQ(batches[1].Key, c_b);
    EXPECT_EQ(batches[2].Key, c_aTextured);
    auto tints = [&](const DrawBatch& batch) {
        std::vector<float> out;
        // First and Count are positions in the instance array that all batches share, not in one
        // of the batch's own.
        for (size_t i = batch.First; i < batch.First + batch.Count; ++i) out.push_back(batcher.Instances()[i].Tint.r);
        return out;
    };
    EXPECT_EQ(tints(batches[0]), (std::vector<float>{0, 2}));
    EXPECT_EQ(tints(batches[1]), (std::vector<float>{1, 4}));
    EXPECT_EQ(tints(batches[2]), (std::vector<float>{3}));
}

TEST(DrawBatcher, OpaqueElementsOfABatchGoNearestFirstEqualDepthsInTheirOrder) {
    DrawBatcher batcher;
    const float depths[] = {5, 1, 3, 1, 0.5f};
    for (int i = 0; i < 5; ++i) batcher.Add(c_a, Tinted(static_cast<float>(i)), depths[i]);
    batcher.Add(c_b, Tinted(9), 0.1f);  // another batch, after: batches keep their first-seen order
    batcher.Build();
    ASSERT_EQ(batcher.Batches().size(), 2u);
    std::vector<float> tints;
    for (const InstanceData& instance : batcher.Instances()) tints.push_back(instance.Tint.r);
    // Element 4 is nearest at 0.5, then 1 and 3 tie at depth 1, then 2 at 3 and 0 at 5. Element 9
    // is nearer than all of them, but its key came second, so it stays last.
    EXPECT_EQ(tints, (std::vector<float>{4, 1, 3, 2, 0, 9}));
}

TEST(DrawBatcher, TransparentElementsComeLastFarthestFirstAndMergeOnlyWithNeighbours) {
    DrawBatcher batcher;
    batcher.Add(c_aClear, Tinted(0), 1.0f);
    batcher.Add(c_a, Tinted(9), 5.0f);  // opaque: no part of the order
    batcher.Add(c_aClear, Tinted(1), 3.0f);
    batcher.Add(c_bClear, Tinted(2), 2.0f);
    batcher.Add(c_aClear, Tinted(3), 4.0f);
    batcher.Build();
    const auto& batches = batcher.Batches();
    // By depth: a(4) a(3) b(2) a(1).
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0].Key, c_a);
    EXPECT_EQ(batches[1].Key, c_aClear);
    // Elements 3 (depth 4) and 1 (depth 3) are neighbours with the same key and merge. The b at
    // depth 2 separates them from element 0, which needs a batch of its own: joining it to the
    // first would draw it before b.
    EXPECT_EQ(batches[1].Count, 2u);
    EXPECT_EQ(batches[2].Key, c_bClear);
    EXPECT_EQ(batches[3].Key, c_aClear);
    std::vector<float> order;
    // Starts at the first transparent batch to leave out the opaque element in front.
    for (size_t i = batches[1].First; i < batcher.Instances().size(); ++i)
        order.push_back(batcher.Instances()[i].Tint.r);
    EXPECT_EQ(order, (std::vector<float>{3, 1, 2, 0}));
}

// Enough elements for the sort's unguarded passes, a broken transform's NaN
// depth among them: NaNs count as the farthest, equal depths keep the order
// they were added in, opaque and transparent alike.
TEST(DrawBatcher, NaNDepthsCountAsFarthestAndEqualDepthsKeepTheirOrderAmongMany) {
    for (const bool transparent : {false, true}) {
        DrawBatcher batcher;
        struct Added {
            float Depth;
            int Index;
        };
        std::vector<Added> added;
        for (int i = 0; i < 300; ++i) {
            // Every seventh depth is NaN and the others take only the values 0 to 4, so 300
            // elements give long runs of ties.
            const float depth = i % 7 == 0 ? std::nanf("") : static_cast<float>((i * 3) % 5);
            batcher.Add(transparent ? c_aClear : c_a, Tinted(static_cast<float>(i)), depth);
            // 1e9 is beyond the real depths used here, so it puts NaNs farthest in the reference
            // list. A NaN itself would break the strict weak ordering std::stable_sort requires.
            added.push_back({std::isnan(depth) ? 1e9f : depth, i});
        }
        batcher.Build();
        std::stable_sort(added.begin(), added.end(), [&](const Added& a, const Added& b) {
            return transparent ? a.Depth > b.Depth : a.Depth < b.Depth;
        });
        std::vector<float> expected, got;
        for (const Added& a : added) expected.push_back(static_cast<float>(a.Index));
        for (const InstanceData& instance : batcher.Instances()) got.push_back(instance.Tint.r);
        EXPECT_EQ(got, expected) << (transparent ? "transparent" : "opaque");
    }
}

// Opaque elements go by batch (in the order each key first came), then
// depth, then the order of adding, whether the batches are few or many (past
// what fits in the batcher's packed sort key), with depths of either sign,
// -0 and 0 as one, infinities and NaNs (as the farthest).
TEST(DrawBatcher, OpaqueOrderIsBatchThenDepthThenAddingWithFewOrManyBatches) {
    const float depths[] = {2.5f, -1.0f, 0.0f, -0.0f, std::nanf(""), 1e30f, -1e30f, INFINITY, -INFINITY, 2.5f, -3.0f};
    for (const int keyCount : {3, 300}) {
        SCOPED_TRACE(keyCount);
        std::vector<int> meshes(static_cast<size_t>(keyCount));
        DrawBatcher batcher;
        struct Added {
            int FirstSeen;
            float Depth;
            int Index;
        };
        std::vector<Added> added;
        std::vector<int> firstSeen(static_cast<size_t>(keyCount), -1);
        int seen = 0;
        for (int i = 0; i < 2000; ++i) {
            const int key = (i * 7919) % keyCount;
            const float depth = depths[static_cast<std::size_t>(i * 31) % std::size(depths)];
            batcher.Add(BatchKey{&meshes[static_cast<size_t>(key)], nullptr, false}, Tinted(static_cast<float>(i)),
                        depth);
            if (firstSeen[static_cast<size_t>(key)] < 0) firstSeen[static_cast<size_t>(key)] = seen++;
            added.push_back({firstSeen[static_cast<size_t>(key)], std::isnan(depth) ? INFINITY : depth, i});
        }
        batcher.Build();
        EXPECT_EQ(batcher.Batches().size(), static_cast<size_t>(keyCount));
        std::stable_sort(added.begin(), added.end(), [](const Added& a, const Added& b) {
            return a.FirstSeen != b.FirstSeen ? a.FirstSeen < b.FirstSeen : a.Depth < b.Depth;
        });
        std::vector<float> expected, got;
        for (const Added& a : added) expected.push_back(static_cast<float>(a.Index));
        for (const InstanceData& instance : batcher.Instances()) got.push_back(instance.Tint.r);
        EXPECT_EQ(got, expected);
    }
}

TEST(DrawBatcher, ClearForgetsTheLastFrame) {
    DrawBatcher batcher;
    batcher.Add(c_a, Tinted(0), 0);
    batcher.Build();
    batcher.Clear();
    // Building again shows that the added elements are gone too, not just the finished batches.
    batcher.Build();
    EXPECT_TRUE(batcher.Batches().empty());
    EXPECT_TRUE(batcher.Instances().empty());
}

}  // namespace
}  // namespace platform
