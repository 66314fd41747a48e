// The catalogue records: what a new obstacle or target kind holds, authored
// records loading from content, and bad values named with file and pointer.
#include <memory>

#include "engine/content/ContentLibrary.h"
#include "engine/content/helpers/ContentTestSupport.h"
#include "game/generation/GeneratedObject.h"
#include "game/generation/GeneratedTarget.h"
#include "game/generation/TweenMove.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

// Pins the values a record has before any content is applied. Authored records may leave fields
// out, so a changed default would alter each record that relies on it.
TEST(GenerationRecordsTest, ANewObstacleKindHasTheCurvesAndBothCopyFlagsAndNothingElse) {
    GeneratedObject kind;
    EXPECT_EQ(kind.tweeningVariables.m_easeCurves, TweenMove::GetAnimationCurves());
    EXPECT_EQ(kind.tweeningVariables.m_easeCurves.size(), 13u);
    EXPECT_TRUE(kind.tweeningVariables.useCustomTweenMove);
    EXPECT_TRUE(kind.tweeningVariables.useCustomTweenRotate);
    EXPECT_TRUE(kind.useCustomMaterial);
    EXPECT_TRUE(kind.applyScaleOffset);
    EXPECT_EQ(kind.spawnCount, 0);
    EXPECT_EQ(kind.spawnBias, 0);
    EXPECT_FALSE(kind.generatedObj.IsSet());
    EXPECT_FALSE(kind.material.IsSet());
    // Walks the bound fields instead of naming them, so a newly bound offset is checked as well.
    // Each is read as a float, which holds only while all fields of this struct are floats.
    for (const FieldInfo& f : PositionOffsetRange::Fields())
        EXPECT_EQ(*static_cast<const float*>(f.Address(&kind.positionOffset)), 0.0f) << f.name;
    // The fixed count keeps the loop above from passing on an empty or shortened field list.
    EXPECT_EQ(PositionOffsetRange::Fields().size(), 21u);
    const TweeningVariables& tv = kind.tweeningVariables;
    EXPECT_EQ(tv.toPosition, Vec3(0.0f));
    EXPECT_EQ(tv.duration, 0);
    EXPECT_EQ(tv.easeType, EaseType::EaseBounce);
    EXPECT_EQ(tv.loopType, TweenLoopMode::None);
    EXPECT_EQ(tv.rotationSpeed, 0);
    EXPECT_EQ(tv.axis, Vec3(0.0f));

    GeneratedTarget target;
    EXPECT_EQ(target.maxBulletTargetDistance, 300);
    EXPECT_EQ(target.minBulletTargetDistance, 300);
}

// Clearing the keys of the first list must not show in the second, which proves that callers get
// their own copy and can edit it freely. The curves are indexed by the enum value, so the order of
// the list has to follow EaseType.
TEST(GenerationRecordsTest, TheCurveListIsANewListEachTimeInEaseTypeOrder) {
    std::vector<Curve> a = TweenMove::GetAnimationCurves();
    a[0].keys.clear();
    const std::vector<Curve> b = TweenMove::GetAnimationCurves();
    EXPECT_FALSE(b[0].keys.empty());
    // Spot checks of the order: linear at 7, back-out overshooting at 9, bounce at 0 ending on 1.
    EXPECT_NEAR(b[static_cast<int>(EaseType::EaseLinear)].Evaluate(0.3f), 0.3f, 1e-3f);
    // An overshooting ease leaves the 0 to 1 range: back-out rises above 1 before settling, and
    // back-in dips below 0 at the start. Swapping the two curves would fail both checks.
    EXPECT_GT(b[static_cast<int>(EaseType::EaseOutBack)].Evaluate(0.7f), 1.0f);
    EXPECT_LT(b[static_cast<int>(EaseType::EaseInBack)].Evaluate(0.2f), 0.0f);
    // At 0.2 the strong ease-out must already be ahead of the plain one, which tells apart two
    // curves of similar shape.
    EXPECT_GT(b[static_cast<int>(EaseType::EaseOutStrong)].Evaluate(0.2f), b[static_cast<int>(EaseType::EaseOut)].Evaluate(0.2f));
}

// Gives each test a content directory of its own with a scene and a template in it; the test adds
// the catalogue file and then loads or checks the whole directory.
class GenerationRecordsContentTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        content.Write("scenes/Main.json", R"({"kind": "scene", "objects": []})");
        // The template that the authored records refer to by path; it carries both tween
        // components.
        content.Write("templates/Block.json", R"({"kind": "template", "root": {"name": "Block",
            "components": [{"type": "TweenMove"}, {"type": "TweenRotate"}]}})");
    }
    // Wraps the given field texts in a catalogue of two assets. The order matters: the obstacle is
    // asset 0 and the target asset 1, and the pointers expected in the bad value cases rely on
    // that. Both arguments must be complete JSON objects, braces included.
    static std::string Catalogue(const std::string& objectFields, const std::string& targetFields = "{}") {
        return R"({"kind": "assets", "assets": [
            {"type": "GeneratedObject", "id": "block", "fields": )" + objectFields + R"(},
            {"type": "GeneratedTarget", "id": "goal", "fields": )" + targetFields + "}]}";
    }
    ContentDir content;
};

