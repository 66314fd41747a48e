/*
 * Checks the camera's conversions between world, screen and viewport space, the choice of the main
 * camera and the view volume test. Each test starts with one camera on a 540 x 960 screen, and the
 * expected values follow from that size, a 60° vertical view and z carried as the distance along
 * the view axis.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "support/EngineFixture.h"

namespace sb {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::SetSize(540, 960);
        cam = Make("Main Camera")->AddComponent<Camera>();
    }
    void TearDown() override {
        // The screen size is static, so it outlives the fixture; a test that resizes it would
        // otherwise pass its size on to whatever runs next.
        Screen::SetSize(540, 960);
        EngineFixture::TearDown();
    }
    Camera* cam = nullptr;
};

TEST_F(CameraTest, ScreenAndViewportDifferByTheScreenSizeWithYUp) {
    // 135 / 540 = 0.25 and 720 / 960 = 0.75; z is a depth and passes through unscaled.
    ExpectNear(cam->ScreenToViewportPoint(Vec3(135, 720, 4)), Vec3(0.25f, 0.75f, 4));
    ExpectNear(cam->ViewportToScreenPoint(Vec3(1, 0, 2)), Vec3(540, 0, 2));
    Screen::SetSize(1080, 1920); // a resized window changes the pixels, not the fractions
    ExpectNear(cam->ScreenToViewportPoint(Vec3(135, 720, 0)), Vec3(0.125f, 0.375f, 0));
}

TEST_F(CameraTest, PerspectiveProjectionIsLeftHandedWithYUp) {
    cam->transform().SetLocalPosition(Vec3(0, 0, -10));
    // Straight ahead lands in the middle at its distance; +x is right, +y is up.
    ExpectNear(cam->WorldToScreenPoint(Vec3(0, 0, 0)), Vec3(270, 480, 10));
    const Vec3 right = cam->WorldToViewportPoint(Vec3(1, 0, 0));
    const Vec3 up = cam->WorldToViewportPoint(Vec3(0, 1, 0));
    EXPECT_GT(right.x, 0.5f);
    EXPECT_NEAR(right.y, 0.5f, 1e-4f);
    EXPECT_GT(up.y, 0.5f);
    // The top edge of the view is tan(fov/2)·distance above the axis.
    const float halfHeight = std::tan(30.0f * Deg2Rad) * 10;
    // tan(30°)·10 ≈ 5.77, and the camera stands at z = -10, so depth 10 lands on world z = 0. The
    // sideways reach is that times the aspect, 5.77 · 540 / 960 ≈ 3.25.
    ExpectNear(cam->ViewportToWorldPoint(Vec3(0.5f, 1, 10)), Vec3(0, halfHeight, 0));
    ExpectNear(cam->ViewportToWorldPoint(Vec3(1, 0.5f, 10)), Vec3(halfHeight * 540 / 960, 0, 0));
}

TEST_F(CameraTest, ConversionsRoundTripThroughATurnedCamera) {
    cam->transform().SetLocalPosition(Vec3(3, 2, 1));
    cam->transform().SetLocalRotation(Euler(20, 90, 0)); // looks mostly along +x, tilted down
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        for (Vec3 p : {Vec3(10, 0, 1), Vec3(8, -2, 4), Vec3(12, 3, -2)}) {
            // The depth in s.z is what makes the way back possible: x and y alone fix only a ray.
            const Vec3 s = cam->WorldToScreenPoint(p);
            ExpectNear(cam->ScreenToWorldPoint(s), p);
            ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p);
        }
    }
    cam->orthographic = false;
    EXPECT_GT(cam->WorldToScreenPoint(Vec3(10, 2, 1)).z, 0) << "in front along the turned forward axis";
}

TEST_F(CameraTest, OrthographicViewSpansTheSizeAtEveryDepth) {
    cam->orthographic = true;
    cam->orthographicSize = 4;
    for (float z : {0.3f, 50.0f}) {
        // Half the height is the size itself, 4, and half the width 4 · 540 / 960 = 2.25, the same
        // at both depths because nothing narrows with distance.
        ExpectNear(cam->ScreenToWorldPoint(Vec3(540, 960, z)), Vec3(4.0f * 540 / 960, 4, z));
        ExpectNear(cam->ScreenToWorldPoint(Vec3(0, 0, z)), Vec3(-4.0f * 540 / 960, -4, z));
    }
}

TEST_F(CameraTest, MainIsTheNamedCameraElseTheFirstEnabledOne) {
    Camera* other = Make("Side Camera")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), other);
    // An inactive object rules its camera out just as disabling the component does, which leaves
    // none to choose.
    other->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    cam->SetEnabled(true);
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

TEST_F(CameraTest, CanSeeOnlyWhatIsInsideTheViewVolume) {
    cam->farClipPlane = 100;
    auto box = [](Vec3 c) { return Bounds{c, Vec3(1)}; };
    EXPECT_TRUE(cam->CanSee(box(Vec3(0, 0, 10))));
    EXPECT_FALSE(cam->CanSee(box(Vec3(0, 0, -10)))) << "behind";
    EXPECT_FALSE(cam->CanSee(box(Vec3(0, 0, 200)))) << "past the far plane";
    EXPECT_FALSE(cam->CanSee(box(Vec3(50, 0, 10)))) << "off to the side";
    // The box surrounds the camera, so part of it lies behind; partial overlap is enough to be
    // seen.
    EXPECT_TRUE(cam->CanSee(Bounds{Vec3(0, 0, 0), Vec3(1, 1, 1)})) << "straddles the near plane";
}

} // namespace
} // namespace sb
