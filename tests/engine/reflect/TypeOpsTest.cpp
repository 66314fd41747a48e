// Reading authored JSON into bound fields and writing it back.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "engine/reflect/ClassDB.h"
#include "engine/reflect/helpers/ProbeTypes.h"
#include "engine/scene/GameObject.h"
#include "support/EngineFixture.h"
#include "support/CaseName.h"

namespace sb::test {
namespace {

using nlohmann::json;

// Numbers compared with a tolerance, so Euler round trips of rotations compare equal.
bool SameJson(const json& a, const json& b) {
    // Comes before the type check because the parser stores 3 and 3.0 as different number types,
    // yet they must match here.
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) < 1e-4;
    // With equal sizes, finding each key of a in b is enough: b has no room for an extra key.
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !SameJson(it.value(), b[it.key()])) return false;
        return true;
    }
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameJson(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

// Reads the fields into o and hands back the errors gathered on the way, so one call can report
// several. The name given to the reader is the file name expected in each error.
std::vector<ContentError> Read(Object& o, const json& fields) {
    std::vector<ContentError> errors;
    JsonReader reader("test.json", errors);
    ReadFields(*o.GetClass(), o, fields, reader);
    return errors;
}

class TypeOpsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterProbeTypes(); }
};

// Every registered type, engine and game alike: its code defaults are valid
// content (inside their ranges, enum values named) and survive a write and read.
// Only the fields bound Required have no default that content could keep.
TEST_F(TypeOpsTest, EveryBoundTypesDefaultsRoundTrip) {
    int checked = 0;
    for (const ClassInfo* cls : ClassDB::All()) {
        // A type without a create function cannot be instantiated, so it has no defaults to write.
        if (!cls->create) continue;
        // One object is written and the other reads the result. Comparing their JSON forms
        // afterwards avoids needing an equality operator on each type.
        std::unique_ptr<Object> a = cls->create();
        std::unique_ptr<Object> b = cls->create();
        json written = WriteFields(*cls, *a, {});
        std::vector<ContentError> errors;
        JsonReader reader("defaults.json", errors);
        ReadFields(*cls, *b, written, reader);
        // Drops only errors that point at a required field itself. "/prefab" becomes "prefab" and
        // is looked up in the class; a nested pointer such as "/path/0/wait" becomes
        // "path/0/wait", which names no top-level field, so its error stays.
        std::erase_if(errors, [&](const ContentError& e) {
            const FieldInfo* f = cls->FindField(e.pointer.substr(1));
            return f && f->required;
        });
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(errors.empty()) << cls->name << ": " << errors.front().ToString();
        EXPECT_TRUE(SameJson(written, WriteFields(*cls, *b, {}))) << cls->name << ": " << written.dump();
        ++checked;
    }
    // Guards against an empty registry, with which the loop would pass without checking anything.
    EXPECT_GE(checked, 5);
}