// Sets only some of the fields, so the test covers both halves of loading: given values replace
// the defaults, and fields left out keep them, inside nested records too.
TEST_F(GenerationRecordsContentTest, AuthoredRecordsLoadOverTheirDefaults) {
    content.Write("catalogue/Kinds.json", Catalogue(R"({"spawnCount": 5, "spawnBias": 300,
        "generatedObj": {"template": "templates/Block.json"},
        "positionOffset": {"maxXAxisOffset": 2, "fixedZScaleOffset": 1.5},
        "tweeningVariables": {"toPosition": [0, 2, 0], "duration": 1.5, "easeType": "EaseOutBack",
                              "loopType": "PingPong", "useCustomTweenRotate": false}})",
                                                    R"({"targetObj": {"template": "templates/Block.json"},
        "minBulletTargetDistance": 200})"));
    ContentLibrary library(&world());
    std::vector<ContentError> errs;
    ASSERT_TRUE(library.Open(content.Path(), errs)) << Describe(errs);
    // An asset is looked up by its file path, a hash sign and its id within the file.
    const auto* kind = library.Find<GeneratedObject>("catalogue/Kinds.json#block");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->spawnCount, 5);
    // The reference must resolve to the very template object the library holds, not to a second
    // copy.
    EXPECT_EQ(kind->generatedObj.Get(), library.FindTemplate("templates/Block.json"));
    EXPECT_EQ(kind->positionOffset.maxXAxisOffset, 2);
    EXPECT_EQ(kind->positionOffset.fixedZScaleOffset, 1.5f);
    EXPECT_EQ(kind->tweeningVariables.easeType, EaseType::EaseOutBack);
    EXPECT_EQ(kind->tweeningVariables.loopType, TweenLoopMode::PingPong);
    EXPECT_EQ(kind->tweeningVariables.m_easeCurves.size(), 13u) << "left out: the new record's curves stay";
    // This flag was left out and stays true, while its neighbour was set to false; replacing the
    // nested record as a whole would lose that difference.
    EXPECT_TRUE(kind->tweeningVariables.useCustomTweenMove);
    EXPECT_FALSE(kind->tweeningVariables.useCustomTweenRotate);
    const auto* goal = library.Find<GeneratedTarget>("catalogue/Kinds.json#goal");
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->minBulletTargetDistance, 200);
    // Only the minimum was authored as 200, so the maximum still has its default of 300.
    EXPECT_EQ(goal->maxBulletTargetDistance, 300);
}

// One faulty catalogue: the field texts for the two assets and the JSON pointer at which the error
// must be reported. A case puts its fault in one asset and passes empty braces for the other.
struct BadValue {
    const char* name;
    const char* objectFields;
    const char* targetFields;
    const char* pointer; // in catalogue/Kinds.json
    // Lets GoogleTest print a case by its name instead of dumping the raw bytes of the struct.
    friend void PrintTo(const BadValue& c, std::ostream* os) { *os << c.name; }
};

class BadRecordValue : public GenerationRecordsContentTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(BadRecordValue, IsNamedWithFileAndPointer) {
    const BadValue& c = GetParam();
    content.Write("catalogue/Kinds.json", Catalogue(c.objectFields, c.targetFields));
    // The check returns its errors as a list, so a fault is looked for among them and need not
    // come first.
    const std::vector<ContentError> errors = CheckContent(content.Path());
    bool found = false;
    // File and pointer must both match exactly, in the same error. Further errors don't fail the
    // test, and the message prints them all when the wanted one is missing.
    for (const ContentError& e : errors) found |= e.file == "catalogue/Kinds.json" && e.pointer == c.pointer;
    EXPECT_TRUE(found) << "wanted " << c.pointer << "; got:\n" << Describe(errors);
}

// Each case breaks one rule: a range, an enum name, a value type, a field name or a reference. The
// pointer leads to the innermost faulty key, so a bad ease is reported at
// tweeningVariables/easeType and a missing template at generatedObj/template. The lambda at the
// end turns the case name into the test name, so names must be unique and contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Records, BadRecordValue,
    ::testing::Values(
        BadValue{"BiasAboveAThousand", R"({"spawnBias": 1000.5})", "{}", "/assets/0/fields/spawnBias"},
        BadValue{"NegativeCount", R"({"spawnCount": -1})", "{}", "/assets/0/fields/spawnCount"},
        BadValue{"UnknownEase", R"({"tweeningVariables": {"easeType": "EaseSideways"}})", "{}",
                 "/assets/0/fields/tweeningVariables/easeType"},
        BadValue{"LoopModeAsANumber", R"({"tweeningVariables": {"loopType": 2}})", "{}",
                 "/assets/0/fields/tweeningVariables/loopType"},
        BadValue{"NegativeDelay", R"({"tweeningVariables": {"delay": -1}})", "{}",
                 "/assets/0/fields/tweeningVariables/delay"},
        BadValue{"OffsetNotANumber", R"({"positionOffset": {"maxXAxisOffset": "wide"}})", "{}",
                 "/assets/0/fields/positionOffset/maxXAxisOffset"},
        BadValue{"UnknownOffsetField", R"({"positionOffset": {"maxWAxisOffset": 1}})", "{}",
                 "/assets/0/fields/positionOffset/maxWAxisOffset"},
        BadValue{"MissingTemplate", R"({"generatedObj": {"template": "templates/Nothing.json"}})", "{}",
                 "/assets/0/fields/generatedObj/template"},
        BadValue{"NegativeDistance", "{}", R"({"minBulletTargetDistance": -5})", "/assets/1/fields/minBulletTargetDistance"}),
    [](const ::testing::TestParamInfo<BadValue>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sb::test
