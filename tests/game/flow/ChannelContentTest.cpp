// Channel wiring authored in content: binding order at a scene load, reloads,
// the authored forms of callback entries and their errors.
#include "engine/content/ContentLibrary.h"
#include "engine/content/helpers/ContentTestSupport.h"
#include "game/flow/GameEvent.h"
#include "game/flow/GameEventTrigger.h"
#include "game/flow/helpers/FlowTestTypes.h"
#include "support/EngineFixture.h"
#include "support/CaseName.h"

namespace sb::test {
namespace {

using Log = std::vector<std::string>;

// A scene: "Early" raises tap in its creation hook, "Listener" records, and the
// trigger on "Wiring", listed last, binds tap with `response`.
std::string WiredScene(const std::string& response) {
    // The `response` text is spliced in as raw JSON, so it must be a complete array, brackets
    // included. "Wiring" stands at index 2 with the trigger as its component 0 and tap as event 0;
    // the error pointers expected in BadEntryTest spell out those positions, so moving an object
    // here breaks them.
    return R"({"kind": "scene", "objects": [
        {"name": "Early", "components": [{"type": "Raiser", "fields": {"channel": {"asset": "channels/Test.json#tap"}, "raiseOnAwake": true}}]},
        {"name": "Listener", "id": "listener", "components": [{"type": "Recorder", "id": "recorder",
            "fields": {"relay": {"asset": "channels/Test.json#other"}}}]},
        {"name": "Wiring", "components": [{"type": "GameEventTrigger", "fields": {"events": [
            {"name": "tap", "gameEvent": {"asset": "channels/Test.json#tap"}, "response": )" +
           response + R"(},
            {"name": "other", "gameEvent": {"asset": "channels/Test.json#other"},
             "response": [{"target": {"id": "recorder"}, "operation": "TakeText", "argument": {"text": "relayed"}}]}]}}]}]})";
}

// A test writes scenes/Main.json, then calls Open, then Load. Open creates the library that both
// the scene builder in Load and the lookup in Channel go through, so neither may run before it.
class ChannelContentTest : public EngineFixture {
protected:
    // The types are registered before a test opens any content, because the scenes name Raiser and
    // Recorder by type. The call log is emptied so that a test compares its own calls alone.
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterFlowTestTypes();
        CallLog().clear();
        // "tap" states an event type and "other" leaves its fields out altogether, so both forms
        // must load.
        content.Write("channels/Test.json", R"({"kind": "assets", "assets": [
            {"type": "GameEvent", "id": "tap", "fields": {"eventType": "InputControl"}},
            {"type": "GameEvent", "id": "other"}]})");
        // The component id inside the template is what lets a callback entry name a target by
        // template and id, with no clone in the scene.
        content.Write("templates/Blade.json",
                      R"({"kind": "template", "root": {"name": "Blade", "components": [{"type": "Recorder", "id": "bladeRecorder"}]}})");
    }
    // Errors found while opening go to a local list and fail right here. Errors found while
    // building a scene gather in `sceneErrors`, which the tests examine themselves.
    void Open() {
        library = std::make_unique<ContentLibrary>(&world());
        std::vector<ContentError> errs;
        ASSERT_TRUE(library->Open(content.Path(), errs)) << Describe(errs);
    }
    // A second call registers the scene again and loads the index just returned, which replaces
    // the objects of the first load. `sceneErrors` is not emptied in between.
    bool Load() {
        int index = engine->scenes.AddScene("Main", [this](World& w) { return library->BuildScene(w, "scenes/Main.json", sceneErrors); });
        return engine->scenes.LoadSceneNow(world(), index);
    }
    // The key is the file path, a hash sign and the asset id, the same form the scenes use in
    // their "asset" references.
    GameEvent* Channel(const char* id) { return library->Find<GameEvent>(std::string("channels/Test.json#") + id); }

    // Members are destroyed in reverse order, so the library goes before the content it was opened
    // on.
    ContentDir content;
    std::unique_ptr<ContentLibrary> library;
    std::vector<ContentError> sceneErrors;
};

// "Early" is listed first and raises tap from its creation hook, while the binding sits in the
// last object. The one Ping in the log can therefore only come from a trigger whose hook ran ahead
// of the list order.
TEST_F(ChannelContentTest, TriggersBindBeforeAnyOtherCreationHookOfTheScene) {
    content.Write("scenes/Main.json", WiredScene(R"([{"target": {"id": "recorder"}, "operation": "Ping"}])"));
    Open();
    ASSERT_TRUE(Load()) << Describe(sceneErrors);
    EXPECT_EQ(CallLog(), (Log{"Listener.Ping()"}));
    // The raiser's own work went on after the raise.
    EXPECT_EQ(world().Find("Early")->GetComponent<Raiser>()->worked, 1);
    EXPECT_TRUE(infos.empty()) << infos.front();
    EXPECT_EQ(Channel("tap")->eventType, GameEventType::InputControl);
}

