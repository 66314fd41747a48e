// Many mutated copies of real content files go through the loader: nothing
// crashes, every rejection names a file and a pointer that exists in it, the
// check and the build agree, and a rejected scene builds nothing.
#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/content/helpers/ContentTestSupport.h"
#include "engine/reflect/helpers/ProbeTypes.h"
#include "game/flow/helpers/FlowTestTypes.h"
#include "support/ContentMutator.h"
#include "support/ContentRun.h"
#include "game/generation/LevelGenerator.h"
#include "game/projectile/Bullet.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A folder with every form the loader knows, beside the shipped one.
void WriteRichContent(const ContentDir& c) {
    // Both events are used by the "Wiring" object of the scene, "tap" as the event it listens for
    // and "other" as the target of a response.
    c.Write("channels/Test.json", R"({"kind": "assets", "assets": [
        {"type": "GameEvent", "id": "tap", "fields": {"eventType": "InputControl"}}, {"type": "GameEvent", "id": "other"}]})");
    // Asset "a" refers to "b" with "#b", the short form for an asset in the same file, and to a
    // template in another file.
    c.Write("assets/Things.json", R"({"kind": "assets", "assets": [
        {"type": "ProbeAsset", "id": "a", "fields": {"value": 1, "next": {"asset": "#b"}, "prefab": {"template": "templates/Blade.json"}}},
        {"type": "ProbeAsset", "id": "b", "fields": {"value": 2}}]})");
    // The single form, "asset" in place of "assets": it needs no id, and the scene refers to it by
    // the path alone, without a '#'.
    c.Write("assets/One.json", R"({"kind": "assets", "asset": {"type": "ProbeAsset", "fields": {"next": {"asset": "assets/Things.json#a"}}}})");
    // The Probe takes one field of nearly each kind, among them nested structs and lists. The
    // infinite tangent is written as a string because JSON has no number for it. References inside
    // the template start at the root's name, as in "Blade/Tip".
    c.Write("templates/Blade.json", R"({"kind": "template", "root": {"name": "Blade", "layer": "Shuriken", "active": true,
        "transform": {"localPosition": [0, 1, 0], "localRotation": [0, 45, 0], "localScale": [1, 1, 1]},
        "components": [{"type": "Recorder", "id": "rec"}, {"type": "Probe", "enabled": false, "fields": {
            "count": 2, "speed": 3.5, "mask": 7, "label": "x", "v3": [1, 2, 3], "tint": [1, 0, 0, 1], "mood": "Angry",
            "curve": {"keys": [{"time": 0, "value": 0, "outTangent": 1}, {"time": 1, "value": 1, "inTangent": "Infinity"}], "postWrap": "Loop"},
            "other": {"object": "Blade/Tip"}, "numbers": [1, 2], "path": [{"position": [0, 0, 1], "wait": 1, "marker": {"object": "Blade"}}]}}],
        "children": [{"name": "Tip", "id": "tip"}]}})");
    // The instance is renamed to "Lead", so paths into it read "Lead/Tip" and not "Blade/Tip". The
    // inner Probe refers to itself by id. The four responses cover a target inside a template,
    // components in the scene and a data asset, with a float, an object, a string and no argument.
    c.Write("scenes/Main.json", R"({"kind": "scene", "objects": [
        {"name": "Main Camera", "id": "camera", "transform": {"localPosition": [0, 3, -6]}},
        {"instance": "templates/Blade.json", "name": "Lead", "layer": "UI", "transform": {"localPosition": [0, 0, 2]}},
        {"name": "Holder", "children": [{"name": "Inner", "active": false, "components": [{"type": "Probe", "id": "probe",
            "fields": {"peer": {"id": "probe"}, "pivot": {"object": "Main Camera"}, "other": {"object": "Lead/Tip"},
                       "asset": {"asset": "assets/One.json"}}}]}]},
        {"name": "Wiring", "components": [{"type": "GameEventTrigger", "fields": {"events": [
            {"name": "tap", "gameEvent": {"asset": "channels/Test.json#tap"}, "response": [
                {"target": {"template": "templates/Blade.json", "id": "rec"}, "operation": "Ping"},
                {"target": {"object": "Lead", "component": "Recorder"}, "operation": "TakeFloat", "argument": {"float": 1}},
                {"target": {"object": "Lead", "component": "Recorder"}, "operation": "TakeObject", "argument": {"object": {"object": "Holder"}}},
                {"target": {"asset": "channels/Test.json#other"}, "operation": "Invoke", "argument": "payload"}]}]}}]}]})");
}

