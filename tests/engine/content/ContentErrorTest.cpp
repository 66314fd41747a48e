// Every kind of content error names its file, its JSON pointer and the problem.
#include <algorithm>
#include <filesystem>
#include <functional>

#include <sys/stat.h>

#include "engine/content/ContentLibrary.h"
#include "engine/content/ContentPath.h"
#include "engine/content/helpers/ContentTestSupport.h"
#include "engine/reflect/helpers/ProbeTypes.h"
#include "support/CaseName.h"

namespace sb::test {
namespace {

// A good folder: one scene with a probe on "A", a template and an assets file.
class ContentErrorTest : public ::testing::Test {
protected:
    // The good folder each case starts from, rebuilt for each test since GoogleTest makes a new
    // fixture object per test. The error cases rely on its names: "Blade" with a child "Tip", and
    // an asset "a" in assets/Things.json. The probe types are registered first because the files
    // name Probe and ProbeAsset, and an unregistered type name is itself a content error.
    void SetUp() override {
        RegisterProbeTypes();
        content.Write("scenes/Main.json", Scene("{}"));
        content.Write("templates/Blade.json", R"({"kind": "template", "root": {"name": "Blade", "children": [{"name": "Tip"}]}})");
        content.Write("assets/Things.json", R"({"kind": "assets", "assets": [{"type": "ProbeAsset", "id": "a"}]})");
    }
    // The probe fields are spliced in as raw JSON, so they must be a whole object, "{}" at the
    // least. "A" comes first and holds just the Probe, which fixes the pointer prefix
    // /objects/0/components/0/fields. "B" stays bare on purpose: the cases about a reference to an
    // object without a Probe need it.
    static std::string Scene(const std::string& probeFields) {
        return R"({"kind": "scene", "objects": [{"name": "A", "components": [{"type": "Probe", "fields": )" + probeFields +
               "}]}, {\"name\": \"B\"}]}";
    }
    // The error at (file, pointer), failing the test when there is none.
    std::string ErrorAt(const std::string& file, const std::string& pointer) {
        // The check runs again on each call, so a test may rewrite files between two calls and ask
        // about the new state.
        std::vector<ContentError> errors = CheckContent(content.Path());
        // File and pointer must match exactly, and the first match wins. Other errors in the list
        // are ignored, so a case still passes when its broken file causes further errors
        // elsewhere.
        for (const ContentError& e : errors)
            if (e.file == file && e.pointer == pointer) return e.message;
        // ADD_FAILURE doesn't stop the test, so the function still has to return. The empty string
        // then makes the caller's search for its message text fail too, while this line shows the
        // full list of errors found.
        ADD_FAILURE() << "no error at " << file << " " << pointer << "; got:\n" << Describe(errors);
        return {};
    }
    ContentDir content;
};

TEST_F(ContentErrorTest, TheGoodFolderHasNone) {
    std::vector<ContentError> errors = CheckContent(content.Path());
    EXPECT_TRUE(errors.empty()) << Describe(errors);
}

// One bad set of probe fields and the error it must give. The message is only a part of the
// expected text, so the wording around it may change without touching the table.
struct FieldCase {
    const char* fields; // the probe's fields in scenes/Main.json
    const char* pointer; // below /objects/0/components/0/fields
    const char* message;
    // GoogleTest finds this overload through the argument's type and prints the JSON instead of
    // the bytes of the struct.
    friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.fields; }
};

// The parameter comes in through WithParamInterface rather than TestWithParam, because
// ContentErrorTest already derives from ::testing::Test and must stay usable for the plain TEST_F
// cases.
class BadReferenceTest : public ContentErrorTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(BadReferenceTest, IsNamed) {
    // Only the scene is replaced; the template and assets files stay good, so the error comes from
    // the fields under test. For {"count": 12} the expected place is
    // /objects/0/components/0/fields/count, as 12 lies outside [0, 10].
    content.Write("scenes/Main.json", Scene(GetParam().fields));
    std::string message = ErrorAt("scenes/Main.json", std::string("/objects/0/components/0/fields") + GetParam().pointer);
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
}

// The pointer tells which part of a reference is at fault. A value that can't be found is reported
// at its key, so "Ghost" gives /other/object; a bad combination of keys, or a target of the wrong
// type, is reported at the reference itself, so "object" beside "id" gives /other. Object paths
// resolve step by step: "A/Ghost" finds "A" and then fails under it. A path with ".." is refused
// even when it would end inside the folder, as in assets/../assets/Things.json. An asset of "#a"
// means the file holding the reference, and a scene has no assets.
INSTANTIATE_TEST_SUITE_P(
    Scene, BadReferenceTest,
    ::testing::Values(
        FieldCase{R"({"nope": 1})", "/nope", "unknown field \"nope\" of Probe"},
        FieldCase{R"({"count": "3"})", "/count", "expected a whole number, got a string"},
        FieldCase{R"({"count": 12})", "/count", "outside the range [0, 10]"},
        FieldCase{R"({"other": "B"})", "/other", "expected a reference"},
        FieldCase{R"({"other": {"object": "Ghost"}})", "/other/object", "dangling reference: no object \"Ghost\" at the top level"},
        FieldCase{R"({"other": {"object": "A/Ghost"}})", "/other/object", "no object \"Ghost\" under \"A\""},
        FieldCase{R"({"other": {"object": "B", "id": "x"}})", "/other", "not both"},
        FieldCase{R"({"other": {"thing": "B"}})", "/other/thing", "unknown key \"thing\" in a reference"},
        FieldCase{R"({"peer": {"id": "nobody"}})", "/peer/id", "no object or component with id \"nobody\""},
        FieldCase{R"({"peer": {"object": "B"}})", "/peer", "wrong type: the field takes a Probe, and \"B\" has none"},
        FieldCase{R"({"peer": {"object": "B", "component": "Probe"}})", "/peer/component", "\"B\" has no Probe component"},
        FieldCase{R"({"peer": {"object": "A", "component": "Nope"}})", "/peer/component", "unknown component type \"Nope\""},
        FieldCase{R"({"pivot": {"asset": "assets/Things.json#a"}})", "/pivot", "the field takes a Transform, not a ProbeAsset"},
        FieldCase{R"({"asset": {"asset": "assets/Things.json#zz"}})", "/asset/asset", "\"assets/Things.json\" has no asset \"zz\""},
        FieldCase{R"({"asset": {"asset": "assets/Things.json", "id": "a"}})", "/asset", "takes \"asset\" alone"},
        FieldCase{R"({"asset": {"asset": "assets/None.json#a"}})", "/asset/asset", "no file \"assets/None.json\" in the content folder"},
        FieldCase{R"({"asset": {"asset": "../Things.json#a"}})", "/asset/asset", "\"..\" would leave the content folder"},
        FieldCase{R"({"asset": {"asset": "assets/../assets/Things.json#a"}})", "/asset/asset", "would leave the content folder"},
        FieldCase{R"({"other": {"template": "/etc/passwd"}})", "/other/template", "absolute paths are not allowed"},
        FieldCase{R"({"other": {"template": "C:/Blade.json"}})", "/other/template", "absolute paths are not allowed"},
        FieldCase{R"({"other": {"template": "templates\\Blade.json"}})", "/other/template", "use '/'"},
        FieldCase{R"({"other": {"template": "assets/Things.json"}})", "/other/template", "is of kind \"assets\", not \"template\""},
        FieldCase{R"({"other": {"template": "templates/Blade.json", "object": "Tip"}})", "/other/object", "no object \"Tip\" at the top level"},
        FieldCase{R"({"asset": {"asset": "#a"}})", "/asset/asset", "this is not an assets file"}), ::sb::test::NamedByPrint());

// One whole file that replaces or joins the good folder. Unlike in FieldCase, the pointer is
// complete and starts at the document's root; the empty pointer stands for the document as a
// whole.
struct FileCase {
    const char* file;
    const char* text;
    const char* pointer;
    const char* message;
    // The message is printed along with the file because most cases share scenes/Main.json, and
    // the file alone wouldn't tell them apart.
    friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.file << " " << c.message; }
};

class BadFileTest : public ContentErrorTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(BadFileTest, IsNamed) {
    const FileCase& c = GetParam();
    // For most cases this overwrites a file from SetUp. assets/Other.json is an addition, so there
    // the good files stay as they were.
    content.Write(c.file, c.text);
    std::string message = ErrorAt(c.file, c.pointer);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
}

// A missing key has no place of its own, so the error points at the object that lacks it:
// /objects/0 for an object without a name, the empty pointer for a scene without "objects". A
// duplicate is reported at its second use, as in /objects/1/id or /layers/1. In the malformed
// scene the closing brace is the 31st character, hence column 31. Override paths start below the
// template's root: "Tip" is found there, while a reference into a template starts with the root's
// own name.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    ::testing::Values(
        FileCase{"scenes/Main.json", R"({"kind": "scene", "objects": [})", "", "malformed JSON: parse error at line 1, column 31"},
        FileCase{"scenes/Main.json", R"({"kind": "scene", "objects": [{"name": "A", "name": "B"}]})", "/objects/0/name", "given twice"},
        FileCase{"scenes/Main.json", R"([1, 2])", "", "an object with \"kind\""},
        FileCase{"scenes/Main.json", R"({"kind": "level"})", "/kind", "unknown kind \"level\""},
        FileCase{"scenes/Main.json", R"({"kind": "scene"})", "", "needs \"objects\""},
        FileCase{"scenes/Main.json", R"({"kind": "scene", "objects": [{"id": "x"}]})", "/objects/0", "needs a \"name\""},
        FileCase{"scenes/Main.json", R"({"kind": "scene", "objects": [{"name": "A/B"}]})", "/objects/0/name", "without '/'"},
        FileCase{"scenes/Main.json", R"({"kind": "scene", "objects": [{"name": "A", "tag": "x"}]})", "/objects/0/tag", "unknown key \"tag\""},
        FileCase{"scenes/Main.json", R"({"kind": "scene", "objects": [{"name": "A", "layer": "Water"}]})", "/objects/0/layer", "unknown layer \"Water\""},
        FileCase{"scenes/Main.json", R"({"kind": "scene", "objects": [{"name": "A", "active": "no"}]})", "/objects/0/active", "expected true or false"},
        FileCase{"scenes/Main.json", R"({"kind": "scene", "objects": [{"name": "A", "transform": {"position": [1, 2, 3]}}]})",
                 "/objects/0/transform/position", "unknown field \"position\" of Transform"},
        FileCase{"scenes/Main.json", R"({"kind": "scene", "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                 "/objects/0/components/0/type", "unknown type \"Nope\""},
        FileCase{"scenes/Main.json", R"({"kind": "scene", "objects": [{"name": "A", "components": [{"type": "ProbeAsset"}]}]})",
                 "/objects/0/components/0/type", "is a data asset type"},
        FileCase{"scenes/Main.json", R"({"kind": "scene", "objects": [{"name": "A", "components": [{"type": "Transform"}]}]})",
                 "/objects/0/components/0/type", "give it with \"transform\""},
        FileCase{"scenes/Main.json", R"({"kind": "scene", "objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
                 "/objects/1/id", "used twice"},
        FileCase{"scenes/Main.json",
                 R"({"kind": "scene", "objects": [{"name": "A"}, {"name": "A"}, {"name": "C", "components": [{"type": "Probe", "fields": {"other": {"object": "A"}}}]}]})",
                 "/objects/2/components/0/fields/other/object", "two or more objects named \"A\""},
        FileCase{"scenes/Main.json", R"({"kind": "scene", "objects": [{"instance": "templates/Blade.json", "children": []}]})",
                 "/objects/0", "an instance takes only"},
        FileCase{"scenes/Main.json", R"({"kind": "scene", "objects": [{"name": "A", "overrides": []}]})", "/objects/0/overrides",
                 "belongs to an instance"},
        FileCase{"scenes/Main.json",
                 R"({"kind": "scene", "objects": [{"instance": "templates/Blade.json", "overrides": [{"object": "Tail", "component": "Probe", "fields": {}}]}]})",
                 "/objects/0/overrides/0/object", "no object \"Tail\""},
        FileCase{"scenes/Main.json",
                 R"({"kind": "scene", "objects": [{"instance": "templates/Blade.json", "overrides": [{"object": "Tip", "component": "Probe", "fields": {}}]}]})",
                 "/objects/0/overrides/0/component", "\"Tip\" has no Probe"},
        FileCase{"scenes/Main.json",
                 R"({"kind": "scene", "objects": [{"instance": "templates/Blade.json", "overrides": [{"component": "Transform", "fields": {"localScale": "x"}}]}]})",
                 "/objects/0/overrides/0/fields/localScale", "expected"},
        FileCase{"scenes/Main.json", R"({"kind": "scene", "objects": [{"instance": "templates/None.json"}]})", "/objects/0/instance",
                 "no file \"templates/None.json\""},
        FileCase{"templates/Blade.json", R"({"kind": "template", "root": {"name": "Blade", "instance": "templates/Blade.json"}})",
                 "/root/instance", "unknown key \"instance\" in a template object"},
        FileCase{"templates/Blade.json", R"({"kind": "template"})", "", "needs \"root\""},
        FileCase{"assets/Things.json", R"({"kind": "assets", "assets": [{"type": "ProbeAsset"}]})", "/assets/0", "needs an \"id\""},
        FileCase{"assets/Things.json", R"({"kind": "assets", "assets": [{"type": "Probe", "id": "p"}]})", "/assets/0/type",
                 "Probe is not a data asset type"},
        FileCase{"assets/Things.json", R"({"kind": "assets", "assets": [{"type": "ProbeAsset", "id": "a"}, {"type": "ProbeAsset", "id": "a"}]})",
                 "/assets/1/id", "used twice"},
        FileCase{"assets/Things.json", R"({"kind": "assets", "asset": {"type": "ProbeAsset", "fields": {"prefab": {"object": "B"}}}})",
                 "/asset/fields/prefab", "data assets cannot refer to scene objects"},
        FileCase{"assets/Things.json", R"({"kind": "assets", "asset": {}, "assets": []})", "", "\"assets\" (a list) or \"asset\" (one)"},
        FileCase{"assets/Other.json", R"({"kind": "projectSettings", "scenes": []})", "/kind", "live in ProjectSettings.json"},
        FileCase{"ProjectSettings.json", R"({"kind": "projectSettings", "scenes": ["scenes/Missing.json"]})", "/scenes/0",
                 "not a scene file"},
        FileCase{"ProjectSettings.json", R"({"kind": "projectSettings", "scenes": ["scenes/Main.json"], "layers": ["Default", "Default"]})",
                 "/layers/1", "already layer 0"},
        FileCase{"ProjectSettings.json",
                 R"({"kind": "projectSettings", "scenes": ["scenes/Main.json"], "layers": ["Default"], "ignoredLayerPairs": [["Default", "Water"]]})",
                 "/ignoredLayerPairs/0/1", "unknown layer \"Water\""}), ::sb::test::NamedByPrint());

TEST_F(ContentErrorTest, AMissingProjectSettingsFileIsNamed) {
    // With the file gone there is no place inside it to point at, so the error carries the file's
    // name and an empty pointer.
    content.Remove("ProjectSettings.json");
    EXPECT_NE(ErrorAt("ProjectSettings.json", "").find("missing"), std::string::npos);
}

TEST_F(ContentErrorTest, ALinkOutOfTheFolderIsRefused) {
    // The target lies in a second temporary folder and is a valid assets file, so the only thing
    // wrong with the link is where it leads.
    TempDirectory outside;
    WriteFile(outside / "Secret.json", R"({"kind": "assets", "assets": []})");
    std::filesystem::create_symlink(outside / "Secret.json", content / "assets/Secret.json");
    EXPECT_NE(ErrorAt("assets/Secret.json", "").find("outside the content folder"), std::string::npos);
}

// One broken file must not flood the report with an error for each reference to it. The first
// reference in a file gets the error, and the others are only counted in its message.
TEST_F(ContentErrorTest, AFileThatDidNotLoadIsReportedOncePerFileThatRefersToIt) {
    // The text stops after a comma, so the file fails to parse and none of its assets can be
    // looked up.
    content.Write("assets/Things.json", R"({"kind": "assets", )");
    std::string objects;
    // Three objects with the same reference to the broken file. The separator is left out while
    // the list is still empty, since JSON allows no leading comma.
    for (const char* name : {"A", "B", "C"})
        objects += std::string(objects.empty() ? "" : ", ") + R"({"name": ")" + name +
                   R"(", "components": [{"type": "Probe", "fields": {"asset": {"asset": "assets/Things.json#a"}}}]})";
    content.Write("scenes/Main.json", R"({"kind": "scene", "objects": [)" + objects + "]}");
    std::vector<ContentError> errors = CheckContent(content.Path());
    std::vector<ContentError> scene;
    // assets/Things.json has an error of its own in the list, so the scene's errors are picked out
    // before they are counted.
    for (const ContentError& e : errors)
        if (e.file == "scenes/Main.json") scene.push_back(e);
    // This has to stop the test on a mismatch, because the next lines index the first element.
    ASSERT_EQ(scene.size(), 1u) << Describe(errors);
    EXPECT_EQ(scene[0].pointer, "/objects/0/components/0/fields/asset/asset");
    // Three references less the one that is reported leave 2 more.
    EXPECT_NE(scene[0].message.find("did not load (see its errors); 2 more references to it in this file"), std::string::npos)
        << scene[0].message;
}

TEST_F(ContentErrorTest, ARunawayNestingOfObjectsIsRefused) {
    std::string objects = R"({"name": "Leaf"})";
    std::string pointer = "/objects/0";
    // Each round wraps the text in one more parent and adds one step to the pointer, so the
    // pointer ends at "Leaf", the innermost object. With the top level at depth 0, 101 wraps put
    // the leaf at depth 101, the first one past the limit of 100. The error is expected there and
    // not at the outermost parent.
    for (int i = 0; i < 101; ++i) {
        objects = R"({"name": "N", "children": [)" + objects + "]}";
        pointer += "/children/0";
    }
    content.Write("scenes/Main.json", R"({"kind": "scene", "objects": [)" + objects + "]}");
    EXPECT_NE(ErrorAt("scenes/Main.json", pointer).find("nest more than 100 deep"), std::string::npos);
}

// n box colliders, as a components list.
std::string Boxes(int n) {
    std::string list;
    // The comma goes before each entry but the first, so Boxes(0) gives a valid empty list "[]"
    // and a case can have an object without colliders.
    for (int i = 0; i < n; ++i) list += std::string(i ? ", " : "") + R"({"type": "BoxCollider", "fields": {"isTrigger": true}})";
    return "[" + list + "]";
}

// The texts are std::string rather than const char* because they are built at run time by
// SceneWith and BladeWith; a pointer into such a temporary would dangle.
struct ColliderCase {
    const char* name;
    std::string scene;
    std::string blade; // templates/Blade.json
    std::string file, pointer, message; // the error expected; none when file is empty
    friend void PrintTo(const ColliderCase& c, std::ostream* os) { *os << c.name; }
};

class ContentColliderBound : public ContentErrorTest, public ::testing::WithParamInterface<ColliderCase> {};

// Each collider slows every physics step: a template or scene asking for thousands would
// make the game hundreds of times slower, so the check bounds them.
TEST_P(ContentColliderBound, RefusesTheFirstColliderPastTheBound) {
    const ColliderCase& c = GetParam();
    // Both files are written for each case, because instances in the scene count with the
    // colliders of the template they name.
    content.Write("scenes/Main.json", c.scene);
    content.Write("templates/Blade.json", c.blade);
    std::vector<ContentError> errors = CheckContent(content.Path());
    // An empty file name marks the case that sits exactly at the bounds, where the whole folder
    // must pass the check.
    if (c.file.empty()) {
        EXPECT_TRUE(errors.empty()) << Describe(errors);
        return;
    }
    // Stops here on an empty list, since the lines below read the first error.
    ASSERT_FALSE(errors.empty());
    // The bound error has to come first in the list, at the first collider or instance that goes
    // over.
    EXPECT_EQ(errors[0].file, c.file) << Describe(errors);
    EXPECT_EQ(errors[0].pointer, c.pointer) << Describe(errors);
    EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
    // The bound is reported once and not for each collider past it: a scene with 1001 boxes would
    // otherwise give 745 errors, one for each box after the 256th.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(), [](const ContentError& e) { return e.message.find("past the bound") != std::string::npos; }),
              1) << "once per file: " << Describe(errors);
}

// The boxes all sit on the root, so the index in the components list is the number of colliders
// before it: /root/components/64 is the 65th.
std::string BladeWith(int boxes) {
    return R"({"kind": "template", "root": {"name": "Blade", "components": )" + Boxes(boxes) + "}}";
}
// "Volume" is object 0 even when it has no boxes, so the instances start at /objects/1.
std::string SceneWith(int boxes, int blades) {
    std::string objects = R"({"name": "Volume", "components": )" + Boxes(boxes) + "}";
    for (int i = 0; i < blades; ++i) objects += R"(, {"instance": "templates/Blade.json"})";
    return R"({"kind": "scene", "objects": [)" + objects + "]}";
}

// AtTheBounds has 256 - 4 * 64 = 0 boxes of its own and four instances of 64, which meets both
// bounds exactly and must pass. In InstancesThatAddUp the scene's own 10 boxes and three instances
// make 202; the fourth instance, at /objects/4, brings it to 266. An instance is charged as a
// whole, so the error points at it and not at a collider inside the template.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentColliderBound,
    ::testing::Values(
        ColliderCase{"AtTheBounds", SceneWith(256 - 4 * 64, 4), BladeWith(64), "", "", ""},
        ColliderCase{"ATemplateOfSixtyFive", SceneWith(0, 0), BladeWith(65), "templates/Blade.json", "/root/components/64",
                     "brings the template's colliders to 65, past the bound of 64 colliders per template"},
        ColliderCase{"ATemplateOfTwentyThousand", SceneWith(0, 0), BladeWith(20001), "templates/Blade.json", "/root/components/64",
                     "past the bound of 64"},
        ColliderCase{"ASceneOfAThousandVolumes", SceneWith(1001, 0), BladeWith(1), "scenes/Main.json", "/objects/0/components/256",
                     "brings the scene's colliders to 257, past the bound of 256 colliders per scene (instances included)"},
        ColliderCase{"InstancesThatAddUp", SceneWith(10, 4), BladeWith(64), "scenes/Main.json", "/objects/4",
                     "brings the scene's colliders to 266"}),
    [](const ::testing::TestParamInfo<ColliderCase>& info) { return std::string(info.param.name); });

struct SpecialFileCase {
    const char* name;
    // The function must return void: ASSERT_EQ, used in the Fifo case, leaves its function with a
    // plain return. The path it gets must be free and its parent folder must exist.
    std::function<void(const std::string& path)> make;
    const char* rule; // what the error says
    friend void PrintTo(const SpecialFileCase& c, std::ostream* os) { *os << c.name; }
};

class ContentSpecialFile : public ContentErrorTest, public ::testing::WithParamInterface<SpecialFileCase> {};

// Named *.json, it is a content file that cannot load: alone it fails the check, and a
// reference to it says that it did not load rather than that there is no such file.
TEST_P(ContentSpecialFile, IsRefusedWithTheRuleItBroke) {
    namespace fs = std::filesystem;
    // Neither mkfifo nor create_symlink makes missing parent folders, so the folder has to be
    // there first.
    fs::create_directories(content / "extra");
    // No file refers to this one, which shows that the check goes through the whole folder and not
    // only through what the scenes use.
    GetParam().make(content / "extra/Odd.json");
    EXPECT_NE(ErrorAt("extra/Odd.json", "").find(GetParam().rule), std::string::npos);

    // The good template has to go first, because neither a FIFO nor a link can be created over an
    // existing name.
    content.Remove("templates/Blade.json");
    GetParam().make(content / "templates/Blade.json");
    content.Write("scenes/Main.json", R"({"kind": "scene", "objects": [{"instance": "templates/Blade.json"}]})");
    EXPECT_NE(ErrorAt("templates/Blade.json", "").find(GetParam().rule), std::string::npos);
    // The scene's error names the failed file, while the rule it broke is given once, at the file
    // itself.
    EXPECT_NE(ErrorAt("scenes/Main.json", "/objects/0/instance").find("\"templates/Blade.json\" did not load"), std::string::npos);
}

// The type of the file has to be looked at before it is read: opening a FIFO for reading normally
// blocks until a writer comes, and /dev/zero never ends. The link to "Gone.json" is relative, so
// it is resolved in the link's own folder, where no such file exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentSpecialFile,
    ::testing::Values(
        SpecialFileCase{"Fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "is a FIFO, not a regular file"},
        SpecialFileCase{"Directory", [](const std::string& p) { std::filesystem::create_directories(p); },
                        "is a directory, not a regular file"},
        SpecialFileCase{"LinkToDevZero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
                        "is a character device, not a regular file"},
        SpecialFileCase{"DanglingLink", [](const std::string& p) { std::filesystem::create_symlink("Gone.json", p); },
                        "is a link that leads to nothing"}),
    [](const ::testing::TestParamInfo<SpecialFileCase>& info) { return std::string(info.param.name); });

// An empty result means the path is fine. Dots matter only as a whole segment, so "..a/b..json"
// passes while "a/.." and "./a.json" don't. Empty segments, as in "a//b.json" and "a/", are
// refused, and so is a drive prefix without a slash, as in "c:a.json".
TEST(ContentPathTest, AcceptsOnlyPlainRelativePaths) {
    for (const char* good : {"a.json", "scenes/Main.json", "a/b/c.json", "..a/b..json"}) EXPECT_EQ(ContentPathProblem(good), "") << good;
    for (const char* bad : {"", "/a.json", "../a.json", "a/../b.json", "a/..", "./a.json", "a//b.json", "a/", "a\\b.json", "c:a.json"})
        EXPECT_NE(ContentPathProblem(bad), "") << bad;
}

} // namespace
} // namespace sb::test