// The ordering above holds only while no other type asks to go first.
TEST_F(ChannelContentTest, NoOtherTypeRunsItsCreationHookBeforeTheTriggers) {
    // The comparison is strict: a type with an order equal to the trigger's would no longer be
    // certain to come after it.
    for (const ClassInfo* cls : ClassDB::All()) {
        if (cls != GameEventTrigger::StaticClass()) {
            EXPECT_GT(cls->executionOrder, GameEventTrigger::kExecutionOrder) << cls->name;
        }
    }
}

TEST_F(ChannelContentTest, ASceneReloadRebindsTheSharedChannels) {
    content.Write("scenes/Main.json", WiredScene(R"([{"target": {"id": "recorder"}, "operation": "Ping"}])"));
    Open();
    ASSERT_TRUE(Load());
    GameEvent* tap = Channel("tap");
    // A Ref and not a raw pointer, because the reload destroys this recorder and the test then
    // asks whether it is gone.
    Ref<Recorder> firstListener = world().Find("Listener")->GetComponent<Recorder>();
    ASSERT_TRUE(Load());
    EXPECT_FALSE(firstListener);
    EXPECT_EQ(Channel("tap"), tap); // the same asset, bound again
    // Both loads made "Early" raise tap, so the log already holds their calls. Emptying it leaves
    // just the raise below.
    CallLog().clear();
    Raise(tap);
    // The old list's target went with the old scene; only a new binding reaches the new listener.
    EXPECT_EQ(CallLog(), (Log{"Listener.Ping()"}));
}

TEST_F(ChannelContentTest, EveryEntryFormLoadsAndRuns) {
    // Leaving "argument" out and writing "none" select the same operation, as the first Ping and
    // the template's Ping show. A target can be named by id, by object and component, by template
    // and id, or by asset.
    content.Write("scenes/Main.json", WiredScene(R"([
        {"target": {"id": "recorder"}, "operation": "Ping", "argument": "none"},
        {"target": {"object": "Listener", "component": "Recorder"}, "operation": "TakePayload", "argument": "payload"},
        {"target": {"id": "recorder"}, "operation": "TakeInt", "argument": {"int": -2}},
        {"target": {"id": "recorder"}, "operation": "TakeFloat", "argument": {"float": 0.25}},
        {"target": {"id": "recorder"}, "operation": "TakeBool", "argument": {"bool": true}},
        {"target": {"id": "recorder"}, "operation": "TakeObject", "argument": {"object": {"object": "Wiring"}}},
        {"target": {"id": "recorder"}, "operation": "TakeObject", "argument": {"object": null}},
        {"target": {"template": "templates/Blade.json", "id": "bladeRecorder"}, "operation": "Ping"},
        {"target": {"asset": "channels/Test.json#other"}, "operation": "Invoke", "argument": "payload"}])"));
    Open();
    ASSERT_TRUE(Load()) << Describe(sceneErrors);
    GameObject* blade = library->FindTemplate("templates/Blade.json");
    // The clones get different names because the log tells recorders apart by the name of their
    // object. They are created after the binding, and the template entry still reaches both.
    world().Instantiate(*blade)->name = "Blade 1";
    world().Instantiate(*blade)->name = "Blade 2";
    CallLog().clear();
    Raise(Channel("tap"), EventPayload{int32_t(5), 1.5f});
    // The constants arrive as authored whatever the payload holds: -2 and 0.25 beside the raised 5
    // and 1.5. The template entry yields one line for each of the two clones, and the last entry
    // invokes "other", whose own response logs the relayed text.
    EXPECT_EQ(CallLog(), (Log{"Listener.Ping()", "Listener.TakePayload(5, 1.5f)", "Listener.TakeInt(-2)", "Listener.TakeFloat(0.25)",
                              "Listener.TakeBool(true)", "Listener.TakeObject(Wiring)", "Listener.TakeObject(null)", "Blade 1.Ping()",
                              "Blade 2.Ping()", "Listener.TakeText(relayed)"}));
}

