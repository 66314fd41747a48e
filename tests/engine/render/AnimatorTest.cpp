/*
 * Plays a clip through an Animator and checks the transforms it moves. The fixture builds a small
 * tree and one clip whose tracks address objects by their path below the animator; SetTrigger
 * starts it and stepping the engine advances it. The tests follow the motion to its held end,
 * start it through the reflected operation as wiring would, and check that unknown triggers and
 * missing objects are logged without stopping the rest.
 */
#include "engine/render/Animator.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace sb {
namespace {

// A target that splits on "Slice": its halves slide apart and tip over in 0.5 s.
class AnimatorTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* target = Make("Target");
        left = &Make("Left", &target->transform())->transform();
        Transform* pieces = &Make("Pieces", &target->transform())->transform();
        // Sits one level deeper than the left half, so its tracks need the two-part path
        // "Pieces/Right".
        right = &Make("Right", pieces)->transform();
        animator = target->AddComponent<Animator>();
        AnimationClip slice;
        // Differs from the trigger, so a lookup by clip name instead of by trigger would fail.
        slice.name = "Split";
        slice.trigger = "Slice";
        // The arguments are start time, start value, end time and end value: x goes from 0 to -1
        // in half a second.
        slice.tracks.push_back({"Left", AnimatedProperty::PositionX, Curve::Linear(0, 0, 0.5f, -1)});
        slice.tracks.push_back({"Left", AnimatedProperty::RotationZ, Curve::Linear(0, 0, 0.5f, 30)});
        slice.tracks.push_back({"Left", AnimatedProperty::RotationX, Curve::Linear(0, 0, 0.5f, 10)});
        slice.tracks.push_back({"Pieces/Right", AnimatedProperty::PositionX, Curve::Linear(0, 0, 0.5f, 1)});
        slice.tracks.push_back({"Pieces/Right", AnimatedProperty::ScaleY, Curve::Linear(0, 1, 0.5f, 0.5f)});
        animator->clips.push_back(slice);
    }
    Transform* left = nullptr;
    Transform* right = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, SliceSplitsTheTargetInTwoAndHoldsTheEnd) {
    Step(5);
    EXPECT_EQ(left->localPosition().x, 0) << "nothing plays before the trigger";
    animator->SetTrigger("Slice");
    EXPECT_TRUE(animator->IsPlaying());
    Step(15); // 0.25 s: half way
    // Half of the 0.5 s has passed, so a linear run to -1 stands at -0.5.
    EXPECT_NEAR(left->localPosition().x, -0.5f, 1e-3f);
    EXPECT_NEAR(right->localPosition().x, 0.5f, 1e-3f);
    // 45 steps make 0.75 s, well past the end; the values must stop at the last key and not run
    // on.
    Step(30);
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_FLOAT_EQ(left->localPosition().x, -1);
    EXPECT_FLOAT_EQ(right->localPosition().x, 1);
    EXPECT_FLOAT_EQ(right->localScale().y, 0.5f);
    const Vec3 e = left->localEulerAngles();
    // Two tracks turn the same object about different axes, so neither may overwrite the other's
    // angle.
    EXPECT_NEAR(e.z, 30, 1e-2f);
    EXPECT_NEAR(e.x, 10, 1e-2f);
    { Vec3 p = right->localPosition(); p.x = 7; right->SetLocalPosition(p); } // after the end the clip no longer writes
    Step();
    EXPECT_EQ(right->localPosition().x, 7);
    EXPECT_TRUE(errors.empty());
}

TEST_F(AnimatorTest, TheTriggerIsReachableByWiringAndAnUnknownOneIsLogged) {
    // Looked up by name and argument kind, then invoked with an untyped pointer, which for Text
    // must point to a std::string.
    const OperationInfo* op = Animator::StaticClass()->FindOperation("SetTrigger", ArgKind::Text);
    ASSERT_NE(op, nullptr);
    const std::string slice = "Slice";
    op->invoke(animator, &slice);
    EXPECT_TRUE(animator->IsPlaying());
    animator->SetTrigger("Explode");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"Explode\""), std::string::npos);
    EXPECT_TRUE(animator->IsPlaying()) << "an unknown trigger changes nothing";
}

TEST_F(AnimatorTest, AMissingHalfIsLoggedAndTheRestStillPlays) {
    Destroy(&right->gameObject());
    Step();
    animator->SetTrigger("Slice");
    // Counted before any further step, so the paths are resolved when the trigger fires. Each
    // track reports for itself: position and scale of the right half give two lines.
    EXPECT_EQ(errors.size(), 2u) << "two tracks name the missing object";
    StepSeconds(1);
    EXPECT_FLOAT_EQ(left->localPosition().x, -1);
}

} // namespace
} // namespace sb
