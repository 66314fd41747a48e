// Destroyed objects and components handed out again: a new identity, the class's
// defaults, the hooks of a new life, and the storage of the last one.
#include "engine/scene/ObjectRecycler.h"

#include <string>
#include <vector>

#include "support/EngineFixture.h"

namespace sb::test {
namespace {

// A bound list of long texts (storage worth keeping) beside state the code keeps for
// itself, which no field copy touches.
class Ledger : public Component {
    SB_CLASS(Ledger)
public:
    std::vector<std::string> entries;
    // Runtime state: what the hooks saw and what play wrote.
    std::vector<std::string> hooks;
    std::vector<int> seen;
    int total = 0;
    Ref<GameObject> lastSeen;

protected:
    void Awake() override { hooks.push_back("Awake"); }
    void OnEnable() override { hooks.push_back("OnEnable"); }
    void Start() override { hooks.push_back("Start"); }
};
SB_REGISTER(Ledger, Component)
void Ledger::Bind(ClassBinder<Ledger>& b) { b.Field<&Ledger::entries>("entries"); }

const std::string kLong = "an entry longer than any string's own small buffer";

class ObjectRecyclerTest : public EngineFixture {
protected:
    GameObject* Template() {
        GameObject* t = world().CreateTemplate("ledger");
        t->AddComponent<Ledger>()->entries = {kLong, kLong + " too"};
        return t;
    }
};

TEST_F(ObjectRecyclerTest, ARecycledComponentStartsFromItsClassDefaultsAndLivesItsHooksAgain) {
    GameObject* tmpl = Template();
    Ledger* first = world().Instantiate(*tmpl)->GetComponent<Ledger>();
    Step(1);
    EXPECT_EQ(first->hooks, (std::vector<std::string>{"Awake", "OnEnable", "Start"}));
    first->seen = {1, 2, 3};
    first->total = 42;
    first->lastSeen = tmpl;
    first->entries.push_back("added in play");
    const void* firstAt = first;
    const char* firstEntry = first->entries[0].data();
    Destroy(&first->gameObject());
    Step(1);

    Ledger* second = world().Instantiate(*tmpl)->GetComponent<Ledger>();
    if (ObjectRecycler::Enabled()) {
        ASSERT_EQ(static_cast<const void*>(second), firstAt) << "the destroyed one is handed out again";
        EXPECT_EQ(second->entries[0].data(), firstEntry) << "its list kept the texts' storage";
    }
    EXPECT_EQ(second->entries, tmpl->GetComponent<Ledger>()->entries) << "the template's fields, not the last life's";
    EXPECT_TRUE(second->seen.empty());
    EXPECT_EQ(second->total, 0);
    EXPECT_FALSE(second->lastSeen.IsSet());
    EXPECT_EQ(second->hooks, (std::vector<std::string>{"Awake", "OnEnable"}));
    EXPECT_EQ(second->TemplateSource(), tmpl->GetComponent<Ledger>());
    Step(1);
    EXPECT_EQ(second->hooks, (std::vector<std::string>{"Awake", "OnEnable", "Start"}));
}

TEST_F(ObjectRecyclerTest, AHandleToADestroyedObjectReadsAsDestroyedWhenItsMemoryLivesAgain) {
    GameObject* tmpl = Template();
    GameObject* gone = world().Instantiate(*tmpl);
    Ref<GameObject> object(gone);
    Ref<Ledger> ledger(gone->GetComponent<Ledger>());
    Ref<Transform> transform(&gone->transform());
    const uint64_t goneId = gone->InstanceId();
    Destroy(gone);
    Step(1);

    GameObject* again = world().Instantiate(*tmpl);
    if (ObjectRecycler::Enabled()) {
        ASSERT_EQ(again, gone);
    }
    for (const RefBase* r : {static_cast<const RefBase*>(&object), static_cast<const RefBase*>(&ledger),
                             static_cast<const RefBase*>(&transform)}) {
        EXPECT_TRUE(r->IsDangling());
        EXPECT_EQ(r->GetObject(), nullptr);
    }
    EXPECT_GT(again->InstanceId(), goneId) << "a new identity, as a new object has";
    EXPECT_GT(again->GetComponent<Ledger>()->InstanceId(), again->InstanceId());
    EXPECT_EQ(Ref<GameObject>(again).Get(), again);
    EXPECT_EQ(Ref<Ledger>(again->GetComponent<Ledger>()).Get(), again->GetComponent<Ledger>());
    EXPECT_EQ(&again->transform().gameObject(), again);
}

// A clone takes a kept object with room for its components and children (one that was a
// clone of the same template, most often) before a later-kept one without, so its lists
// are not grown again.
TEST_F(ObjectRecyclerTest, AKeptObjectWithRoomForAClonesListsIsHandedOutFirst) {
    // Objects other tests of the process left are taken first, so only these are kept.
    while (ObjectRecycler::KeptCount(*GameObject::StaticClass()) > 0) Make("taken");
    GameObject* tmpl = Template();
    Make("first", &tmpl->transform());
    Make("second", &tmpl->transform());
    GameObject* roomy = world().Instantiate(*tmpl);
    Step(1);
    Destroy(roomy);
    Step(1);
    GameObject* bare = Make("bare");
    Destroy(bare);
    Step(1);

    GameObject* clone = world().Instantiate(*tmpl);
    GameObject* plain = Make("plain");
    if (ObjectRecycler::Enabled()) {
        EXPECT_EQ(clone, roomy);
    }
    ASSERT_EQ(clone->transform().childCount(), 2);
    EXPECT_EQ(clone->transform().GetChild(0)->gameObject().name, "first");
    EXPECT_EQ(clone->GetComponent<Ledger>()->entries, tmpl->GetComponent<Ledger>()->entries);
    EXPECT_EQ(plain->Components().size(), 1u);
    EXPECT_EQ(plain->transform().childCount(), 0);
}

// Everything an object held in its last life: pose, parent, children, layer,
// activation, components, being a kept object.
TEST_F(ObjectRecyclerTest, AMadeObjectIsNewWhateverTheRecycledOneHeld) {
    GameObject* parent = Make("parent");
    GameObject* old = Make("old", &parent->transform());
    Make("child", &old->transform());
    old->transform().SetLocalPosition({1, 2, 3});
    old->transform().SetLocalRotation(Euler(0, 180, 0));
    old->transform().SetLocalScale(Vec3(4));
    old->transform().Watch();
    old->SetLayer(5);
    old->AddComponent(*Ledger::StaticClass());
    world().DontDestroyOnLoad(old);
    old->SetActive(false);
    Destroy(parent);
    Step(1);

    // As many made as were destroyed, so the recycled ones are among them.
    GameObject* made = nullptr;
    for (const char* name : {"made 1", "made 2", "made 3"}) {
        made = Make(name);
        SCOPED_TRACE(name);
        EXPECT_EQ(made->name, name);
        EXPECT_EQ(made->transform().localPosition(), Vec3(0.0f));
        EXPECT_EQ(made->transform().localRotation(), Quat(1, 0, 0, 0));
        EXPECT_EQ(made->transform().localScale(), Vec3(1.0f));
        EXPECT_EQ(made->transform().parent(), nullptr);
        EXPECT_EQ(made->transform().childCount(), 0);
        EXPECT_FALSE(made->transform().IsWatched());
        EXPECT_EQ(made->layer(), 0);
        EXPECT_TRUE(made->activeSelf());
        EXPECT_TRUE(made->activeInHierarchy());
        EXPECT_EQ(made->Components().size(), 1u);
        EXPECT_EQ(made->SceneHandle(), world().CurrentSceneHandle());
        EXPECT_FALSE(made->IsPendingDestroy());
    }

    // A component added by class (as content adds them) holds its class's field defaults.
    GameObject* t = Template();
    Ledger* authored = world().Instantiate(*t)->GetComponent<Ledger>();
    Destroy(&authored->gameObject());
    Step(1);
    auto* added = static_cast<Ledger*>(made->AddComponent(*Ledger::StaticClass()));
    EXPECT_TRUE(added->entries.empty());
    EXPECT_EQ(added->hooks, (std::vector<std::string>{"Awake", "OnEnable"}));
}

// A component copied from a live clone (no template's list was made for it) waits with the
// class's others and serves any taker: each gets its own fields, never the copy's.
TEST_F(ObjectRecyclerTest, AComponentCopiedFromAnythingButATemplateServesAnyTakerWithItsOwnFields) {
    GameObject* tmpl = Template();
    ObjectRecycler::PrepareFor(*tmpl);
    GameObject* clone = world().Instantiate(*tmpl);
    clone->GetComponent<Ledger>()->entries = {kLong + " of the clone"};
    GameObject* cloneOfClone = world().Instantiate(*clone);
    cloneOfClone->GetComponent<Ledger>()->entries.push_back("added in play");
    Step(1);
    Destroy(cloneOfClone);
    Step(1);

    auto* added = static_cast<Ledger*>(Make("added")->AddComponent(*Ledger::StaticClass()));
    EXPECT_TRUE(added->entries.empty());
    Destroy(&added->gameObject());
    Destroy(clone);
    Step(1);
    for (const char* taker : {"first", "second", "third"}) {
        SCOPED_TRACE(taker);
        EXPECT_EQ(world().Instantiate(*tmpl)->GetComponent<Ledger>()->entries, tmpl->GetComponent<Ledger>()->entries);
    }
}

// A caller that adds to a clone (a group's targets and volume) asks for the room when
// cloning: a kept object with it is handed out, and the clone is the original's all the same.
TEST_F(ObjectRecyclerTest, ACloneAskedWithRoomTakesAKeptObjectWithItAndIsTheOriginalsClone) {
    while (ObjectRecycler::KeptCount(*GameObject::StaticClass()) > 0) Make("taken");
    GameObject* tmpl = Template();
    Make("only child", &tmpl->transform());
    GameObject* roomy = Make("roomy");
    for (const char* name : {"a", "b", "c", "d"}) Make(name, &roomy->transform());
    roomy->AddComponent<Ledger>();
    roomy->AddComponent<Ledger>();
    Destroy(roomy);
    Step(1);
    // Kept later, with room for the original's lists alone.
    GameObject* fits = Make("fits");
    Make("child", &fits->transform());
    fits->AddComponent<Ledger>();
    Destroy(fits);
    Step(1);

    GameObject* clone = world().InstantiateWithRoom(*tmpl, 2, 3);
    if (ObjectRecycler::Enabled()) {
        EXPECT_EQ(clone, roomy);
    }
    EXPECT_EQ(clone->name, "ledger");
    ASSERT_EQ(clone->transform().childCount(), 1);
    EXPECT_EQ(clone->transform().GetChild(0)->gameObject().name, "only child");
    ASSERT_EQ(clone->Components().size(), 2u);
    EXPECT_EQ(clone->GetComponent<Ledger>()->entries, tmpl->GetComponent<Ledger>()->entries);
}

} // namespace
} // namespace sb::test
