/*
 * Checks that a component's fields can be listed, read, written and turned into JSON through a
 * FieldList. Described registers its fields in DescribeFields; the tests then look them up by name
 * and use Get and Set, comparing the results with the component's own members. Reads and writes go
 * to the live component, so the list is of use only while that component exists.
 */
#include "platform/core/Scene.h"
#include "platform/inspect/FieldJson.h"
#include "platform/inspect/FieldList.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The values run from 0 without gaps, so each is also the index of its name in the list given to
// Add.
enum class eShape { Round = 0, Square = 1, Spiky = 2 };

// A component with one field of each way of describing: in place, behind a
// setter that does more than store, an enum, a reference and a list.
class Described : public Component {
public:
    float m_speed = 1.0f;
    int m_count = 4;
    // Counts calls of SetCount, which shows whether a write went through the setter or straight to
    // the member. Like m_edits it is not described, so it stays out of the JSON.
    int m_rebuilds = 0;
    eShape m_shape = eShape::Square;
    Ref<SceneObject> m_target;
    std::vector<Color> m_colors{Color(1, 0, 0), Color(0, 0, 1)};
    // Counts runs of the edit hook.
    int m_edits = 0;

    void SetCount(int count) {
        m_count = count;
        ++m_rebuilds;
    }
    // The order of the calls is the order of the fields in the JSON. A heading applies to the
    // fields added after it, so m_speed has none and m_count has "Shape".
    void DescribeFields(FieldList& fields) override {
        fields.SetEditHook([this] { ++m_edits; });
        fields.Add("m_speed", m_speed, {0.0f, 10.0f});
        fields.Heading("Shape");
        // The type is spelled out because it cannot be deduced from the two lambdas.
        fields.Add<int>(
            "m_count", [this] { return m_count; }, [this](const int& count) { SetCount(count); });
        fields.Add("m_shape", m_shape, {"Round", "Square", "Spiky"});
        fields.AddReference("m_target", m_target);
        // Adds one field per element, named by index, such as "m_colors[1]".
        fields.AddEach("m_colors", m_colors);
    }
};

TEST(FieldList, WritesReachTheFieldThroughItsSetterAndRunTheEditHook) {
    Scene scene;
    SceneObject& target = scene.CreateObject("Target");
    auto& described = scene.CreateObject("Thing").AddComponent<Described>();
    described.m_target = &target;
    FieldList fields;
    described.DescribeFields(fields);

    const FieldDescription* speed = fields.Find("m_speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->Type, eFieldType::Float);
    EXPECT_TRUE(speed->Range.Bounded());
    EXPECT_EQ(speed->Heading, "");
    speed->Set(2.5f);
    EXPECT_EQ(described.m_speed, 2.5f);
    EXPECT_EQ(std::get<float>(speed->Get()), 2.5f);

    const FieldDescription* count = fields.Find("m_count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->Heading, "Shape");
    // The second accepted write after m_speed, so m_edits is 2 from here on, while m_rebuilds is 1
    // because the float has no setter.
    count->Set(16);
    EXPECT_EQ(described.m_count, 16);
    EXPECT_EQ(described.m_rebuilds, 1);
    // A value of the wrong type is no write at all.
    count->Set(3.0f);
    EXPECT_EQ(described.m_count, 16);
    EXPECT_EQ(described.m_edits, 2);

    const FieldDescription* colour = fields.Find("m_colors[1]");
    ASSERT_NE(colour, nullptr);
    colour->Set(Color(0, 1, 0));
    EXPECT_EQ(described.m_colors[1], Color(0, 1, 0));
    EXPECT_EQ(described.m_edits, 3);
}

TEST(FieldList, EnumsTakeOnlyTheirNamedValuesAndReferencesAreReadOnly) {
    Scene scene;
    auto& described = scene.CreateObject("Thing").AddComponent<Described>();
    FieldList fields;
    described.DescribeFields(fields);
    const FieldDescription* shape = fields.Find("m_shape");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(std::get<int>(shape->Get()), 1);
    shape->Set(2);
    EXPECT_EQ(described.m_shape, eShape::Spiky);
    // The values just outside the named range of 0 to 2. A refused write leaves the last good
    // value, Spiky.
    for (int outside : {-1, 3}) {
        shape->Set(outside);
        EXPECT_EQ(described.m_shape, eShape::Spiky) << outside;
    }

    const FieldDescription* target = fields.Find("m_target");
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->ReadOnly());
    // A reference reads as the name of its object, or as an empty string when it points at
    // nothing.
    EXPECT_EQ(std::get<std::string>(target->Get()), "");
    SceneObject& other = scene.CreateObject("Other");
    described.m_target = &other;
    EXPECT_EQ(std::get<std::string>(target->Get()), "Other");
    // The reference must notice that its object is gone; the field then reads as empty again
    // instead of reaching a destroyed object.
    scene.Destroy(other);
    EXPECT_EQ(std::get<std::string>(target->Get()), "");
}

TEST(FieldList, JsonKeepsDeclarationOrderAndNamesEnums) {
    Scene scene;
    SceneObject& object = scene.CreateObject("Thing");
    object.GetTransform().SetLocalPosition({1, 2, 3});
    object.AddComponent<Described>().m_shape = eShape::Round;
    scene.CreateObject("Child", &object);

    // The ordered variant keeps members as inserted; the default nlohmann::json would sort them by
    // name, and the order check below would mean nothing.
    const nlohmann::ordered_json json = SceneObjectToJson(object);
    EXPECT_EQ(json["name"], "Thing");
    EXPECT_EQ(json["position"], nlohmann::ordered_json({1.0, 2.0, 3.0}));
    // The position is written on the object itself, so Described is the one component listed.
    ASSERT_EQ(json["components"].size(), 1u);
    EXPECT_EQ(json["components"][0]["type"], "Described");
    const auto& fields = json["components"][0]["fields"];
    std::vector<std::string> names;
    for (const auto& [name, value] : fields.items()) names.push_back(name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"m_speed", "m_count", "m_shape", "m_target", "m_colors[0]", "m_colors[1]"}));
    EXPECT_EQ(fields["m_shape"], "Round");
    // Four numbers come from a colour made with three: the last is the alpha, which defaults to 1.
    EXPECT_EQ(fields["m_colors[0]"], nlohmann::ordered_json({1.0, 0.0, 0.0, 1.0}));
    ASSERT_EQ(json["children"].size(), 1u);
    EXPECT_EQ(json["children"][0]["name"], "Child");
}

}  // namespace
}  // namespace platform
