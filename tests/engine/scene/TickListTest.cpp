// Tick passes visit only the components that override a hook and are active and
// enabled; what hooks change under a pass, and activity through the hierarchy.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/EngineFixture.h"

namespace sb::test {
namespace {

std::vector<std::string> journal;

class Ticker : public Component {
    SB_CLASS(Ticker)
public:
    std::function<void()> onUpdate;

protected:
    void Update() override {
        journal.push_back(gameObject().name + ".Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { journal.push_back(gameObject().name + ".LateUpdate"); }
};
SB_REGISTER(Ticker, Component)
void Ticker::Bind(ClassBinder<Ticker>&) {}

// Bound, with no per-frame hook of its own.
class Quiet : public Component {
    SB_CLASS(Quiet)
};
SB_REGISTER(Quiet, Component)
void Quiet::Bind(ClassBinder<Quiet>&) {}

// Not bound itself: its binding is Quiet's, which says nothing of this override.
class LoudQuiet : public Quiet {
protected:
    void Update() override { journal.push_back(gameObject().name + ".Update"); }
};

// Bound, inheriting its hook from a base that is not bound.
class TickingBase : public Component {
protected:
    void Update() override { journal.push_back(gameObject().name + ".Update"); }
};
class InheritsTick : public TickingBase {
    SB_CLASS(InheritsTick)
};
SB_REGISTER(InheritsTick, Component)
void InheritsTick::Bind(ClassBinder<InheritsTick>&) {}

class TickListTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        journal.clear();
    }
    Ticker* Add(const std::string& name, Transform* parent = nullptr) { return Make(name, parent)->AddComponent<Ticker>(); }
    std::vector<std::string> Updates() {
        std::vector<std::string> out;
        for (auto& line : std::exchange(journal, {}))
            if (line.ends_with(".Update")) out.push_back(line);
        return out;
    }
};

TEST_F(TickListTest, ChangesMadeByATickTakeEffectAsAWalkInAwakeOrderMeetsThem) {
    Ticker* early = Add("early"); // disabled below; enabled again by "c", which comes after it
    Ticker* a = Add("a");
    Ticker* b = Add("b");
    Ticker* c = Add("c");
    Ticker* d = Add("d");
    early->SetEnabled(false);
    d->SetEnabled(false);
    Step();
    EXPECT_EQ(Updates(), (std::vector<std::string>{"a.Update", "b.Update", "c.Update"}));

    // a turns b off, d on (d has not had its first run, which comes next frame) and itself
    // off; c brings back one that came before it, which waits for the next frame too.
    a->onUpdate = [&] {
        b->SetEnabled(false);
        d->SetEnabled(true);
        a->SetEnabled(false);
    };
    c->onUpdate = [&] { early->SetEnabled(true); };
    Step();
    EXPECT_EQ(Updates(), (std::vector<std::string>{"a.Update", "c.Update"}));
    c->onUpdate = nullptr;
    Step();
    EXPECT_EQ(Updates(), (std::vector<std::string>{"early.Update", "c.Update", "d.Update"}));

    // Destroying one that comes later stops its tick at the end of the frame, not before.
    early->onUpdate = [&] { Destroy(&d->gameObject()); };
    Step();
    EXPECT_EQ(Updates(), (std::vector<std::string>{"early.Update", "c.Update", "d.Update"}));
    early->onUpdate = nullptr;
    Step();
    EXPECT_EQ(Updates(), (std::vector<std::string>{"early.Update", "c.Update"}));
}

TEST_F(TickListTest, HierarchyActivityFollowsActivationAndParentChanges) {
    GameObject* root = Make("root");
    GameObject* shelf = Make("shelf");
    Ticker* leaf = Add("leaf", &root->transform());
    Ticker* deep = Add("deep", &leaf->transform());
    Step();
    EXPECT_EQ(Updates(), (std::vector<std::string>{"leaf.Update", "deep.Update"}));

    struct Case {
        const char* what;
        std::function<void()> act;
        bool leafActive, deepActive;
    };
    const Case cases[] = {
        {"root off", [&] { root->SetActive(false); }, false, false},
        {"leaf moved to an active parent", [&] { leaf->transform().SetParent(&shelf->transform()); }, true, true},
        {"shelf off", [&] { shelf->SetActive(false); }, false, false},
        {"deep moved out to the top", [&] { deep->transform().SetParent(nullptr); }, false, true},
        {"deep under the inactive root", [&] { deep->transform().SetParent(&root->transform()); }, false, false},
        {"root on again", [&] { root->SetActive(true); }, false, true},
        {"shelf on again", [&] { shelf->SetActive(true); }, true, true},
        {"leaf off by itself", [&] { leaf->gameObject().SetActive(false); }, false, true},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(leaf->gameObject().activeInHierarchy(), c.leafActive) << c.what;
        EXPECT_EQ(deep->gameObject().activeInHierarchy(), c.deepActive) << c.what;
        std::vector<std::string> expected;
        if (c.leafActive) expected.push_back("leaf.Update");
        if (c.deepActive) expected.push_back("deep.Update");
        Step();
        EXPECT_EQ(Updates(), expected) << c.what;
    }
}

TEST_F(TickListTest, OverridesAreFoundThroughUnboundSubclassesAndBases) {
    Make("quiet")->AddComponent<Quiet>();
    Make("loud")->AddComponent<LoudQuiet>();
    Make("inherits")->AddComponent<InheritsTick>();
    Step();
    EXPECT_EQ(Updates(), (std::vector<std::string>{"loud.Update", "inherits.Update"}));
}

TEST_F(TickListTest, CloneOfAnInactiveTemplateChildStaysOutOfTheTicks) {
    GameObject* tpl = world().CreateTemplate("tpl");
    GameObject* off = world().CreateGameObject("off", &tpl->transform());
    off->AddComponent<Ticker>();
    off->SetActive(false);
    world().CreateGameObject("on", &tpl->transform())->AddComponent<Ticker>();
    GameObject* clone = world().Instantiate(*tpl);
    EXPECT_TRUE(clone->activeInHierarchy());
    EXPECT_FALSE(clone->transform().Find("off")->gameObject().activeInHierarchy());
    Step();
    EXPECT_EQ(Updates(), (std::vector<std::string>{"on.Update"}));
    clone->transform().Find("off")->gameObject().SetActive(true);
    Step();
    // Its creation hook ran only now, so it comes after the one that woke with the clone.
    EXPECT_EQ(Updates(), (std::vector<std::string>{"on.Update", "off.Update"}));
}

} // namespace
} // namespace sb::test
