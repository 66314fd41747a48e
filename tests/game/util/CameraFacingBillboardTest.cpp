/*
 * Steps a board through engine frames with a camera assigned, missing or destroyed and checks what
 * rotation it is left with. The camera hangs under a turning rig, so the expected axes come from
 * its world pose. The second test follows the error list kept by the fixture alongside the
 * rotation.
 */
#include <gtest/gtest.h>

#include "game/util/CameraFacingBillboard.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

class CameraFacingBillboardTest : public EngineFixture {
protected:
    static void ExpectNear(Vec3 a, Vec3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-5f);
        EXPECT_NEAR(a.y, b.y, 1e-5f);
        EXPECT_NEAR(a.z, b.z, 1e-5f);
    }
};

TEST_F(CameraFacingBillboardTest, TakesTheCamerasForwardAndUpEveryFrame) {
    GameObject* rig = Make("rig");
    rig->transform().SetEulerAngles(Vec3(0, 30, 0));
    GameObject* camera = Make("camera", &rig->transform());
    camera->transform().SetLocalEulerAngles(Vec3(25, 0, 10));
    GameObject* board = Make("board");
    // Far off the camera's axis: a board turned toward the camera's position, not matched to its
    // orientation, would fail the checks below.
    board->transform().SetPosition(Vec3(40, -3, 250));
    board->AddComponent<CameraFacingBillboard>()->m_Camera = &camera->transform();
    Step();
    ExpectNear(board->transform().forward(), camera->transform().forward());
    ExpectNear(board->transform().up(), camera->transform().up());
    rig->transform().SetEulerAngles(Vec3(0, -60, 0));
    Step();
    ExpectNear(board->transform().forward(), camera->transform().forward());
    ExpectNear(board->transform().up(), camera->transform().up());
}

TEST_F(CameraFacingBillboardTest, WithoutACameraItKeepsItsRotationAndSaysSoOncePerLoss) {
    GameObject* camera = Make("camera");
    GameObject* board = Make("board");
    board->transform().SetEulerAngles(Vec3(0, 45, 0));
    auto* billboard = board->AddComponent<CameraFacingBillboard>();
    const Quat before = board->transform().rotation();
    Step(3);
    // Three frames without a camera give one error, so the report is tied to the loss and not
    // repeated each frame.
    EXPECT_EQ(board->transform().rotation(), before);
    EXPECT_EQ(errors.size(), 1u);

    camera->transform().SetEulerAngles(Vec3(0, 0, 20));
    billboard->m_Camera = &camera->transform();
    Destroy(camera); // at the end of the frame: the billboard still faces it in this one
    Step();
    const Quat facing = board->transform().rotation();
    // A quaternion and its negation are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(glm::abs(glm::dot(facing, Euler(Vec3(0, 0, 20)))), 1.0f, 1e-6f);
    Step(3);
    EXPECT_EQ(board->transform().rotation(), facing);
    EXPECT_EQ(errors.size(), 2u) << "one line for each time it loses its camera";
}

} // namespace
} // namespace sb::test
