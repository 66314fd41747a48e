// Transforms, activation, deferred destruction, cloning and kept objects.
#include <glm/gtc/epsilon.hpp>

#include <algorithm>

#include "support/EngineFixture.h"

namespace sb::test {
namespace {

// Test component whose bound fields give cloning two kinds of handle and a plain value to copy.
// The counters and poses stay out of Bind and are filled by the hooks alone.
class Holder : public Component {
    SB_CLASS(Holder)
public:
    Ref<GameObject> other;
    Ref<Holder> peer;
    float value = 1;
    int awakes = 0, destroys = 0;
    // The world pose the creation and enable hooks saw.
    Vec3 awakePosition{0.0f}, enablePosition{0.0f};
    // The real part comes first, so this is the identity turn.
    Quat awakeRotation{1, 0, 0, 0};

protected:
    // Notes the pose at the moment the hook runs, so a test can tell a pose set before creation
    // from one set after it.
    void Awake() override {
        ++awakes;
        awakePosition = transform().position();
        awakeRotation = transform().rotation();
    }
    void OnEnable() override { enablePosition = transform().position(); }
    void OnDestroy() override { ++destroys; }
};
SB_REGISTER(Holder, Component)
void Holder::Bind(ClassBinder<Holder>& b) {
    b.Field<&Holder::other>("other").Field<&Holder::peer>("peer").Field<&Holder::value>("value");
}

// Compares component by component: one axis that is off by eps or more makes the answer false.
bool Near(Vec3 a, Vec3 b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

using SceneObjectTest = EngineFixture;

TEST_F(SceneObjectTest, SetParentKeepsWorldPoseOrLocalValues) {
    GameObject* parent = Make("parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalRotation(Euler(0, 90, 0));
    parent->transform().SetLocalScale(Vec3(2));
    GameObject* child = Make("child");
    child->transform().SetLocalPosition({0, 0, 5});

    // Keeping the world pose means new local values: the offset (-10,0,5) turned back by 90° and
    // halved gives local (-2.5,0,-5), and the local scale becomes 0.5.
    child->transform().SetParent(&parent->transform(), true);
    EXPECT_TRUE(Near(child->transform().position(), {0, 0, 5}));
    EXPECT_TRUE(Near(child->transform().lossyScale(), Vec3(1)));

    // Detaching without a second argument must keep the world pose, which makes the local position
    // (0,0,5) again. Had the local (-2.5,0,-5) stayed, the next attachment would end at (0,0,5)
    // and not at (20,0,0).
    child->transform().SetParent(nullptr);
    child->transform().SetParent(&parent->transform(), false);
    // Local (0,0,5) scaled by 2 and turned +90° about y lands on +x.
    EXPECT_TRUE(Near(child->transform().position(), {20, 0, 0}));
    EXPECT_TRUE(Near(child->transform().forward(), {1, 0, 0}));
}

// The one-walk pose agrees with the three separate ones down a chain of moved,
// turned and scaled parents.
TEST_F(SceneObjectTest, TheWorldPoseInOneWalkIsPositionRotationAndScale) {
    GameObject* root = Make("root");
    root->transform().SetLocalPosition({10, 1, -3});
    root->transform().SetLocalRotation(Euler(0, 90, 0));
    root->transform().SetLocalScale(Vec3(2));
    GameObject* mid = Make("mid", &root->transform());
    mid->transform().SetLocalPosition({0, 2, 5});
    mid->transform().SetLocalRotation(Euler(30, 0, 45));
    // This 0.5 cancels the root's 2, so the leaf's world scale comes out as its own (3,1,2).
    mid->transform().SetLocalScale(Vec3(0.5f));
    GameObject* leaf = Make("leaf", &mid->transform());
    leaf->transform().SetLocalPosition({1, -1, 2});
    leaf->transform().SetLocalRotation(Euler(0, -20, 0));
    leaf->transform().SetLocalScale({3, 1, 2}); // stretched last: nothing turns under it
    Vec3 position, scale;
    Quat rotation;
    leaf->transform().WorldPose(position, rotation, scale);
    EXPECT_TRUE(Near(position, leaf->transform().position()));
    EXPECT_TRUE(Near(scale, leaf->transform().lossyScale()));
    // The rotations are compared by what they do to a vector, because a quaternion and its
    // negative are the same turn with different components.
    EXPECT_TRUE(Near(rotation * Vec3(1, 2, 3), leaf->transform().rotation() * Vec3(1, 2, 3)));
}

// A cache that kept LatestStamp() sees every kind of change as a stamp above it, on
// the transform that changed (a new parent counts on the child that took it).
TEST_F(SceneObjectTest, EveryChangeOfLocalValuesOrParentGivesATransformANewerStamp) {
    GameObject* other = Make("other");
    other->transform().SetLocalPosition({1, 2, 3});
    struct Case {
        const char* change;
        void (*apply)(Transform& t, Transform& other);
        // False only where taking the parent is itself the change; the other cases begin as
        // children of the shared object.
        bool startsUnderOther = true;
    };
    const Case cases[] = {
        {"local position", [](Transform& t, Transform&) { t.SetLocalPosition({0, 1, 0}); }},
        {"local rotation", [](Transform& t, Transform&) { t.SetLocalRotation(Euler(0, 30, 0)); }},
        {"local scale", [](Transform& t, Transform&) { t.SetLocalScale(Vec3(2)); }},
        {"world pose written back unqueued", [](Transform& t, Transform&) { t.SetPoseUnqueued({4, 0, 0}, Quat(1, 0, 0, 0)); }},
        {"a parent keeping local values", [](Transform& t, Transform& o) { t.SetParent(&o, false); }, false},
        {"no parent keeping the world pose", [](Transform& t, Transform&) { t.SetParent(nullptr, true); }},
        {"fields written by reflection", [](Transform& t, Transform& o) { CopyFields(*Transform::StaticClass(), o, t); }},
    };
    for (const Case& c : cases) {
        Transform& t = Make(c.change, c.startsUnderOther ? &other->transform() : nullptr)->transform();
        // Read after the object is made and parented, so those stamps are already within the kept
        // value and only the change under test can rise above it.
        const uint64_t kept = Transform::LatestStamp();
        EXPECT_LE(t.changeStamp(), kept) << c.change;
        EXPECT_LE(other->transform().changeStamp(), kept) << c.change;
        c.apply(t, other->transform());
        EXPECT_GT(t.changeStamp(), kept) << c.change;
        // LatestStamp() is shared by the transforms, so equality also shows that nothing was
        // stamped after the changed one.
        EXPECT_EQ(Transform::LatestStamp(), t.changeStamp()) << c.change << ": the newest stamp of all";
    }
}

TEST_F(SceneObjectTest, DestroyedObjectLivesUntilTheEndOfTheFrame) {
    // Destroys its victim in a tick and looks at the handle straight afterwards, in the same call,
    // to show that Destroy only marks the object.
    struct Killer : Component {
        Ref<GameObject> victim;
        bool sawVictimAfterDestroy = false;
        void Update() override {
            if (!victim) return;
            Destroy(victim.Get());
            sawVictimAfterDestroy = static_cast<bool>(victim);
        }
    };
    GameObject* victim = Make("victim");
    Holder* h = victim->AddComponent<Holder>();
    // The handle is to the component, not the object: freeing the object has to clear handles to
    // what it carries as well.
    Ref<Holder> ref(h);
    auto* killer = Make("killer")->AddComponent<Killer>();
    killer->victim = victim;
    Step(1);
    EXPECT_TRUE(killer->sawVictimAfterDestroy);
    EXPECT_FALSE(ref) << "gone after the frame";
    EXPECT_EQ(world().Find("victim"), nullptr);
}

// Objects' memory is handed out again once they are freed: a handle to a destroyed
// object still reads null when a new object of the same kind sits where it was, and
// the new one's handles and fields are its own.
TEST_F(SceneObjectTest, AHandleToAFreedObjectStaysNullWhenANewOneTakesItsPlace) {
    std::vector<Ref<Holder>> dead;
    // Plain addresses kept only for comparing, since the handles read null once their components
    // are freed and can no longer say where those were.
    std::vector<const void*> deadAt;
    for (int i = 0; i < 20; ++i) {
        GameObject* o = Make("gone");
        Holder* h = o->AddComponent<Holder>();
        h->other = o;
        dead.emplace_back(h);
        deadAt.push_back(h);
        // Only marks the object, so the twenty stay alive together until the step below and no
        // address is handed out twice within this loop.
        Destroy(o);
    }
    Step(1);
    int reused = 0;
    for (int i = 0; i < 20; ++i) {
        GameObject* o = Make("new");
        Holder* h = o->AddComponent<Holder>();
        // Counts the new components that sit at an old address. The number is recorded and not
        // asserted, because reuse depends on the allocator.
        reused += std::find(deadAt.begin(), deadAt.end(), static_cast<const void*>(h)) != deadAt.end();
        EXPECT_EQ(h->other.Get(), nullptr) << "a new component starts from its defaults";
        EXPECT_EQ(Ref<Holder>(h).Get(), h);
    }
    // Checked while the new components are alive, the moment when a handle that went by address
    // alone would find one of them.
    for (const Ref<Holder>& r : dead) EXPECT_EQ(r.Get(), nullptr);
    RecordProperty("reused", reused); // the pools are off in sanitizer builds
}

// The count is static, not tied to one world, so the test compares with the value it found at the
// start instead of with zero.
TEST_F(SceneObjectTest, PendingDestroyCountHoldsEachMarkedObjectUntilItIsFreed) {
    // Physics trusts a zero here to mean nothing anywhere waits for destruction.
    const int before = World::PendingDestroyCount();
    GameObject* parent = Make("parent");
    GameObject* child = Make("child", &parent->transform());
    Make("unmarked child", &parent->transform());
    GameObject* later = Make("later");
    GameObject* kept = Make("kept");
    world().DontDestroyOnLoad(kept);
    Destroy(child);
    Destroy(child);  // asked twice, counted once
    Destroy(parent); // frees the child with it before the child's own turn
    Destroy(later->AddComponent<Holder>());
    Destroy(later, 0.05f);
    // The two are child and parent. The component's request adds nothing, and neither does the
    // object whose 0.05 seconds have not run out.
    EXPECT_EQ(World::PendingDestroyCount(), before + 2);
    Step();
    // The child goes with its parent although it had a request of its own; it must be taken off
    // the count once, or the total would end below the start.
    EXPECT_EQ(World::PendingDestroyCount(), before);
    // 0.1 seconds outlast the 0.05 second delay, so the object is both marked and freed within
    // this call.
    StepSeconds(0.1f);
    EXPECT_EQ(world().Find("later"), nullptr);
    EXPECT_EQ(World::PendingDestroyCount(), before);

    // A scene load frees the scene's marked objects and the queue's kept ones.
    GameObject* scene = Make("scene");
    Destroy(scene);
    Destroy(kept);
    world().UnloadScene();
    EXPECT_EQ(World::PendingDestroyCount(), before);
    // No frame follows this mark, so Clear() alone has to bring the count back.
    Destroy(Make("last"));
    world().Clear();
    EXPECT_EQ(World::PendingDestroyCount(), before);
}

TEST_F(SceneObjectTest, CloneRemapsInnerReferencesAndKeepsOuterOnes) {
    GameObject* outside = Make("outside");
    GameObject* tmpl = world().CreateTemplate("blade");
    GameObject* tip = world().CreateGameObject("tip", &tmpl->transform());
    Holder* root = tmpl->AddComponent<Holder>();
    Holder* inner = tip->AddComponent<Holder>();
    // These two handles, one to an object and one to a component, point inside the template's tree
    // and must lead to the clone's own parts. The handle to the outside object has no counterpart
    // in the clone and must stay as it is.
    root->other = tip;
    root->peer = inner;
    inner->other = outside;
    // Differs from the default of 1, so finding 7 in the clone proves that the value was copied.
    inner->value = 7;
    EXPECT_EQ(root->awakes, 0) << "templates never wake";

    GameObject* clone = world().Instantiate(*tmpl);
    Holder* cRoot = clone->GetComponent<Holder>();
    // Yields null when the child is missing, so the assertion below stops the test before anything
    // is read through it.
    GameObject* cTip = clone->transform().Find("tip") ? &clone->transform().Find("tip")->gameObject() : nullptr;
    ASSERT_NE(cTip, nullptr);
    EXPECT_EQ(cRoot->other.Get(), cTip);
    EXPECT_EQ(cRoot->peer.Get(), cTip->GetComponent<Holder>());
    EXPECT_EQ(cTip->GetComponent<Holder>()->other.Get(), outside);
    EXPECT_EQ(cTip->GetComponent<Holder>()->value, 7);
    EXPECT_EQ(cRoot->awakes, 1);
    EXPECT_EQ(cRoot->TemplateSource(), root);
}

TEST_F(SceneObjectTest, ACloneWithAPoseHasItBeforeItsHooksRun) {
    GameObject* tmpl = world().CreateTemplate("post");
    tmpl->transform().SetLocalPosition(Vec3(1, 2, 3));
    GameObject* tip = world().CreateGameObject("tip", &tmpl->transform());
    tip->transform().SetLocalPosition(Vec3(0, 1, 0));
    tmpl->AddComponent<Holder>();
    tip->AddComponent<Holder>();
    GameObject* parent = Make("parent");
    parent->transform().SetLocalPosition(Vec3(0, 0, 100));

    const Quat turn = Euler(0, 90, 0);
    // The pose given is a world pose and replaces the template's own (1,2,3). Under a parent at z
    // = 100 the clone's local z has to become -95 for its world z to be 5.
    GameObject* clone = world().Instantiate(*tmpl, Vec3(10, 0, 5), turn, &parent->transform());
    const Holder* root = clone->GetComponent<Holder>();
    const Holder* cTip = clone->transform().Find("tip")->gameObject().GetComponent<Holder>();
    EXPECT_TRUE(Near(root->awakePosition, Vec3(10, 0, 5)));
    EXPECT_TRUE(Near(root->enablePosition, Vec3(10, 0, 5)));
    // The absolute value accepts either sign of the quaternion, since both stand for the same
    // turn.
    EXPECT_NEAR(std::abs(glm::dot(root->awakeRotation, turn)), 1.0f, 1e-5f);
    // The tip's local offset (0,1,0) lies on the axis of the turn, so it is simply added to
    // (10,0,5).
    EXPECT_TRUE(Near(cTip->awakePosition, Vec3(10, 1, 5))) << "children follow the root's pose";
    EXPECT_TRUE(Near(clone->transform().position(), Vec3(10, 0, 5)));
}

TEST_F(SceneObjectTest, ActivationRunsHooksDownTheTreeAndDefersCreation) {
    GameObject* parent = Make("parent");
    parent->SetActive(false);
    GameObject* child = Make("child", &parent->transform());
    Holder* h = child->AddComponent<Holder>();
    EXPECT_EQ(h->awakes, 0) << "creation waits until the object is active";
    // The child was active in itself all along; switching the parent on is enough to run its
    // held-back creation hook, once.
    parent->SetActive(true);
    EXPECT_EQ(h->awakes, 1);
    EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(SceneObjectTest, KeptObjectsSurviveASceneLoad) {
    int loads = 0;
    engine->scenes.AddScene("s", [&](World& w) {
        ++loads;
        w.CreateGameObject("scene object");
        return true;
    });
    engine->scenes.LoadSceneNow(world(), 0);
    GameObject* kept = Make("kept");
    world().DontDestroyOnLoad(kept);
    // Handles taken before the reload tell the old scene object from the new one, which a search
    // by name cannot do.
    Ref<GameObject> keptRef(kept), sceneRef(world().Find("scene object"));
    engine->scenes.LoadScene(0);
    Step(1);
    // One load came from LoadSceneNow and one from LoadScene, which has been carried out by the
    // end of the frame.
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(sceneRef);
    EXPECT_NE(world().Find("scene object"), nullptr);
}

TEST_F(SceneObjectTest, FindObjectOfTypeSkipsTemplatesAndInactive) {
    world().CreateTemplate("t")->AddComponent<Holder>();
    GameObject* off = Make("off");
    off->AddComponent<Holder>();
    off->SetActive(false);
    // The only two Holders now sit on a template and on an inactive object, so the plain search
    // has nothing to return.
    EXPECT_EQ(FindObjectOfType<Holder>(), nullptr);
    EXPECT_NE(FindObjectOfType<Holder>(true), nullptr);
}

TEST_F(SceneObjectTest, DestroyingAComponentThatNeverStartedDoesNotHoldBackTheNextOnesStart) {
    struct Starter : Component {
        int starts = 0;
        void Start() override { ++starts; }
    };
    // Woken while disabled, so the first-run pass passes it by; then destroyed unstarted.
    GameObject* a = Make("a");
    auto* idle = a->AddComponent<Starter>();
    idle->SetEnabled(false);
    Step();
    world().Destroy(a);
    // Frees the object while its Start has still not run; nothing of it may linger among the
    // components waiting to start.
    Step();
    auto* fresh = Make("b")->AddComponent<Starter>();
    Step();
    EXPECT_EQ(fresh->starts, 1);
}

// The physics keeps copies of watched poses and drains this queue at each step: a
// change must be queued once, and a destroyed transform must not stay behind in it.
TEST_F(SceneObjectTest, AWatchedTransformIsQueuedOnceAndLeavesTheQueueWhenDestroyed) {
    // The queue is static, so it is emptied first to keep earlier moves out of the counts below.
    Transform::ClearMoved();
    GameObject* watched = Make("watched");
    GameObject* plain = Make("plain");
    watched->transform().Watch();
    auto queued = [](const GameObject* o) {
        const auto& q = Transform::MovedTransforms();
        // Counts the entries instead of looking for one, so a transform queued twice shows up as
        // 2.
        return std::count(q.begin(), q.end(), &o->transform());
    };
    plain->transform().SetLocalPosition({1, 0, 0});
    watched->transform().SetLocalPosition({1, 0, 0});
    watched->transform().SetLocalScale(Vec3(2));
    EXPECT_EQ(queued(watched), 1);
    EXPECT_EQ(queued(plain), 0) << "nobody keeps a copy of it";

    Transform::ClearMoved();
    // The pose changes at once but the queue stays empty, unlike with the ordinary setters; the
    // change still gets a new stamp, as the stamp test shows.
    watched->transform().SetPoseUnqueued({5, 0, 0}, Quat(1, 0, 0, 0));
    EXPECT_EQ(queued(watched), 0);
    EXPECT_EQ(watched->transform().position(), Vec3(5, 0, 0));
    watched->transform().SetParent(&plain->transform());
    EXPECT_EQ(queued(watched), 1) << "a new parent is a new pose";

    // The new parent has just put this transform in the queue, which holds plain pointers: an
    // entry left after the object is freed would dangle.
    Destroy(watched);
    Step(1); // no physics here to drain the queue
    EXPECT_TRUE(Transform::MovedTransforms().empty());
}

} // namespace
} // namespace sb::test
