// The shake runs on real time, shows one frame of offset at duration 0 and
// stops where it is once the carrier has no life left.
#include "engine/core/Time.h"
#include "game/projectile/Bullet.h"
#include "game/projectile/CameraShake.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

class CameraShakeTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* rig = Make("rig");
        GameObject* cam = Make("camera", &rig->transform());
        cam->transform().SetLocalPosition({0, 2, -5});
        bullet = Make("carrier")->AddComponent<Bullet>();
        shake = cam->AddComponent<CameraShake>();
        shake->bullet = bullet;
        StepSeconds(2.4f); // past the carrier's opening level ramps, which refill its lives
        errors.clear();    // the bare carrier reports its missing references
    }
    Vec3 Pos() const { return shake->transform().localPosition(); }
    Vec3 Rest() const { return {0, 2, -5}; }
    Bullet* bullet = nullptr;
    CameraShake* shake = nullptr;
};

TEST_F(CameraShakeTest, ZeroDurationShowsExactlyOneFrameOfOffset) {
    shake->Shake(0.0f, 1.0f);
    EXPECT_NE(Pos(), Rest());
    EXPECT_TRUE(shake->isShaking);
    Step(1);
    EXPECT_EQ(Pos(), Rest());
    EXPECT_FALSE(shake->isShaking);
}

TEST_F(CameraShakeTest, LastsItsDurationInRealTimeWhateverTheTimeScale) {
    Time::timeScale = 0.2f;
    shake->Shake(0.5f, 0.3f);
    StepSeconds(0.4f);
    EXPECT_TRUE(shake->isShaking);
    EXPECT_LE(glm::length(Pos() - Rest()), 0.3f + 1e-5f);
    StepSeconds(0.2f);
    EXPECT_FALSE(shake->isShaking);
    EXPECT_EQ(Pos(), Rest());
}

TEST_F(CameraShakeTest, NoLifeLeftStopsAtTheLastOffsetAndStaysShaking) {
    shake->Shake(1.0f, 0.5f);
    Step(3);
    bullet->projectileLife = 0;
    Step(1);
    Vec3 frozen = Pos();
    StepSeconds(2.0f);
    EXPECT_EQ(Pos(), frozen);
    EXPECT_TRUE(shake->isShaking);

    // A shake started with no life left ends in its first step: the camera does not move.
    shake->transform().SetLocalPosition(Rest());
    shake->Shake(1.0f, 0.5f);
    EXPECT_EQ(Pos(), Rest());
}

TEST_F(CameraShakeTest, UpdateValuesReadsFloatsAtOneAndTwoAndStartsNothing) {
    shake->UpdateValues(EventPayload{0, 0.75f, 2.0f});
    EXPECT_FLOAT_EQ(shake->duration, 0.75f);
    EXPECT_FLOAT_EQ(shake->intensity, 2.0f);
    EXPECT_FALSE(shake->isShaking);
    shake->UpdateValues(EventPayload{0, 1});
    EXPECT_FLOAT_EQ(shake->duration, 0.75f) << "a payload that does not fit changes nothing";
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(CameraShakeTest, ACameraWithoutParentNeverShakes) {
    shake->transform().SetParent(nullptr);
    Vec3 before = Pos();
    shake->Shake(1.0f, 1.0f);
    Step(5);
    EXPECT_EQ(Pos(), before);
    EXPECT_TRUE(shake->isShaking);
    EXPECT_EQ(CameraShake::Instance(), shake);
}

} // namespace
} // namespace sb::test
