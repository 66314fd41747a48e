/*
 * Follows a singleton component through creation on demand, scene loads, a duplicate and its own
 * destruction. The fixture registers one scene whose builder can add a competing instance, and the
 * tests judge the outcome by object counts and pointer identity. A frame must be stepped before a
 * destroyed object leaves the count.
 */
#include <gtest/gtest.h>

#include "game/util/PersistentSingleton.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

class Keeper : public PersistentSingleton<Keeper> {
    SB_CLASS(Keeper)
public:
    int value = 0;
    // Opens the inherited static reference to the fixture, which has to empty it between tests.
    static Ref<Keeper>& Registered() { return _instance; }
};

} // namespace

SB_REGISTER(Keeper, Component)
void Keeper::Bind(ClassBinder<Keeper>& b) { b.Field<&Keeper::value>("value"); }

namespace {

class PersistentSingletonTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The reference is static and outlasts the engine of the previous test, so it is cleared
        // before a new world is used.
        Keeper::Registered().Reset();
        scene = engine->scenes.AddScene("Scene", [this](World& w) {
            // The flag is read at each load, not when the scene is added, so a test can still set
            // it after SetUp.
            if (withKeeper) w.CreateGameObject("SceneKeeper")->AddComponent<Keeper>()->value = 2;
            return true;
        });
    }
    int scene = -1;
    bool withKeeper = false;
};

TEST_F(PersistentSingletonTest, InstanceMakesExactlyOneObjectThatOutlivesSceneLoads) {
    ASSERT_TRUE(engine->scenes.LoadSceneNow(world(), scene));
    const int before = world().ObjectCount();
    Keeper* k = Keeper::Instance();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(world().ObjectCount(), before + 1);
    EXPECT_EQ(Keeper::Instance(), k);
    EXPECT_EQ(world().ObjectCount(), before + 1);
    EXPECT_EQ(k->gameObject().name, "Keeper");

    ASSERT_TRUE(engine->scenes.LoadSceneNow(world(), scene));
    EXPECT_EQ(Keeper::Instance(), k);
    // The load drops everything else, leaving the singleton's object alone in the world.
    EXPECT_EQ(world().ObjectCount(), 1);
}

TEST_F(PersistentSingletonTest, ALaterInstanceDestroysItsWholeObject) {
    withKeeper = true;
    ASSERT_TRUE(engine->scenes.LoadSceneNow(world(), scene));
    Keeper* first = Keeper::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 2) << "the scene's own instance is found, none is made";
    EXPECT_EQ(world().ObjectCount(), 1);

    // The next load brings another one: it goes, with its object, at the end of the frame.
    ASSERT_TRUE(engine->scenes.LoadSceneNow(world(), scene));
    EXPECT_EQ(world().ObjectCount(), 2);
    Step();
    EXPECT_EQ(world().ObjectCount(), 1);
    EXPECT_EQ(Keeper::Instance(), first);
    // A search of the world confirms that the survivor is the older component and not the
    // newcomer.
    EXPECT_EQ(world().FindObjectOfType<Keeper>(), first);
}

TEST_F(PersistentSingletonTest, ADestroyedInstanceIsReplacedOnTheNextCall) {
    Keeper* first = Keeper::Instance();
    Destroy(&first->gameObject());
    Step();
    Keeper* second = Keeper::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(world().ObjectCount(), 1);
    EXPECT_EQ(Keeper::Instance(), second);
}

} // namespace
} // namespace sb::test