class ContentFuzzTest : public EngineFixture {
protected:
    void SetUp() override {
        // The override hides the base's SetUp, and GoogleTest calls only the override, so the base
        // has to be called by hand.
        EngineFixture::SetUp();
        RegisterProbeTypes();
        RegisterFlowTestTypes();
    }

    // Feeds `rounds` mutants of each JSON file of the folder through the loader.
    void Fuzz(const fs::path& folder, int rounds, uint32_t seed) {
        std::vector<std::string> files;
        // The names are collected before any file is written, relative to the folder and with
        // forward slashes, the same form that the errors use.
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.path().extension() == ".json") files.push_back(e.path().lexically_relative(folder).generic_string());
        ASSERT_FALSE(files.empty());
        ContentMutator mutator(seed);
        int accepted = 0, rejected = 0;
        for (const std::string& file : files) {
            // Each mutant is made from this original and not from the mutant before it, so the
            // damage doesn't pile up.
            const std::string original = ReadFile((folder / file).string());
            for (int i = 0; i < 4; ++i) {
                const std::string mutant = mutator.Mutate(original);
                WriteFile((folder / file).string(), mutant);
                // The whole folder is checked and not just the mutant, since a change in one file
                // can break the references to it in another.
                std::vector<ContentError> errors = CheckContent(folder);
                CheckMessages(folder, errors, file, mutant);
                CheckBuildAgrees(folder, errors.empty(), file, mutant);
                (errors.empty() ? accepted : rejected)++;
                // An ASSERT in the two helpers leaves only that helper, so the loop has to look
                // for a failure itself. Stopping here keeps the report to the first mutant that
                // failed.
                if (HasFailure()) return;
            }
            // Put back before the next file's turn, so that only one file at a time differs from
            // the good folder.
            WriteFile((folder / file).string(), original);
        }
        // The mutations reach both outcomes.
        EXPECT_GT(accepted, 0);
        // The division is a whole-number one: with 40 accepted mutants, at least 11 must have been
        // rejected. If nearly all were accepted, the error paths would hardly be tested.
        EXPECT_GT(rejected, accepted / 4);
    }

    void CheckMessages(const fs::path& folder, const std::vector<ContentError>& errors, const std::string& file, const std::string& mutant) {
        for (const ContentError& e : errors) {
            ASSERT_FALSE(e.message.empty()) << file << ":\n" << mutant;
            // Holds because mutants are only ever written over existing files; no file is taken
            // away. The error may name a file other than the mutated one.
            ASSERT_TRUE(fs::exists(folder / e.file)) << e.ToString();
            // An empty pointer stands for the whole document and is also what malformed JSON gets,
            // so this has to come before the parse below.
            if (e.pointer.empty()) continue;
            // The pointer names a place that is in the file (read leniently: a repeated key still parses).
            json doc = json::parse(ReadFile((folder / e.file).string()), nullptr, false);
            ASSERT_FALSE(doc.is_discarded()) << e.ToString();
            bool found = false;
            try {
                // Building the pointer throws when its text is malformed. The exception is
                // swallowed and leaves found false, so the assertion below fails with the file and
                // the mutant in its message.
                found = doc.contains(json::json_pointer(e.pointer));
            } catch (const json::exception&) {
            }
            ASSERT_TRUE(found) << e.ToString() << "\nin " << file << ":\n" << mutant;
        }
    }

    // Building into a world succeeds exactly when the check passed, and a failed scene builds nothing.
    void CheckBuildAgrees(const fs::path& folder, bool checkPassed, const std::string& file, const std::string& mutant) {
        ContentLibrary library(&world());
        std::vector<ContentError> errs;
        // The same error list goes on to BuildScene, so a disagreement at the end prints what both
        // steps found.
        bool ok = library.Open(folder, errs);
        for (const std::string& scene : library.ScenePaths()) {
            world().BeginBuild(100);
            bool built = library.BuildScene(world(), scene, errs);
            world().EndBuild();
            // A scene that fails halfway must not leave the objects made so far behind in the
            // world.
            if (!built) {
                EXPECT_EQ(world().ObjectCount(), 0) << scene;
            }
            // One failed scene keeps the result false, whatever the later ones do, but they are
            // still built and checked.
            ok = built && ok;
            // Empties the scene before the next one, whose object count would otherwise include
            // these.
            world().UnloadScene();
        }
        world().Clear(); // the templates too
        // Fails in both directions: when the check passes content that can't be built, and when it
        // rejects content that can.
        EXPECT_EQ(ok, checkPassed) << Describe(errs) << "\nin " << file << ":\n" << mutant;
    }
};

