// One-field edits of the shipped content that the game cannot run with: a reference
// it cannot do without left out, emptied or pointing nowhere, and a layer name that
// no layer has. The check refuses each once, naming the file and the pointer.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/helpers/ContentTestSupport.h"

namespace sb::test {
namespace {

using nlohmann::json;

// The pointer of the first component of `type` in a scene or template document.
std::string ComponentOf(const json& doc, const std::string& type) {
    // Stays empty when no component matches, and callers can test for that.
    std::string found;
    // A std::function because the lambda calls itself. It looks at an object's own components
    // before its children, so "first" means first in document order.
    std::function<void(const json&, const std::string&)> walk = [&](const json& o, const std::string& at) {
        // Once something is found, the remaining calls return at once and the result is not
        // overwritten.
        if (!found.empty() || !o.is_object()) return;
        // The document is const, and operator[] on a const object must not be given a key that is
        // absent.
        if (o.contains("components"))
            for (size_t i = 0; i < o["components"].size(); ++i)
                if (o["components"][i]["type"] == type) {
                    // For example, the first component of the second child of the first object
                    // gives /objects/0/children/1/components/0.
                    found = at + "/components/" + std::to_string(i);
                    return;
                }
        if (o.contains("children"))
            for (size_t i = 0; i < o["children"].size(); ++i) walk(o["children"][i], at + "/children/" + std::to_string(i));
    };
    // A template has one "root" and a scene has a list of "objects". A document with neither gives
    // an empty pointer.
    if (doc.contains("root")) walk(doc["root"], "/root");
    if (doc.contains("objects"))
        for (size_t i = 0; i < doc["objects"].size(); ++i) walk(doc["objects"][i], "/objects/" + std::to_string(i));
    return found;
}

// The pointer of the channel binding whose label starts with `label`.
std::string BindingOf(const json& scene, const std::string& label) {
    for (size_t i = 0; i < scene["objects"].size(); ++i) {
        // The search runs on a small document that holds only object i, so the pointer it returns
        // starts with /objects/0 whatever i is.
        const std::string trigger = ComponentOf(json{{"objects", json::array({scene["objects"][i]})}}, "GameEventTrigger");
        if (trigger.empty()) continue;
        // Swaps that start for the real index: with i = 12, /objects/0/children/1/components/2
        // becomes /objects/12/children/1/components/2/fields/events. Only the first trigger under
        // each top-level object is searched.
        const std::string at = "/objects/" + std::to_string(i) + trigger.substr(std::string("/objects/0").size()) + "/fields/events";
        const json& events = scene[json::json_pointer(at)];
        for (size_t k = 0; k < events.size(); ++k)
            if (events[k]["name"].get<std::string>().rfind(label, 0) == 0) return at + "/" + std::to_string(k);
    }
    return {};
}

// The edit both changes the document and returns the expected pointer, so cases need no fixed
// positions for components that it can look up by type.
struct RequiredCase {
    const char* name;
    std::string file;
    // Edits the parsed file; returns the pointer of the error expected.
    std::function<std::string(json&)> edit;
    const char* message; // part of that error's message
    friend void PrintTo(const RequiredCase& c, std::ostream* os) { *os << c.name; }
};

class RequiredContentTest : public ::testing::TestWithParam<RequiredCase> {};

TEST_P(RequiredContentTest, IsRefusedOnceNamingTheFileAndPointer) {
    const RequiredCase& c = GetParam();
    TempDirectory dir;
    // The edit is made in a temporary copy, so the shipped files stay as they are and each case
    // starts from them.
    CopyTree(ShippedContent(), dir.Path());
    json doc = json::parse(ReadFile(dir / c.file));
    const std::string pointer = c.edit(doc);
    // Rewriting changes the file's layout, which does not matter here because errors are located
    // by JSON pointer.
    WriteFile(dir / c.file, doc.dump(1));

    // One error in the edited file; the files that refer to it only say that it did not load.
    std::vector<ContentError> errors = CheckContent(dir.Path());
    // Errors in the edited file are kept apart from the knock-on errors of files that refer to it,
    // so that exactly one can be demanded below.
    std::vector<ContentError> own;
    for (const ContentError& e : errors)
        if (e.file == c.file) own.push_back(e);
        else EXPECT_NE(e.message.find("did not load"), std::string::npos) << e.ToString();
    ASSERT_EQ(own.size(), 1u) << Describe(errors);
    EXPECT_EQ(own[0].pointer, pointer) << own[0].ToString();
    EXPECT_NE(own[0].message.find(c.message), std::string::npos) << own[0].ToString();
    // A field that was left out has no place of its own, so its error must point at what would
    // have held it, such as /assets/0/fields.
    EXPECT_TRUE(doc.contains(json::json_pointer(pointer))) << "the pointer names a place in the file";
}

// Sets a field of the first component of `type` in the main scene.
std::function<std::string(json&)> SetField(const std::string& type, const std::string& field, json value) {
    // Captures by value, because the edit runs long after the arguments of this call are gone.
    return [=](json& d) {
        const std::string fields = ComponentOf(d, type) + "/fields";
        // Replaces the field, or creates it if the file does not have it. This works for templates
        // as well as scenes, since ComponentOf reads both.
        d[json::json_pointer(fields)][field] = value;
        return fields + "/" + field;
    };
}

// The expected pointer depends on how the value is wrong. A field set to null, an empty list or an
// unknown layer name is reported at the field, a missing field at the object that should hold it,
// and a dangling reference at the key inside the reference. A null element is reported at its
// list, not at its index.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequiredContentTest,
    ::testing::Values(
        RequiredCase{"TargetKindWithoutItsTemplate", "catalogue/Targets.json",
                     [](json& d) {
                         d["assets"][0]["fields"].erase("targetObj");
                         return std::string("/assets/0/fields");
                     },
                     "\"targetObj\" is not set (left out), and the game cannot do without it"},
        RequiredCase{"TargetKindWithANullTemplate", "catalogue/Targets.json",
                     [](json& d) {
                         // Unlike a field that was erased, a null one is still in the file, so the
                         // pointer goes down to the field itself.
                         d["assets"][1]["fields"]["targetObj"] = nullptr;
                         return std::string("/assets/1/fields/targetObj");
                     },
                     "\"targetObj\" is not set"},
        RequiredCase{"ObstacleKindWithoutItsTemplate", "catalogue/Obstacles.json",
                     [](json& d) {
                         // Assets are picked by their position in the shipped file, so reordering
                         // that file changes which one a case edits.
                         d["assets"][2]["fields"].erase("generatedObj");
                         return std::string("/assets/2/fields");
                     },
                     "\"generatedObj\" is not set"},
        // A dangling reference is reported as such, not a second time as missing.
        RequiredCase{"TargetKindNamingNoTemplate", "catalogue/Targets.json",
                     [](json& d) {
                         // The double braces make an object with the single key "template", the
                         // form of a template reference.
                         d["assets"][0]["fields"]["targetObj"] = {{"template", "templates/targets/Ghost.json"}};
                         return std::string("/assets/0/fields/targetObj/template");
                     },
                     "no file \"templates/targets/Ghost.json\""},
        RequiredCase{"ABindingWithoutItsChannel", "scenes/Main.json",
                     [](json& d) {
                         // Bindings are elements of a list, so the one without its channel is
                         // reported at its own index.
                         const std::string at = BindingOf(d, "Next pressed");
                         d[json::json_pointer(at)].erase("gameEvent");
                         return at;
                     },
                     "\"gameEvent\" is not set (left out)"},
        RequiredCase{"AProjectileLayerNoLayerHas", "scenes/Main.json", SetField("Bullet", "projectileLayerName", "Nope"),
                     "\"projectileLayerName\" names the layer \"Nope\", and no layer has that name"},
        RequiredCase{"AnEmptyObstacleLayerName", "scenes/Main.json", SetField("ObstacleEnablerDisabler", "ObstacleLayerName", ""),
                     "names the layer \"\""},
        RequiredCase{"ABonusLayerNoLayerHas", "scenes/Main.json", SetField("LevelGenerator", "bonusLayerName", "Bonuses"),
                     "no layer has that name"},
        RequiredCase{"AGeneratorWithNoTargetKinds", "scenes/Main.json", SetField("LevelGenerator", "Targets", json::array()),
                     "\"Targets\" is an empty list"},
        RequiredCase{"AGeneratorWithANullTargetKind", "scenes/Main.json",
                     SetField("LevelGenerator", "Targets", json::array({{{"asset", "catalogue/Targets.json#crate"}}, nullptr})),
                     "\"Targets\" holds an empty element"},
        RequiredCase{"ACarrierWithoutItsLevelGenerator", "scenes/Main.json", SetField("Bullet", "levelGenerator", nullptr),
                     "\"levelGenerator\" is not set"},
        // A component given no fields at all is checked against its defaults, at the component.
        RequiredCase{"AFaderWithNoFields", "scenes/Main.json",
                     [](json& d) {
                         const std::string at = ComponentOf(d, "Fader");
                         d[json::json_pointer(at)].erase("fields");
                         return at;
                     },
                     "\"overlayImage\" is not set (left out)"},
        RequiredCase{"AKindMovingACopyItsTemplateCannotMove", "catalogue/Obstacles.json",
                     [](json& d) {
                         // The switch is on the asset, but whether it can work depends on the
                         // template that the asset names. The expected message contains
                         // "RotatingBar", so the asset at index 2 has to be the one that uses that
                         // template.
                         d["assets"][2]["fields"]["tweeningVariables"]["useCustomTweenMove"] = true;
                         return std::string("/assets/2/fields");
                     },
                     "\"useCustomTweenMove\" is on, and the template's root \"RotatingBar\" has no TweenMove"},
        RequiredCase{"APoleWithATriggerLayerNoLayerHas", "templates/obstacles/FallingPole.json",
                     SetField("TriggerableObstacle", "LayerToDetect", "Blade"), "names the layer \"Blade\""}),
    [](const ::testing::TestParamInfo<RequiredCase>& info) { return std::string(info.param.name); });

// The pole's code switches it between the "Default" and "Obstacle" layers by name.
TEST(RequiredContentTest, ALayerThatATypesCodeLooksUpIsOneOfTheProjects) {
    TempDirectory dir;
    CopyTree(ShippedContent(), dir.Path());
    std::string settings = ReadFile(dir / "ProjectSettings.json");
    // Works on the raw text, so the name changes wherever the file has it. The quotes keep longer
    // names that contain the word out of it, and 10 is the length of the name with its quotes. The
    // loop ends because the new text no longer matches.
    for (size_t at; (at = settings.find("\"Obstacle\"")) != std::string::npos;) settings.replace(at, 10, "\"Hurdle\"");
    WriteFile(dir / "ProjectSettings.json", settings);
    json pole = json::parse(ReadFile(dir / "templates/obstacles/FallingPole.json"));
    // The pole file itself is not edited. The name is looked up by the type's code and stands in
    // no field, so the error is expected at the component.
    const std::string component = ComponentOf(pole, "TriggerableObstacle");

    // Renaming a layer may upset other files too, so the test looks for this one error among all
    // that are reported and does not count them.
    bool found = false;
    for (const ContentError& e : CheckContent(dir.Path()))
        found = found || (e.file == "templates/obstacles/FallingPole.json" && e.pointer == component &&
                          e.message == "TriggerableObstacle looks up the layer \"Obstacle\", and no layer has that name "
                                       "(layers are named in ProjectSettings.json)");
    // The second check runs only on failure, since GoogleTest evaluates the streamed message only
    // then.
    EXPECT_TRUE(found) << Describe(CheckContent(dir.Path()));
}

} // namespace
} // namespace sb::test
