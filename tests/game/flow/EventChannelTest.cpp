// Raising channels: order, arguments, re-entrancy, gone targets, template targets.
#include <nlohmann/json.hpp>

#include "game/flow/EventData.h"
#include "game/flow/GameEvent.h"
#include "game/flow/GameEventTrigger.h"
#include "game/flow/helpers/FlowTestTypes.h"
#include "support/EngineFixture.h"
#include "support/CaseName.h"

namespace sb::test {
namespace {

using Log = std::vector<std::string>;

// The channels here are plain objects rather than loaded assets. Tests bind them directly through
// SetResponse, or through a trigger on a cloned template where the creation hook matters.
class EventChannelTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterFlowTestTypes();
        CallLog().clear();
        // Error lines and the report identify a channel by its name, so the expected texts below
        // depend on these two.
        channel.name = "tap";
        other.name = "other";
    }
    // Each recorder sits on an object of its own, whose name prefixes its lines in the log.
    Recorder* MakeRecorder(const std::string& name) { return Make(name)->AddComponent<Recorder>(); }

    // GoogleTest builds a new fixture for every test, so both channels start unbound and with no
    // raises counted.
    GameEvent channel, other;
};

// The raiser's channel is left unset. The raise is then passed over without a log line, and the
// work after it still happens.
TEST_F(EventChannelTest, AnEmptyChannelFieldSkipsOnlyTheRaise) {
    auto* raiser = Make("Raiser")->AddComponent<Raiser>();
    raiser->DoWork();
    EXPECT_EQ(raiser->worked, 1);
    EXPECT_TRUE(infos.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(EventChannelTest, EntriesRunInListOrderWithWhatEachSays) {
    Recorder* a = MakeRecorder("A");
    Recorder* b = MakeRecorder("B");
    // Call makes an entry that passes no argument. Setting `argument` to Constant turns that
    // around, and `constantKind` then picks which of the value fields is handed over.
    CallbackEntry takeInt = Call(a, "TakeInt");
    takeInt.argument = CallbackArgument::Constant;
    takeInt.constantKind = ArgKind::Int;
    takeInt.intValue = -3;
    CallbackEntry takeFloat = Call(b, "TakeFloat");
    takeFloat.argument = CallbackArgument::Constant;
    takeFloat.constantKind = ArgKind::Float;
    takeFloat.floatValue = 1.5f;
    CallbackEntry takeBool = Call(a, "TakeBool");
    takeBool.argument = CallbackArgument::Constant;
    takeBool.constantKind = ArgKind::Bool;
    takeBool.boolValue = true;
    CallbackEntry takeText = Call(b, "TakeText");
    takeText.argument = CallbackArgument::Constant;
    takeText.constantKind = ArgKind::Text;
    takeText.textValue = "Level";
    CallbackEntry takeObject = Call(a, "TakeObject");
    takeObject.argument = CallbackArgument::Constant;
    takeObject.constantKind = ArgKind::ObjectRef;
    // The operation takes a Transform, and the recorder logs the name of its object, hence "B" in
    // the expected line.
    takeObject.objectValue = &b->transform();
    // The entries alternate between the two recorders, so a raise that grouped its calls by target
    // would show up as a different order.
    channel.SetResponse(List({Call(b, "Ping"), CallWithPayload(a, "TakePayload"), takeInt, takeFloat, takeBool, takeText, takeObject}));

    EventPayload data{int32_t(4), int32_t(2), true};
    Raise(&channel, data);
    EXPECT_EQ(CallLog(), (Log{"B.Ping()", "A.TakePayload(4, 2, true)", "A.TakeInt(-3)", "B.TakeFloat(1.5)", "A.TakeBool(true)",
                              "B.TakeText(Level)", "A.TakeObject(B)"}));
    // The pointer is compared while `data` is still in scope; it must not be followed after that.
    EXPECT_EQ(Recorder::lastPayload, &data); // the raised payload itself, not a copy
}

// A list copied over another (a clone over a recycled component) keeps the old entries'
// storage: it must hold the copied entries only, each calling what it names now, not what
// the entry in its place had looked up.
TEST_F(EventChannelTest, AListCopiedOverAnotherCallsOnlyTheCopiedEntries) {
    Recorder* a = MakeRecorder("A");
    Recorder* b = MakeRecorder("B");
    CallbackEntry takeText = Call(b, "TakeText");
    takeText.argument = CallbackArgument::Constant;
    takeText.constantKind = ArgKind::Text;
    // Text of this length needs storage outside the string object, so a copy that shared or
    // dropped that storage would show in the last comparison.
    takeText.textValue = "a text longer than a short string keeps in itself";
    EventCallback list = List({CallWithPayload(a, "TakePayload"), takeText, Call(b, "Ping")});
    // This first run makes every entry look up its operation, so the assignments below land on
    // entries that have already been used.
    list.Invoke(EventPayload{int32_t(1)});
    CallLog().clear();

    const EventCallback shorter = List({Call(b, "Ping"), Call(a, "Ping")});
    // Three entries become two. The old third entry, a Ping on B, must not run, and the first
    // place must change from A's TakePayload to B's Ping.
    list = shorter;
    list.Invoke(EventPayload::Empty());
    EXPECT_EQ(CallLog(), (Log{"B.Ping()", "A.Ping()"}));
    CallLog().clear();

    const EventCallback longer = List({CallWithPayload(b, "TakePayload"), takeText, Call(a, "Ping"), Call(b, "Ping")});
    // Now the list grows from two to four. The first place keeps its target B but changes its
    // operation from Ping to TakePayload, so a lookup remembered by target alone would call the
    // wrong one.
    list = longer;
    list.Invoke(EventPayload{int32_t(2)});
    EXPECT_EQ(CallLog(), (Log{"B.TakePayload(2)", "B.TakeText(a text longer than a short string keeps in itself)", "A.Ping()", "B.Ping()"}));
}

// The report's list of raised channels makes way for new ones by dropping freed ones
// (an earlier content load's): the live ones, raised before and after, are all still there.
TEST_F(EventChannelTest, TheReportKeepsTheLiveChannelsWhileFreedOnesComeAndGoByTheThousand) {
    Raise(&channel);
    for (int i = 0; i < 1500; ++i) {
        // Declared inside the loop, so each channel is destroyed at the end of its round, after
        // having been raised. No later step may read it.
        GameEvent gone;
        gone.name = "gone";
        Raise(&gone);
    }
    Raise(&other);
    Raise(&other);
    nlohmann::json section;
    // The report passes its section to the callback as JSON. The section's title is ignored, since
    // only the channels inside it matter here.
    GameEvent::WriteReport(world(), [&](const std::string&, nlohmann::json v) { section = std::move(v); });
    EXPECT_FALSE(section.contains("gone"));
    ASSERT_TRUE(section.contains("tap"));
    ASSERT_TRUE(section.contains("other"));
    // "tap" was raised once before the 1500 short-lived channels and "other" twice after them, so
    // both counts show that clearing out freed channels loses nothing.
    EXPECT_EQ(section["tap"]["raises"], 1);
    EXPECT_EQ(section["other"]["raises"], 2);
}

// Addresses are compared, not contents: a new empty payload made for the raise would fail this.
TEST_F(EventChannelTest, ARaiseWithoutDataPassesTheOneSharedEmptyPayload) {
    Recorder* a = MakeRecorder("A");
    channel.SetResponse(List({CallWithPayload(a, "TakePayload")}));
    Raise(&channel);
    EXPECT_EQ(Recorder::lastPayload, &EventPayload::Empty());
    EXPECT_EQ(EventPayload::Empty().Count(), 0u);
}

TEST_F(EventChannelTest, BindingTheSameChannelTwiceLeavesTheLaterList) {
    Recorder* a = MakeRecorder("A");
    Recorder* b = MakeRecorder("B");
    Recorder* c = MakeRecorder("C");
    // Two entries of one trigger, then a second trigger created later.
    GameObject* holder = world().CreateTemplate("Holder"); // built off-line, then cloned so Awake runs with the list set
    auto* t1 = holder->AddComponent<GameEventTrigger>();
    // Both entries name the same channel. They bind in list order, so the second replaces the
    // first and B alone is called.
    t1->events = {EventData{"one", &channel, List({Call(a, "Ping")})}, EventData{"two", &channel, List({Call(b, "Ping")})}};
    world().Instantiate(*holder);
    Raise(&channel);
    EXPECT_EQ(CallLog(), (Log{"B.Ping()"}));

    // Changing the template leaves the first clone as it was; the new list takes effect when the
    // next clone runs its creation hook. The first clone is still alive, yet its binding is
    // replaced.
    t1->events = {EventData{"three", &channel, List({Call(c, "Ping")})}};
    world().Instantiate(*holder);
    CallLog().clear();
    Raise(&channel);
    EXPECT_EQ(CallLog(), (Log{"C.Ping()"}));
}

TEST_F(EventChannelTest, AHandlerThatRaisesAnotherChannelSeesItCompleteFirst) {
    Recorder* a = MakeRecorder("A");
    Recorder* b = MakeRecorder("B");
    // The relay passes the payload it receives on to this channel, and logs one line before and
    // one after doing so.
    a->relay = &other;
    channel.SetResponse(List({Call(b, "Ping"), CallWithPayload(a, "Relay"), CallWithPayload(b, "TakePayload")}));
    other.SetResponse(List({CallWithPayload(b, "TakePayload"), Call(a, "Ping")}));
    Raise(&channel, EventPayload{int32_t(1)});
    // Both lines of "other" stand between "A.Relay>" and "A.Relay<", so the inner raise finishes
    // before the outer list goes on. The last TakePayload is the outer list's third entry.
    EXPECT_EQ(CallLog(), (Log{"B.Ping()", "A.Relay>", "B.TakePayload(1)", "A.Ping()", "A.Relay<", "B.TakePayload(1)"}));
}

TEST_F(EventChannelTest, AHandlerThatRebindsTheChannelDoesNotCutTheRunningRaise) {
    Recorder* a = MakeRecorder("A");
    Recorder* b = MakeRecorder("B");
    // Rebind runs this binding from inside the raise, replacing the very list that is being
    // walked.
    a->rebind = EventData{"rebind", &channel, List({Call(b, "Ping")})};
    channel.SetResponse(List({Call(a, "Rebind"), Call(a, "Ping")}));
    Raise(&channel); // the running raise keeps the list it started with
    Raise(&channel);
    // The first raise still reaches its old second entry, A's Ping. The second raise uses the new
    // list, so Rebind does not run again and B's Ping is the sole call.
    EXPECT_EQ(CallLog(), (Log{"A.Ping()", "B.Ping()"}));
}

// The list keeps its entry for the destroyed object. Such an entry is passed over without an
// error, and those after it still run.
TEST_F(EventChannelTest, ATargetDestroyedAfterBindingIsSkipped) {
    Recorder* a = MakeRecorder("A");
    Recorder* b = MakeRecorder("B");
    channel.SetResponse(List({Call(a, "Ping"), Call(b, "Ping")}));
    Destroy(&a->gameObject());
    Step(); // destruction happens at the end of the frame
    Raise(&channel);
    EXPECT_EQ(CallLog(), (Log{"B.Ping()"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(EventChannelTest, ATemplateTargetReachesEveryLiveClone) {
    GameObject* blade = world().CreateTemplate("Blade");
    auto* templateRecorder = blade->AddComponent<Recorder>();
    // The entry names the template's recorder. Which objects it reaches is settled at each raise,
    // so clones made after the binding are included.
    channel.SetResponse(List({Call(templateRecorder, "Ping")}));
    Raise(&channel);
    EXPECT_TRUE(CallLog().empty()); // no clones yet; the template itself never runs

    GameObject* one = world().Instantiate(*blade);
    GameObject* two = world().Instantiate(*blade);
    // A clone made from another clone still counts as one of the template's.
    GameObject* cloneOfClone = world().Instantiate(*two);
    one->name = "One";
    two->name = "Two";
    cloneOfClone->name = "Three";
    Raise(&channel);
    // Clones are called in the order they were created.
    EXPECT_EQ(CallLog(), (Log{"One.Ping()", "Two.Ping()", "Three.Ping()"}));

    CallLog().clear();
    Destroy(one);
    Step();
    GameObject* late = world().Instantiate(*blade);
    late->name = "Late";
    Raise(&channel);
    // The destroyed clone has dropped out, the others keep their order, and the new one comes
    // last.
    EXPECT_EQ(CallLog(), (Log{"Two.Ping()", "Three.Ping()", "Late.Ping()"}));
}

TEST_F(EventChannelTest, AnUnboundChannelRunsNothingQuietlyAndALateBindingSaysWhatItsHandlersMissed) {
    Recorder* a = MakeRecorder("A");
    GameEvent third, unwired;
    third.name = "third";
    unwired.name = "unwired";
    // Before any binding tap is raised twice, and the other three channels once each. None of this
    // is logged yet, because a channel may simply have no wiring.
    Raise(&channel);
    Raise(&channel);
    Raise(&other);
    Raise(&third);
    Raise(&unwired);
    EXPECT_TRUE(infos.empty()) << "a channel this scene does not wire is no fault: " << infos.front();
    EXPECT_TRUE(errors.empty()) << errors.front();

    channel.SetResponse(List({Call(a, "Ping")}));
    third.SetResponse(List({Call(a, "Ping")}));
    // The complaint comes at the moment of binding, once per channel, and its wording follows the
    // count: "2 times" and "those raises" against "1 time" and "that raise".
    EXPECT_EQ(errors, (Log{"GameEvent \"tap\" was raised 2 times before its binding; its handlers missed those raises",
                           "GameEvent \"third\" was raised 1 time before its binding; its handlers missed that raise"}));
    EXPECT_TRUE(CallLog().empty()) << "the missed raises are not replayed";
    // Said once: a later raise runs, a rebinding is quiet.
    errors.clear();
    Raise(&channel);
    channel.SetResponse(List({Call(a, "Ping")}));
    EXPECT_EQ(CallLog(), (Log{"A.Ping()"}));
    // An empty list is a binding too, and nothing it holds missed a raise.
    other.SetResponse(EventCallback{});
    // "other" was raised once before its empty binding and once after it. Neither counts as missed
    // when a list with an entry arrives later, and "unwired", which gets no binding at all, stays
    // silent.
    Raise(&other);
    other.SetResponse(List({Call(a, "Ping")}));
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(infos.empty()) << infos.front();
}

TEST_F(EventChannelTest, AWiringLoopStopsWithOneErrorLine) {
    Recorder* a = MakeRecorder("A");
    // The recorder relays into the channel it is itself bound to, so each raise starts another one
    // inside it.
    a->relay = &channel;
    channel.SetResponse(List({CallWithPayload(a, "Relay")}));
    Raise(&channel);
    size_t relays = std::count(CallLog().begin(), CallLog().end(), "A.Relay>");
    // Each level logs its relay line before raising again, so the number of lines equals the depth
    // reached. The raise beyond the limit is refused and runs no handler.
    EXPECT_EQ(relays, static_cast<size_t>(GameEvent::kMaxNesting));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"tap\" raised 32 deep"), std::string::npos);
    // The loop unwound: the next raise runs again from the top.
    CallLog().clear();
    // The looping entry is replaced first, or this raise would run into the limit again. That Ping
    // is called shows that the nesting count went back down.
    channel.SetResponse(List({Call(a, "Ping")}));
    Raise(&channel);
    EXPECT_EQ(CallLog(), (Log{"A.Ping()"}));
}

TEST_F(EventChannelTest, AnEntryWhoseOperationIsMissingLogsAndTheRestRun) {
    Recorder* a = MakeRecorder("A");
    // TakeInt exists but takes an integer, while this entry passes nothing. Lookup goes by name
    // and argument kind, so it fails just as the unknown name does, and the third entry still
    // runs.
    channel.SetResponse(List({Call(a, "Nope"), Call(a, "TakeInt"), Call(a, "Ping")}));
    Raise(&channel);
    EXPECT_EQ(CallLog(), (Log{"A.Ping()"}));
    EXPECT_EQ(errors, (Log{"Callback: \"Recorder\" has no operation \"Nope\" taking none",
                           "Callback: \"Recorder\" has no operation \"TakeInt\" taking none"}));
}

TEST_F(EventChannelTest, SetupWithoutAChannelLogsAndBindsNothing) {
    Recorder* a = MakeRecorder("A");
    GameObject* holder = world().CreateTemplate("Wiring");
    // The entry without a channel comes first, so the test also shows that its error does not keep
    // the next entry from binding.
    holder->AddComponent<GameEventTrigger>()->events = {EventData{"empty", nullptr, List({Call(a, "Ping")})},
                                                         EventData{"tap", &channel, List({Call(a, "Ping")})}};
    world().Instantiate(*holder);
    EXPECT_EQ(errors, (Log{"EventData \"empty\" has no channel; nothing bound"}));
    Raise(&channel);
    EXPECT_EQ(CallLog(), (Log{"A.Ping()"}));
}

// The layouts the channels carry, and what a reader gets from each.
struct PayloadRead {
    EventPayload payload;
    // Selects the reader to call, which need not match what the element really holds.
    char type; // 'i', 'b' or 'f'
    size_t index;
    std::optional<float> value; // as a float for all three types; nullopt: the read fails
    // The complete log line, compared for equality; left empty where the read succeeds.
    const char* error;
    // Prints the value or else the error, so that cases sharing a layout can still be told apart.
    friend void PrintTo(const PayloadRead& c, std::ostream* os) { *os << c.type << " at " << c.index << " of " << c.payload.Count() << " " << (c.value ? "reads " + std::to_string(*c.value) : std::string(c.error)); }
};

class PayloadReadTest : public EngineFixture, public ::testing::WithParamInterface<PayloadRead> {};

TEST_P(PayloadReadTest, ReadsTheElementOrLogsOneLine) {
    const PayloadRead& c = GetParam();
    // Stays empty unless a reader returns a value, so a failed read compares equal to an expected
    // nullopt. Booleans become 1 or 0 to share the one float field.
    std::optional<float> got;
    switch (c.type) {
    case 'i':
        if (auto v = c.payload.ReadInt(c.index, "Reader")) got = float(*v);
        break;
    case 'b':
        if (auto v = c.payload.ReadBool(c.index, "Reader")) got = *v ? 1.0f : 0.0f;
        break;
    default: got = c.payload.ReadFloat(c.index, "Reader"); break;
    }
    EXPECT_EQ(got, c.value);
    if (c.value) {
        EXPECT_TRUE(errors.empty());
    } else {
        // Checked fatally because the next line indexes the list; a failed read must log once and
        // no more.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.error);
    }
}

const EventPayload kLevelLoaded{int32_t(7), int32_t(3), false}; // level, objectives, bonus
const EventPayload kPauseToggled{true};
// The leading integer makes the layout mixed, so the floats begin at index 1.
const EventPayload kShake{int32_t(0), 0.5f, 2.0f};
// Longer than the payload keeps in itself: the values past those are read the same.
const EventPayload kLong{int32_t(1), int32_t(2), int32_t(3), true, 4.5f, int32_t(6)};

// Reads do not convert: the integer 3 cannot be read as a float. For kLong, index 5 is the last
// element and 6 the first one missing, and the error counts "1 element" but "0 elements" and "6
// elements".
INSTANTIATE_TEST_SUITE_P(
    Layouts, PayloadReadTest,
    ::testing::Values(PayloadRead{kLevelLoaded, 'i', 0, 7.0f, ""}, PayloadRead{kLevelLoaded, 'i', 1, 3.0f, ""},
                      PayloadRead{kLevelLoaded, 'b', 2, 0.0f, ""}, PayloadRead{kPauseToggled, 'b', 0, 1.0f, ""},
                      PayloadRead{kShake, 'f', 1, 0.5f, ""}, PayloadRead{kShake, 'f', 2, 2.0f, ""},
                      PayloadRead{kLevelLoaded, 'f', 1, std::nullopt, "Reader: payload element 1 holds an integer, not a float"},
                      PayloadRead{kPauseToggled, 'i', 0, std::nullopt, "Reader: payload element 0 holds a boolean, not an integer"},
                      PayloadRead{kShake, 'b', 2, std::nullopt, "Reader: payload element 2 holds a float, not a boolean"},
                      PayloadRead{kPauseToggled, 'f', 1, std::nullopt, "Reader: payload element 1 is missing (the payload has 1 element)"},
                      PayloadRead{EventPayload{}, 'i', 0, std::nullopt, "Reader: payload element 0 is missing (the payload has 0 elements)"},
                      PayloadRead{kLong, 'b', 3, 1.0f, ""}, PayloadRead{kLong, 'f', 4, 4.5f, ""}, PayloadRead{kLong, 'i', 5, 6.0f, ""},
                      PayloadRead{kLong, 'i', 4, std::nullopt, "Reader: payload element 4 holds a float, not an integer"},
                      PayloadRead{kLong, 'i', 6, std::nullopt, "Reader: payload element 6 is missing (the payload has 6 elements)"}),
    ::sb::test::NamedByPrint());

} // namespace
} // namespace sb::test