TEST_F(ContentFuzzTest, MutatedShippedContent) {
    TempDirectory dir;
    // Fuzz overwrites files in place, so it gets a copy and never the shipped folder.
    CopyTree(ShippedContent(), dir.Path());
    Fuzz(dir.Path(), 40, 7);
}

TEST_F(ContentFuzzTest, MutatedContentOfEveryForm) {
    ContentDir content;
    WriteRichContent(content);
    // The unmutated folder must pass first. Otherwise its own errors would reject the mutants, and
    // the run would say little about the mutations.
    std::vector<ContentError> errors = CheckContent(content.Path());
    ASSERT_TRUE(errors.empty()) << Describe(errors);
    Fuzz(content.Path(), 60, 11);
}

TEST(ContentPlayFuzzTest, TheShippedContentPlaysItsFirstLayoutWithoutAnErrorLine) {
    int placed = 0;
    float carrierZ = 0;
    // The callback writes to locals, and each call replaces the values of the one before, so the
    // checks below see the last ones.
    const ContentRun run = RunContentFrames(ShippedContent(), 150, [&](Engine& engine) {
        const auto* generator = engine.world.FindObjectOfType<LevelGenerator>();
        // Without a generator the count stays 0, and the check below fails instead of the test
        // crashing on a null pointer. The carrier is handled the same way.
        placed = generator ? generator->obstacleParent->childCount() : 0;
        const auto* carrier = engine.world.FindObjectOfType<Bullet>();
        carrierZ = carrier ? carrier->transform().position().z : 0;
    });
    // Stops here when loading failed, as the measured values would mean nothing.
    ASSERT_TRUE(run.loaded) << ::testing::PrintToString(run.errors);
    EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
    EXPECT_GT(placed, 0) << "the first layout is out";
    EXPECT_GT(carrierZ, 0.25f) << "the held finger pushed the carrier";
}

// What the check accepts of mutated shipped files, the scene included, the game loads
// and plays: the first layout, a held finger and two swipes.
TEST(ContentPlayFuzzTest, WhatTheCheckAcceptsOfMutatedShippedContentLoadsAndPlays) {
    TempDirectory dir;
    CopyTree(ShippedContent(), dir.Path());
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir.Path()))
        if (e.path().extension() == ".json") files.push_back(e.path().lexically_relative(dir.Path()).generic_string());
    // Directory iteration has no fixed order. One mutator serves the files in turn, so sorting
    // them keeps the pairing of files and mutants the same from run to run.
    std::sort(files.begin(), files.end());
    ContentMutator mutator(23);
    size_t played = 0;
    for (const std::string& file : files) {
        const std::string original = ReadFile(dir / file);
        for (int i = 0; i < 4; ++i) {
            const std::string mutant = mutator.Mutate(original);
            WriteFile(dir / file, mutant);
            // Rejected mutants are skipped without being counted. The file is overwritten in the
            // next round or restored after the loop, so nothing has to be undone here.
            if (!CheckContent(dir.Path()).empty()) continue;
            const ContentRun run = RunContentFrames(dir.Path(), 150);
            ASSERT_TRUE(run.loaded) << file << ":\n" << mutant << "\n" << ::testing::PrintToString(run.errors);
            // All the requested frames must have run, so a game that loads and then stops early
            // fails too.
            ASSERT_EQ(run.frames, 150);
            ++played;
        }
        WriteFile(dir / file, original);
    }
    // Keeps the test from passing without playing anything. With 20 files there are 80 mutants,
    // and more than 5 of them must have reached the game.
    EXPECT_GT(played, files.size() / 4) << "mutants pass the check and reach the game";
}

} // namespace
} // namespace sb::test
