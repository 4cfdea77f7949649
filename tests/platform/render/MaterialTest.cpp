/*
 * Checks that a material keeps colours, floats and ints by name in separate sets, and that its
 * main colour is just the colour stored as _Color. Copies share no values with their source, and
 * writing to one raises its version.
 */
#include "platform/render/Material.h"

#include "VectorAssert.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Material, MainColourIsTheColorParameter) {
    Material material;
    EXPECT_EQ(material.MainColor(), Color::White()) << "an untinted material draws its texture as is";
    // Reading the white default does not store it, so an unset colour can still be told from one
    // set to white.
    EXPECT_FALSE(material.HasColor("_Color"));

    material.SetMainColor({0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ(material.GetColor("_Color"), Color(0.25f, 0.5f, 0.75f, 1.0f));

    material.SetColor("_Color", Color::Black());
    EXPECT_EQ(material.MainColor(), Color::Black());
}

TEST(Material, NamedParametersKeepTheirTypesApart) {
    Material material;
    // Other unset colours read as clear, not white.
    EXPECT_EQ(material.GetColor("_BaseColor"), Color::Clear());
    EXPECT_EQ(material.GetFloat("_Glow"), 0.0f);
    EXPECT_EQ(material.GetInt("_Frame"), 0);

    material.SetColor("_BaseColor", {1, 0, 0, 1});
    material.SetFloat("_Glow", 2.5f);
    material.SetInt("_Frame", 7);
    material.SetFloat("_Glow", 3.0f);

    EXPECT_EQ(material.GetColor("_BaseColor"), Color(1, 0, 0, 1));
    EXPECT_EQ(material.GetFloat("_Glow"), 3.0f);
    EXPECT_EQ(material.GetInt("_Frame"), 7);
    EXPECT_FALSE(material.HasFloat("_BaseColor"));
    EXPECT_FALSE(material.HasInt("_Glow"));
    // The second write to _Glow replaced the first value instead of adding an entry.
    EXPECT_EQ(material.Floats().size(), 1u);
}

TEST(Material, ACopyIsIndependentAndEveryWriteMovesTheVersion) {
    Material shared("Sun");
    shared.SetFloat("_Glow", 1.0f);
    Material instance = shared;
    // Taken after the copy, so only the instance's own write can raise it.
    const auto seen = instance.Version();

    instance.SetFloat("_Glow", 4.0f);
    EXPECT_GT(instance.Version(), seen);
    EXPECT_EQ(shared.GetFloat("_Glow"), 1.0f);
    EXPECT_EQ(instance.Name(), "Sun");
}

}  // namespace
}  // namespace platform
