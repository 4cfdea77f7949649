/*
 * Checks when mesh filters and renderers use a shared asset and when they hold a copy of their
 * own. GetMesh and GetMaterial give the component an instance it can change without touching other
 * users, and later calls return that same instance. SharedMesh and SharedMaterial return whatever
 * the component currently uses. For meshes a copy depends on someone else holding the asset, so it
 * matters which shared_ptrs a test keeps alive.
 */
#include "platform/core/Scene.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <memory>

namespace platform {
namespace {

std::shared_ptr<Mesh> Triangle() {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh->SetTriangles({0, 1, 2});
    return mesh;
}

TEST(MeshFilter, ChangingItsOwnMeshLeavesOtherUsersAlone) {
    Scene scene;
    auto asset = Triangle();
    MeshFilter& first = scene.CreateObject("first").AddComponent<MeshFilter>(asset);
    MeshFilter& second = scene.CreateObject("second").AddComponent<MeshFilter>(asset);

    // The test and both filters hold the asset at this point, so this call has to copy.
    Mesh* own = first.GetMesh();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, asset.get());
    own->SetVertices({{5, 5, 5}, {0, 1, 0}, {1, 0, 0}});

    EXPECT_EQ(asset->Vertices()[0], Vector3(0, 0, 0));
    EXPECT_EQ(second.SharedMesh(), asset);
    EXPECT_EQ(first.SharedMesh().get(), own) << "the instance is what the holder draws from now on";
    EXPECT_EQ(first.GetMesh(), own) << "one copy, made once";
    EXPECT_EQ(own->TriangleCount(), 1u);
}

TEST(MeshFilter, AMeshNobodyElseHoldsIsNotCopied) {
    Scene scene;
    MeshFilter& filter = scene.CreateObject("only").AddComponent<MeshFilter>(Triangle());
    // A raw pointer, since keeping a shared_ptr here would add a second holder and cause the very
    // copy the test rules out.
    Mesh* before = filter.SharedMesh().get();
    EXPECT_EQ(filter.GetMesh(), before);

    MeshFilter& empty = scene.CreateObject("empty").AddComponent<MeshFilter>();
    EXPECT_EQ(empty.GetMesh(), nullptr);
}

TEST(MeshFilter, GivingASharedMeshAgainEndsTheInstance) {
    Scene scene;
    auto asset = Triangle();
    MeshFilter& filter = scene.CreateObject("a").AddComponent<MeshFilter>(asset);
    // Called only to make the filter leave the asset for its own instance.
    filter.GetMesh();
    filter.SetSharedMesh(asset);
    EXPECT_NE(filter.GetMesh(), asset.get()) << "a fresh copy again, the asset still being shared";
}

TEST(Renderer, ColoursThroughItsOwnMaterialReachOnlyItself) {
    Scene scene;
    auto shared = std::make_shared<Material>("Cell");
    MeshRenderer& tinted = scene.CreateObject("tinted").AddComponent<MeshRenderer>(shared);
    MeshRenderer& plain = scene.CreateObject("plain").AddComponent<MeshRenderer>(shared);

    tinted.GetMaterial().SetMainColor({1, 0, 0, 1});
    // Writes to the instance the call above made; a new copy per call would lose the red.
    tinted.GetMaterial().SetColor("_BaseColor", {0, 1, 0, 1});

    EXPECT_EQ(tinted.GetMaterial().MainColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(tinted.GetMaterial().Name(), "Cell");
    EXPECT_EQ(shared->MainColor(), Color::White());
    EXPECT_FALSE(shared->HasColor("_BaseColor"));
    EXPECT_EQ(plain.SharedMaterial(), shared);
    EXPECT_EQ(tinted.SharedMaterial().get(), &tinted.GetMaterial());
}

TEST(Renderer, WithoutAMaterialItGetsADefaultOne) {
    Scene scene;
    MeshRenderer& renderer = scene.CreateObject("bare").AddComponent<MeshRenderer>();
    EXPECT_EQ(renderer.SharedMaterial(), nullptr);
    // The new material is stored in the renderer, so the value written through the reference is
    // still there when read back.
    renderer.GetMaterial().SetFloat("_Glow", 1.0f);
    ASSERT_NE(renderer.SharedMaterial(), nullptr);
    EXPECT_EQ(renderer.SharedMaterial()->GetFloat("_Glow"), 1.0f);
}

}  // namespace
}  // namespace platform