// The id "listener" belongs to the object and not to its recorder, so SetActive is looked up on
// the object itself.
TEST_F(ChannelContentTest, ASceneObjectIsATargetForItsOwnSetActive) {
    content.Write("scenes/Main.json", WiredScene(R"([{"target": {"id": "listener"}, "operation": "SetActive", "argument": {"bool": false}}])"));
    Open();
    ASSERT_TRUE(Load()) << Describe(sceneErrors); // "Early" raises tap while the scene loads
    // Find passes over inactive objects, so a null result here means that the object was switched
    // off.
    EXPECT_EQ(world().Find("Listener"), nullptr);
    EXPECT_EQ(world().Find("Early")->GetComponent<Raiser>()->worked, 1);
}

struct BadEntry {
    const char* entry;
    // Empty when the fault lies with the entry as a whole, such as a missing key that has no place
    // to point at.
    const char* pointer; // below the entry
    // A part of the expected message, searched for within it, so the rest of the wording may
    // change freely.
    const char* message;
    friend void PrintTo(const BadEntry& c, std::ostream* os) { *os << c.pointer << " " << c.message; }
};

// The fixture is not parameterised itself, so the parameter comes in through the second base.
class BadEntryTest : public ChannelContentTest, public ::testing::WithParamInterface<BadEntry> {};

TEST_P(BadEntryTest, IsNamedAndTheSceneDoesNotLoad) {
    content.Write("scenes/Main.json", WiredScene(std::string("[") + GetParam().entry + "]"));
    Open();
    EXPECT_FALSE(Load());
    // Object 2 is "Wiring", component 0 its trigger, event 0 the tap binding, and response 0 the
    // single entry wrapped in brackets above.
    const std::string pointer = std::string("/objects/2/components/0/fields/events/0/response/0") + GetParam().pointer;
    // Fatal on a wrong count, since the next checks index the first error. One fault must give one
    // error, with no follow-up errors.
    ASSERT_EQ(sceneErrors.size(), 1u) << Describe(sceneErrors);
    EXPECT_EQ(sceneErrors[0].pointer, pointer);
    EXPECT_NE(sceneErrors[0].message.find(GetParam().message), std::string::npos) << sceneErrors[0].message;
    // The objects listed before the faulty one must not stay behind in the world either.
    EXPECT_EQ(world().ObjectCount(), 0);
}

// The pointer shows which check fails. An operation is matched by name and argument kind together,
// so TakeInt without an argument or with a float is an error at "/operation". An argument of the
// wrong shape, such as a bare 3 or two constants at once, is reported at "/argument", and a wrong
// value such as 1.5 for an int at the constant itself.
INSTANTIATE_TEST_SUITE_P(
    Entries, BadEntryTest,
    ::testing::Values(
        BadEntry{R"({"operation": "Ping"})", "", "needs a \"target\""},
        BadEntry{R"({"target": {"id": "recorder"}})", "", "needs an \"operation\""},
        BadEntry{R"({"target": {"id": "recorder"}, "operation": "Ping", "when": 1})", "/when", "unknown key \"when\""},
        BadEntry{R"({"target": {"id": "listener"}, "operation": "Ping"})", "/target", "name one of its components with \"component\""},
        BadEntry{R"({"target": {"id": "recorder"}, "operation": "Pong"})", "/operation",
                 "Recorder has no operation \"Pong\" taking none (operations: Ping(none), TakePayload(payload), TakeInt(int)"},
        BadEntry{R"({"target": {"id": "recorder"}, "operation": "TakeInt"})", "/operation", "no operation \"TakeInt\" taking none"},
        BadEntry{R"({"target": {"id": "recorder"}, "operation": "TakeInt", "argument": {"float": 1}})", "/operation",
                 "taking float"},
        BadEntry{R"({"target": {"id": "recorder"}, "operation": "TakeInt", "argument": 3})", "/argument", "expected \"none\", \"payload\""},
        BadEntry{R"({"target": {"id": "recorder"}, "operation": "TakeInt", "argument": {"int": 1, "float": 2}})", "/argument",
                 "one constant"},
        BadEntry{R"({"target": {"id": "recorder"}, "operation": "TakeInt", "argument": {"int": 1.5}})", "/argument/int",
                 "expected a whole number"},
        BadEntry{R"({"target": {"id": "recorder"}, "operation": "TakeObject", "argument": {"object": {"asset": "channels/Test.json#tap"}}})",
                 "/argument/object", "the field takes a Transform, not a GameEvent"},
        BadEntry{R"({"target": {"asset": "channels/Test.json#nope"}, "operation": "Invoke", "argument": "payload"})", "/target/asset",
                 "has no asset \"nope\""}),
    ::sb::test::NamedByPrint());

} // namespace
} // namespace sb::test