TEST_F(TypeOpsTest, EveryValueFormReadsIntoItsField) {
    Probe p;
    // Several values sit on the ends of their ranges to show that both ends are allowed: count 10
    // of 0..10, speed 0 of 0..100, numbers 0 and 9, wait 5 of 0..5. The mask is the largest
    // unsigned 32-bit value, which a signed integer could not hold.
    auto errors = Read(p, json::parse(R"({
        "flag": true, "count": 10, "mask": 4294967295, "speed": 0, "precise": 0.125, "label": "hi",
        "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "rot": [0, 90, 0], "tint": [1, 0.5, 0, 1],
        "curve": {"keys": [{"time": 0, "value": 1}, {"time": 2, "value": 3, "inTangent": "Infinity", "outTangent": -1}],
                  "postWrap": "PingPong"},
        "mood": "Angry", "numbers": [0, 9], "path": [{"position": [0, 0, 5], "wait": 5}, {}]})"));
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, 10);
    EXPECT_EQ(p.mask, 4294967295u);
    EXPECT_EQ(p.speed, 0.0f);
    EXPECT_EQ(p.precise, 0.125);
    EXPECT_EQ(p.label, "hi");
    EXPECT_EQ(p.v2, Vec2(1, 2));
    EXPECT_EQ(p.v3, Vec3(1, 2, 3));
    EXPECT_EQ(p.v4, Vec4(1, 2, 3, 4));
    // For unit quaternions a dot product of 1 means the same rotation, which allows for rounding
    // in the conversion from degrees.
    EXPECT_NEAR(glm::dot(p.rot, Euler(0, 90, 0)), 1.0f, 1e-6f);
    EXPECT_EQ(p.tint, (Rgba{1, 0.5f, 0, 1}));
    ASSERT_EQ(p.curve.keys.size(), 2u);
    // JSON has no number for infinity, so a stepped tangent is authored as the string "Infinity"
    // and becomes a float infinity here.
    EXPECT_EQ(p.curve.keys[1], (Keyframe{2, 3, std::numeric_limits<float>::infinity(), -1}));
    EXPECT_EQ(p.curve.postWrap, Curve::WrapMode::PingPong);
    // Absent from the JSON, so it keeps its default while its sibling changes.
    EXPECT_EQ(p.curve.preWrap, Curve::WrapMode::Clamp);
    EXPECT_EQ(p.mood, Mood::Angry);
    EXPECT_EQ(p.numbers, (std::vector<int>{0, 9}));
    ASSERT_EQ(p.path.size(), 2u);
    EXPECT_EQ(p.path[0].position, Vec3(0, 0, 5));
    EXPECT_EQ(p.path[1].wait, 0.0f); // a record left empty keeps its defaults
    // What was written reads back to the same values.
    Probe q;
    // The second probe starts from defaults, so each value that differs from them must have
    // travelled through the written JSON.
    json written = WriteFields(*Probe::StaticClass(), p, {});
    ASSERT_TRUE(Read(q, written).empty());
    EXPECT_TRUE(SameJson(written, WriteFields(*Probe::StaticClass(), q, {})));
    EXPECT_EQ(written["curve"]["keys"][1]["inTangent"], "Infinity");
    EXPECT_EQ(written["mood"], "Angry");
}

// One rejected input: the fields as JSON text, the exact pointer the error must carry and a part
// of its message. Matching only a part leaves the rest of the wording free to change.
struct BadValue {
    const char* fields;
    const char* pointer;
    const char* message;
    // gtest finds this through the argument's type and prints the JSON text instead of the raw
    // bytes of the struct.
    friend void PrintTo(const BadValue& c, std::ostream* os) { *os << c.fields; }
};

// Deriving from the fixture registers the probe types before each case.
class BadValueTest : public TypeOpsTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(BadValueTest, IsReportedAtItsPointer) {
    const BadValue& c = GetParam();
    Probe p;
    auto errors = Read(p, json::parse(c.fields));
    // Exactly one error: a bad value must not set off further complaints. The assertion also
    // protects the indexing below.
    ASSERT_EQ(errors.size(), 1u) << c.fields;
    EXPECT_EQ(errors[0].file, "test.json");
    EXPECT_EQ(errors[0].pointer, c.pointer);
    EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
}

