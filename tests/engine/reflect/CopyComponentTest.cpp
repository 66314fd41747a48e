/*
 * Checks that CopyComponent adds a component of the same type to another object and fills its
 * publicly bound fields from the original. The probe type supplies the contrast: one field bound
 * as private and one not bound at all must keep their defaults. A transform is refused with a null
 * result and one logged error.
 */
#include "engine/reflect/CopyComponent.h"

#include "engine/reflect/helpers/ProbeTypes.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

class CopyComponentTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterProbeTypes();
    }
};

TEST_F(CopyComponentTest, AddsTheSameTypeWithEveryPublicFieldButNotPrivateOnes) {
    GameObject* from = Make("From");
    GameObject* to = Make("To");
    auto* original = from->AddComponent<Probe>();
    original->count = 8;
    original->label = "copied";
    original->other = from;
    original->path = {Waypoint{Vec3(1, 2, 3), 4, nullptr}};
    // Both values differ from their defaults, 7 and 0, so copying either field by mistake would
    // show.
    original->hidden = 99;
    original->secret = 5;

    Probe* copy = CopyComponent(*original, *to);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(to->GetComponent<Probe>(), copy);
    EXPECT_EQ(copy->count, 8);
    EXPECT_EQ(copy->label, "copied");
    EXPECT_EQ(copy->other.Get(), from); // references are copied as they are
    EXPECT_EQ(copy->path[0].position, Vec3(1, 2, 3));
    EXPECT_EQ(copy->hidden, 7);
    EXPECT_EQ(copy->secret, 0);
    // Added first: its creation hook saw the defaults.
    EXPECT_EQ(Probe::AwakeLog().back(), "To:none");
}

TEST_F(CopyComponentTest, RefusesATransformWithOneErrorLine) {
    GameObject* from = Make("From");
    GameObject* to = Make("To");
    EXPECT_EQ(CopyComponent(from->transform(), *to), nullptr);
    // The one component is the transform the object already had, so the refusal added nothing.
    EXPECT_EQ(to->Components().size(), 1u);
    EXPECT_EQ(errors.size(), 1u);
}

} // namespace
} // namespace sb::test
