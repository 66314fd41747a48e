// Engines side by side: one made and gone while another lives (a run replayed in a
// world of its own before the game's starts) leaves the other one running as before.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Transform.h"

namespace sb {
namespace {

TEST(EngineTest, AnEngineMadeAndGoneWhileAnotherLivesHandsEverythingBackToIt) {
    PhysicsWorld physics;
    Engine game;
    game.physics = &physics;
    {
        PhysicsWorld throwawayPhysics;
        Engine throwaway;
        throwaway.physics = &throwawayPhysics;
        EXPECT_EQ(Engine::Current(), &throwaway);
        throwaway.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(Engine::Current(), &game);
    EXPECT_EQ(&World::Current(), &game.world);
    EXPECT_EQ(&RoutineScheduler::Current(), &game.world.Routines());
    EXPECT_EQ(&TweenSystem::Current(), &game.tweens);
    EXPECT_EQ(Audio::Current(), &game.audio);
    EXPECT_EQ(PhysicsWorld::Current(), &physics);
    // A body made from now on enters the game's physics world, which steps it: it falls.
    GameObject* ball = game.world.CreateGameObject("Ball");
    ball->transform().SetPosition(Vec3(0, 10, 0));
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    for (int i = 0; i < 30; ++i) game.Frame(1.0f / 60.0f);
    EXPECT_LT(ball->transform().position().y, 9.5f);
}

TEST(EngineTest, EnginesGoneInAnyOrderLeaveNoneCurrentThatIsGone) {
    auto older = std::make_unique<Engine>();
    auto newer = std::make_unique<Engine>();
    older.reset();
    EXPECT_EQ(Engine::Current(), newer.get());
    EXPECT_EQ(&World::Current(), &newer->world);
    newer.reset();
    EXPECT_EQ(Engine::Current(), nullptr);
    EXPECT_EQ(Audio::Current(), nullptr);
    EXPECT_FALSE(World::HasCurrent());
}

} // namespace
} // namespace sb