// Whether a number fits its type is judged before its range, so 3000000000 is reported as too big
// for 32 bits and not as outside [0, 10]. The parser holds 1e23, -1e10 and 18446744073709551616
// (2^64) as floating point, yet they must fail for size, not for being fractional. Pointers lead
// to the innermost culprit, such as element 1 of a list. A key is judged by the record it stands
// in: "speed" is a field of Probe but unknown inside a path entry. Equal curve times are refused,
// so times must strictly increase.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadValueTest,
    ::testing::Values(BadValue{R"({"count": 2.5})", "/count", "expected a whole number, got a number"},
                      BadValue{R"({"count": 11})", "/count", "value 11 is outside the range [0, 10]"},
                      BadValue{R"({"count": -1})", "/count", "outside the range"},
                      BadValue{R"({"count": 3000000000})", "/count", "does not fit a 32-bit integer"},
                      BadValue{R"({"count": 1e23})", "/count", "does not fit a 32-bit integer"},
                      BadValue{R"({"count": -1e10})", "/count", "does not fit a 32-bit integer"},
                      BadValue{R"({"mask": 18446744073709551616})", "/mask", "does not fit an unsigned 32-bit integer"},
                      BadValue{R"({"mask": -1})", "/mask", "does not fit an unsigned 32-bit integer"},
                      BadValue{R"({"speed": "fast"})", "/speed", "expected a number, got a string"},
                      BadValue{R"({"speed": 100.5})", "/speed", "outside the range [0, 100]"},
                      BadValue{R"({"speed": 1e300})", "/speed", "does not fit a 32-bit float"},
                      BadValue{R"({"flag": 1})", "/flag", "expected true or false"},
                      BadValue{R"({"label": null})", "/label", "expected a string, got null"},
                      BadValue{R"({"numbers": [1, 20]})", "/numbers/1", "outside the range [0, 9]"},
                      BadValue{R"({"numbers": 3})", "/numbers", "expected an array"},
                      BadValue{R"({"v3": [1, 2]})", "/v3", "expected [x, y, z], got an array of 2"},
                      BadValue{R"({"v3": [1, "a", 3]})", "/v3/1", "expected a number"},
                      BadValue{R"({"rot": [0, 0, 0, 1]})", "/rot", "Euler angles"},
                      BadValue{R"({"tint": [1, 0, 2, 1]})", "/tint/2", "outside 0..1"},
                      BadValue{R"({"mood": "Happy"})", "/mood", "unknown Mood \"Happy\" (values: Calm, Angry)"},
                      BadValue{R"({"mood": 3})", "/mood", "expected a Mood name"},
                      BadValue{R"({"curve": [0, 1]})", "/curve", "expected a curve object"},
                      BadValue{R"({"curve": {"keys": [{"time": 1, "value": 0}, {"time": 1, "value": 1}]}})",
                               "/curve/keys/1/time", "key times must increase"},
                      BadValue{R"({"curve": {"keys": [{"value": 0}]}})", "/curve/keys/0", "needs \"time\""},
                      BadValue{R"({"curve": {"keys": [{"time": 0, "value": 0, "inTangent": "steep"}]}})",
                               "/curve/keys/0/inTangent", "\"Infinity\""},
                      BadValue{R"({"curve": {"postWrap": "Bounce"}})", "/curve/postWrap", "unknown WrapMode"},
                      BadValue{R"({"curve": {"keys": [], "loop": true}})", "/curve/loop", "unknown key \"loop\""},
                      BadValue{R"({"path": [{}, {"wait": 6}]})", "/path/1/wait", "outside the range [0, 5]"},
                      BadValue{R"({"path": [{"speed": 1}]})", "/path/0/speed", "unknown field \"speed\""},
                      BadValue{R"({"hidden": 1})", "/hidden", "unknown field \"hidden\" of Probe"},
                      BadValue{R"({"other": {"object": "A"}})", "/other", "cannot be resolved here"}), ::sb::test::NamedByPrint());

TEST_F(TypeOpsTest, EveryBadFieldOfAnObjectIsReported) {
    Probe p;
    auto errors = Read(p, json::parse(R"({"count": "x", "speed": -1, "nope": 0})"));
    ASSERT_EQ(errors.size(), 3u);
    // The parser keeps object keys sorted, so errors come in the order count, nope, speed,
    // although the text has speed before nope.
    EXPECT_EQ(errors[0].pointer, "/count");
    EXPECT_EQ(errors[1].pointer, "/nope");
    EXPECT_EQ(errors[2].pointer, "/speed");
}

// Pointer tokens are escaped as JSON pointers want.
TEST_F(TypeOpsTest, PointersEscapeSlashAndTilde) {
    Probe p;
    auto errors = Read(p, json::parse(R"({"a/b~c": 0})"));
    ASSERT_EQ(errors.size(), 1u);
    // The slash turns into ~1 and the tilde into ~0. The tilde has to be escaped first, or the ~
    // of a fresh ~1 would be escaped again, giving ~01.
    EXPECT_EQ(errors[0].pointer, "/a~1b~0c");
}

class CloneTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterProbeTypes();
    }
};

// Cloning works from the same field list: values copied, references inside the
// tree pointed at the copies, references outside left alone.
TEST_F(CloneTest, InstantiateCopiesBoundFieldsAndRemapsInnerReferences) {
    GameObject* outside = Make("Outside");
    GameObject* original = world().CreateTemplate("Blade");
    GameObject* child = world().CreateGameObject("Tip", &original->transform());
    auto* probe = original->AddComponent<Probe>();
    probe->count = 9;
    // Three references cover the cases: a direct one to the child inside the tree, one to a
    // transform outside it, and below one to the child buried in a record within a list.
    probe->other = child;
    probe->pivot = &outside->transform();
    probe->path = {Waypoint{Vec3(1), 2, child}};
    probe->hidden = 1;
    probe->secret = 5;
    GameObject* clone = world().Instantiate(*original);
    auto* copy = clone->GetComponent<Probe>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->count, 9);
    // The reference must lead to the clone's own child; still pointing at the original's would tie
    // the two trees together.
    EXPECT_EQ(copy->other.Get(), &clone->transform().GetChild(0)->gameObject());
    // Remapping has to descend into list records too, and both references to one child must end at
    // the same copy.
    EXPECT_EQ(copy->path[0].marker.Get(), copy->other.Get());
    EXPECT_EQ(copy->pivot.Get(), &outside->transform());
    EXPECT_EQ(copy->secret, 5); // private authored fields clone too
    // The original held 1, but an unbound field is unknown to cloning, so the clone shows the
    // initial 7.
    EXPECT_EQ(copy->hidden, 7);
}

// A list field copied over one of another length holds exactly the copied values, and
// the elements a shorter copy let go give their storage to the next list that grows.
TEST(ListFieldCopy, HoldsTheCopiedValuesWhateverTheLengthsAndKeepsTheLostElementsStorage) {
    // Strings this long live on the heap in the common implementations, so their data() address
    // identifies a block that can be followed from list to list.
    const std::string long1(40, 'a'), long2(50, 'b'), long3(60, 'c');
    const struct {
        std::vector<std::string> from, over;
    } cases[] = {
        {{long1}, {long2, long3, long1}}, // shrinks
        {{long1, long2, long3}, {long3}}, // grows
        {{}, {long1, long2}},             // empties
        {{long2, long1}, {}},             // fills an empty one
        {{long3, long1}, {long1, long2}}, // same length
    };
    const TypeOps* ops = OpsOf<std::vector<std::string>>();
    for (const auto& c : cases) {
        std::vector<std::string> field = c.over;
        // The destination comes first and the source second. The field starts out filled, so
        // leftovers from its old contents would fail the comparison.
        ops->copy(&field, &c.from);
        EXPECT_EQ(field, c.from);
    }

    // An element type of this test's own, so no other list's spares come between.
    struct Note {
        std::string text;
        bool operator==(const Note&) const = default;
    };
    std::vector<Note> shrunk{{long1}, {long2}};
    // Kept as an address to compare only; it is not read through after the element is gone.
    const char* lostStorage = shrunk[1].text.data();
    const std::vector<Note> one{{long3}}, two{{long3}, {long1}}; // long1 fits where long2 was
    // Shrinks the list from two elements to one, letting the second go with its 50-character
    // buffer. This has to happen before the other list grows, since only then is there a spare to
    // take.
    AssignList(shrunk, one);
    std::vector<Note> grown{{long3}};
    // Growing from one to two takes the spare and assigns 40 characters into it. They fit in the
    // old buffer, so the string need not reallocate and its address stays the same.
    AssignList(grown, two);
    EXPECT_EQ(grown, two);
    EXPECT_EQ(grown[1].text.data(), lostStorage) << "the element let go took the grown list's new place";
}

} // namespace
} // namespace sb::test
