/*
 * Names some layers, reloads two sets of layer values, and compares the numbers and bit masks they
 * give. Both sets hold what they read until reloaded, so names must be set first and Reload called
 * after. Four layers are left unnamed to show the missing case.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/physics/Layers.h"
#include "game/util/ObjectLayer.h"
#include "game/util/ObjectLayerMask.h"

namespace sb {
namespace {

TEST(ObjectLayer, LooksTheNamesUpAndMasksAMissingOneAsBit31) {
    Layers::Reset();
    Layers::SetLayerName(0, "Default");
    Layers::SetLayerName(2, "Ignore Raycast");
    Layers::SetLayerName(9, "Hat");
    Layers::SetLayerName(12, "PhysicsWater");
    ObjectLayer::Reload();
    ObjectLayerMask::Reload();

    EXPECT_EQ(ObjectLayer::Default(), 0);
    EXPECT_EQ(ObjectLayer::IgnoreRayCast(), 2);
    EXPECT_EQ(ObjectLayer::Hat(), 9);
    EXPECT_EQ(ObjectLayer::PhysicsWater(), 12);
    EXPECT_EQ(ObjectLayerMask::Default(), 1);
    // Layer 2 gives 1 << 2 = 4.
    EXPECT_EQ(ObjectLayerMask::IgnoreRayCast(), 4);
    EXPECT_EQ(ObjectLayerMask::Hat(), 1 << 9);
    EXPECT_EQ(ObjectLayerMask::PhysicsWater(), 1 << 12);
    for (int missing : {ObjectLayer::Ragdoll(), ObjectLayer::PhysicsDefault(), ObjectLayer::PhysicBody(), ObjectLayer::PhysicsMetal()})
        EXPECT_EQ(missing, -1);
    for (int mask : {ObjectLayerMask::Ragdoll(), ObjectLayerMask::PhysicsDefault(), ObjectLayerMask::PhysicBody(),
                     ObjectLayerMask::PhysicsMetal()})
        EXPECT_EQ(mask, INT_MIN) << "bit 31 alone, negative";

    // Filled once: renaming a layer later does not change them until a reload.
    Layers::SetLayerName(5, "Ragdoll");
    // The name exists by now, but the value read at the last reload still stands.
    EXPECT_EQ(ObjectLayer::Ragdoll(), -1);
    ObjectLayer::Reload();
    ObjectLayerMask::Reload();
    EXPECT_EQ(ObjectLayer::Ragdoll(), 5);
    EXPECT_EQ(ObjectLayerMask::Ragdoll(), 1 << 5);
    // This clears the names, not the values already loaded; a test that reads those has to reload
    // first, as this one does.
    Layers::Reset();
}

} // namespace
} // namespace sb
