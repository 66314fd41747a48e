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

// Births in the last `window` seconds: the particles younger than it.
int BornWithin(const ParticleSystem& ps, float window) {
    int n = 0;
    for (const auto& p : ps.Particles()) n += ps.Age(p) < window - 1e-4f;
    return n;
}

// The speed lines' two streams at the shipped settings (1.8 s lifetime): a full
// emitter replaces its oldest, so every tenth of a second gets its share of
// births and the live count holds, and the dense stream is the denser.
TEST_F(ParticleSystemTest, AFullEmitterThatReplacesItsOldestKeepsAnEvenStream) {
    struct Stream {
        float rate;
        int cap;
    };
    int steadyCount[2] = {};
    int i = 0;
    for (const Stream s : {Stream{500, 3000}, Stream{2000, 3000}}) {
        ParticleSystem* ps = MakeEmitter();
        ps->emissionRate = s.rate;
        ps->startLifetime = 1.8f;
        ps->maxParticles = s.cap;
        ps->replaceOldestWhenFull = true;
        Step(180); // 3 s at 60 frames a second: past the first lifetime
        for (int window = 0; window < 20; ++window) {
            Step(6);
            EXPECT_NEAR(BornWithin(*ps, 0.1f), s.rate * 0.1f, 1) << "rate " << s.rate << ", window " << window;
            // Within one frame's births: the dead leave before the frame's births come.
            EXPECT_NEAR(ps->particleCount(), std::min<float>(s.cap, s.rate * 1.8f), s.rate / 60 + 1) << "rate " << s.rate;
        }
        steadyCount[i++] = ps->particleCount();
        ps->gameObject().SetActive(false);
    }
    EXPECT_GT(steadyCount[1], 3 * steadyCount[0]);
}

TEST_F(ParticleSystemTest, ACappedStreamIsBornInWavesUnlessItReplacesItsOldest) {
    for (const bool replace : {false, true}) {
        ParticleSystem* ps = MakeEmitter();
        ps->emissionRate = 2000;
        ps->startLifetime = 1.8f;
        ps->maxParticles = 400;
        ps->replaceOldestWhenFull = replace;
        Step(120);
        int emptyWindows = 0;
        for (int window = 0; window < 20; ++window) {
            Step(6);
            emptyWindows += BornWithin(*ps, 0.1f) == 0;
            EXPECT_EQ(ps->particleCount() <= 400, true);
        }
        if (replace) EXPECT_EQ(emptyWindows, 0);
        else EXPECT_GT(emptyWindows, 10) << "skipped births leave gaps";
        ps->gameObject().SetActive(false);
    }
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

// Every live particle alive, the oldest first.
void ExpectOldestFirstAndAlive(const ParticleSystem& ps, const char* what) {
    float olderAge = 1e9f;
    int wrong = 0;
    for (const auto& p : ps.Particles()) {
        const float age = ps.Age(p);
        wrong += age >= p.lifetime || age > olderAge;
        olderAge = age;
    }
    EXPECT_EQ(wrong, 0) << what;
}

// The oldest leave from the front, the dead of a shorter lifetime from the middle,
// the storage is compacted and grows: through all of it the list stays whole.
TEST_F(ParticleSystemTest, LiveParticlesStayInBirthOrderThroughReplacedDeadAndGrowth) {
    ParticleSystem* ps = MakeEmitter();
    ps->emissionRate = 600;
    ps->startLifetime = 1;
    ps->gravityModifier = 1;
    ps->maxParticles = 300;
    ps->replaceOldestWhenFull = true;
    Step(180);
    EXPECT_EQ(ps->particleCount(), 300);
    ExpectOldestFirstAndAlive(*ps, "a full stream replacing its oldest");

    ps->replaceOldestWhenFull = false;
    ps->startLifetime = 0.1f; // the newest now die before the oldest
    Step(40); // the oldest of the full stream run out and make room
    ExpectOldestFirstAndAlive(*ps, "dead amid the living");
    ASSERT_GT(ps->particleCount(), 0);
    EXPECT_FLOAT_EQ(ps->Particles().front().lifetime, 1);
    EXPECT_FLOAT_EQ(ps->Particles().back().lifetime, 0.1f);

    ps->maxParticles = 5000; // more than the storage made at the start holds
    ps->emissionRate = 6000;
    ps->startLifetime = 2;
    ps->replaceOldestWhenFull = true;
    Step(90);
    EXPECT_EQ(ps->particleCount(), 5000);
    ExpectOldestFirstAndAlive(*ps, "after growing");
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->Particles().empty());
}

// A particle's flight is worked out from its birth, so it is where its straight line,
// bent by gravity, puts it at its age, whatever frames that age was stepped in.
TEST_F(ParticleSystemTest, AParticleIsWhereItsFlightPutsItWhateverTheFrameTimes) {
    struct Case {
        const char* name;
        float gravity;
        int frames;
        float dt;
    };
    for (const Case c : {Case{"straight, 60 fps", 0, 30, 1 / 60.0f}, Case{"straight, 20 fps", 0, 10, 0.05f},
                         Case{"falling, 60 fps", 1.5f, 30, 1 / 60.0f}, Case{"falling, 20 fps", 1.5f, 10, 0.05f}}) {
        ParticleSystem* ps = MakeEmitter();
        ps->Stop();
        ps->simulationSpace = SimulationSpace::World;
        ps->gravityModifier = c.gravity;
        ps->startLifetime = 2;
        ps->transform().SetLocalPosition(Vec3(1, 2, 3)); // emits along +z at 2 units a second
        ps->Emit(1);
        ps->transform().SetLocalPosition(Vec3(0, 0, 0)); // a world particle stays on its line
        Step(c.frames, c.dt);
        ASSERT_EQ(ps->particleCount(), 1) << c.name;
        const ParticleSystem::Particle& p = ps->Particles()[0];
        EXPECT_NEAR(ps->Age(p), 0.5f, 1e-5f) << c.name;
        const float fall = -9.81f * c.gravity;
        const Vec3 at = ps->WorldPosition(p);
        EXPECT_NEAR(at.x, 1, 1e-4f) << c.name;
        EXPECT_NEAR(at.y, 2 + 0.5f * fall * 0.25f, 1e-4f) << c.name;
        EXPECT_NEAR(at.z, 3 + 2 * 0.5f, 1e-4f) << c.name;
        EXPECT_NEAR(ps->WorldVelocity(p).y, fall * 0.5f, 1e-4f) << c.name;
        ps->gameObject().SetActive(false);
    }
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
