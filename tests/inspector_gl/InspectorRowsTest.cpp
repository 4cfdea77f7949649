#include "inspector/InspectorRows.h"
#include "streams/KelnoData_Scriptable.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kelno {
namespace {

TEST(ReadableFieldName, SplitsTheCodeNamesIntoWords) {
    const struct {
        const char* code;
        const char* readable;
    } cases[] = {
        {"m_affectedAngleRange", "Affected Angle Range"},
        {"m_range", "Range"},
        {"s_instance", "Instance"},
        {"c_HDRColor", "HDR Color"},
        {"m_FOV", "FOV"},
        {"m_point2D", "Point 2D"},
        {"m_values[3]", "Values [3]"},
        {"m_shake_amount", "Shake Amount"},
        {"DataInterpretation", "Data Interpretation"},
        {"m_", "m_"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadableFieldName(c.code), c.readable) << c.code;
}

std::vector<std::string> Names(const std::vector<TreeRow>& rows) {
    std::vector<std::string> names;
    for (const TreeRow& row : rows)
        names.push_back(std::string(static_cast<std::size_t>(row.Depth), '.') + row.Object->Name());
    return names;
}

TEST(InspectorTreeRows, ShowChildrenOnlyUnderOpenObjectsAndMatchesFlatWhenSearching) {
    platform::Scene scene;
    platform::SceneObject& stage = scene.CreateObject("Stage");
    platform::SceneObject& ring = scene.CreateObject("Ring", &stage);
    scene.CreateObject("Bar 1", &ring);
    scene.CreateObject("Bar 2", &ring);
    scene.CreateObject("Light", &stage);
    scene.CreateObject("Camera");
    std::set<const platform::SceneObject*> open;
    const auto isOpen = [&open](const platform::SceneObject& object) { return open.contains(&object); };

    EXPECT_EQ(Names(VisibleRows(scene, isOpen, "")), (std::vector<std::string>{"Stage", "Camera"}));
    open.insert(&stage);
    EXPECT_EQ(Names(VisibleRows(scene, isOpen, "")), (std::vector<std::string>{"Stage", ".Ring", ".Light", "Camera"}));
    open.insert(&ring);
    const std::vector<TreeRow> all = VisibleRows(scene, isOpen, "");
    EXPECT_EQ(Names(all), (std::vector<std::string>{"Stage", ".Ring", "..Bar 1", "..Bar 2", ".Light", "Camera"}));
    EXPECT_TRUE(all[1].HasChildren);
    EXPECT_FALSE(all[2].HasChildren);
    // A search finds closed objects' children too, any case, as a flat list.
    open.clear();
    EXPECT_EQ(Names(VisibleRows(scene, isOpen, "bar")), (std::vector<std::string>{"Bar 1", "Bar 2"}));
    EXPECT_TRUE(VisibleRows(scene, isOpen, "nothing").empty());
}

TEST(StreamHistory, KeepsTheLastValuesOldestFirstAndForgetsAStreamThatIsGone) {
    StreamHistory history;
    auto stream = std::make_shared<KelnoData_Scriptable>("energy");
    EXPECT_TRUE(history.Values(*stream).empty());
    for (int i = 0; i < 3; ++i) history.Record(stream, static_cast<float>(i));
    EXPECT_EQ(history.Values(*stream), (std::vector<float>{0.0f, 1.0f, 2.0f}));
    // Past its length the oldest values go.
    const int total = static_cast<int>(StreamHistory::c_length) + 5;
    for (int i = 3; i < total; ++i) history.Record(stream, static_cast<float>(i));
    const std::vector<float> values = history.Values(*stream);
    ASSERT_EQ(values.size(), StreamHistory::c_length);
    EXPECT_EQ(values.front(), 5.0f);
    EXPECT_EQ(values.back(), static_cast<float>(total - 1));

    // An empty window records 0; a new stream starts its own line.
    auto other = std::make_shared<KelnoData_Scriptable>("melody");
    history.Record(other);
    EXPECT_EQ(history.Values(*other), (std::vector<float>{0.0f}));
    EXPECT_EQ(history.Streams(), 2u);
    stream.reset();
    history.Record(other, 1.0f);
    EXPECT_EQ(history.Streams(), 1u);
    EXPECT_EQ(history.Values(*other), (std::vector<float>{0.0f, 1.0f}));
}

}  // namespace
}  // namespace kelno
