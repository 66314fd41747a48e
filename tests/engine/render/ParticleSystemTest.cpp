#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace sb {
namespace {

class ParticleSystemTest : public test::EngineFixture {
protected:
    ParticleSystem* MakeEmitter() {
        GameObject* o = Make("Emitter");
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->emissionRate = 20;
        ps->startLifetime = 0.5f;
        ps->startSpeed = 2;
        ps->shapeRadius = 0;
        ps->shapeAngle = 0;
        return ps;
    }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndParticlesDieAtTheirLifetime) {
    ParticleSystem* ps = MakeEmitter();
    Step(15, 0.02f); // 0.3 s at 20 per second
    EXPECT_EQ(ps->particleCount(), 6);
    Step(25, 0.02f); // steady state: the last 0.5 s worth
    EXPECT_NEAR(ps->particleCount(), 10, 1);
    ps->Stop();
    Step(25, 0.02f);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->maxParticles = 3;
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(ParticleSystemTest, NewSettingsApplyToParticlesEmittedFromThenOn) {
    ParticleSystem* ps = MakeEmitter();
    Step(5, 0.02f);
    const int before = ps->particleCount();
    ps->startLifetime = 1.8f;
    ps->startColor = Rgba{1, 0, 0, 1};
    Step(5, 0.02f);
    const auto& p = ps->Particles();
    EXPECT_FLOAT_EQ(p.front().lifetime, 0.5f);
    EXPECT_FLOAT_EQ(p.back().lifetime, 1.8f);
    EXPECT_EQ(p.back().color, (Rgba{1, 0, 0, 1}));
    EXPECT_GT(ps->particleCount(), before);
}

TEST_F(ParticleSystemTest, LocalParticlesMoveWithTheEmitterWorldOnesStayBehind) {
    ParticleSystem* local = MakeEmitter();
    ParticleSystem* world = MakeEmitter();
    world->simulationSpace = SimulationSpace::World;
    world->transform().SetLocalRotation(Euler(0, 90, 0));
    local->transform().SetLocalRotation(Euler(0, 90, 0)); // emit along +x
    Step(2, 0.05f);
    ASSERT_GT(local->particleCount(), 0);
    ASSERT_GT(world->particleCount(), 0);
    EXPECT_GT(local->WorldVelocity(local->Particles()[0]).x, 1.9f);
    EXPECT_GT(world->WorldVelocity(world->Particles()[0]).x, 1.9f);
    const Vec3 lp = local->WorldPosition(local->Particles()[0]);
    const Vec3 wp = world->WorldPosition(world->Particles()[0]);
    local->transform().SetLocalPosition(Vec3(0, 10, 0));
    world->transform().SetLocalPosition(Vec3(0, 10, 0));
    EXPECT_NEAR(local->WorldPosition(local->Particles()[0]).y, lp.y + 10, 1e-4f);
    EXPECT_NEAR(world->WorldPosition(world->Particles()[0]).y, wp.y, 1e-4f);
}

TEST_F(ParticleSystemTest, FrozenTimeFreezesTheParticles) {
    ParticleSystem* ps = MakeEmitter();
    Step(5, 0.02f);
    const int count = ps->particleCount();
    Time::timeScale = 0;
    Step(50, 0.02f);
    Time::timeScale = 1;
    EXPECT_EQ(ps->particleCount(), count);
}

} // namespace
} // namespace sb
