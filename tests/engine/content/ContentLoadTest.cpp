// Loading scenes, templates and data assets from a content folder.
#include "engine/content/ContentLibrary.h"

#include "engine/content/helpers/ContentTestSupport.h"
#include "engine/physics/Layers.h"
#include "engine/reflect/helpers/ProbeTypes.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

// Runs ContentLibrary against a real folder: JSON files are written first, the library then opens
// the folder, and a scene is built through the engine's SceneManager so that live objects can be
// inspected. SetUp supplies an asset file and a template that refer to each other, and the tests
// add scenes on top. The order is fixed: files must be written before Open, and Open must come
// before Load, because the scene builder dereferences the library. Errors from opening stay local
// to the call, while errors from building scenes gather in sceneErrors.
class ContentLoadTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterProbeTypes();
        // The log is reached through the class, not an instance, so entries of an earlier test in
        // the same process would still be there. Two tests depend on its exact contents.
        Probe::AwakeLog().clear();
        // "#b" has no file name and so means asset b of this same file. The references also form a
        // ring across files: a leads to b, b to the Blade template, and Blade's probe back to a.
        // Loading has to cope with that, whichever file is read first.
        content.Write("assets/Things.json", R"({"kind": "assets", "assets": [
            {"type": "ProbeAsset", "id": "a", "fields": {"value": 1, "next": {"asset": "#b"}}},
            {"type": "ProbeAsset", "id": "b", "fields": {"value": 2, "prefab": {"template": "templates/Blade.json"}}}]})");
        // The path "Blade/Tip" starts with the root's own name. The count of 4 and the scale of 2
        // are the values that later tests look for in placed copies.
        content.Write("templates/Blade.json", R"({"kind": "template", "root": {
            "name": "Blade", "layer": "Shuriken", "transform": {"localScale": [2, 2, 2]},
            "components": [{"type": "Probe", "id": "bladeProbe",
                            "fields": {"count": 4, "other": {"object": "Blade/Tip"}, "asset": {"asset": "assets/Things.json#a"}}}],
            "children": [{"name": "Tip", "transform": {"localPosition": [0, 0, 1]}}]}})");
    }

    // Opens the folder into this engine's world; fails the test on any error.
    void Open() {
        // This helper has to return void, since a failing ASSERT_TRUE leaves the function with a
        // plain return. A test that expects opening to fail makes its library by hand instead.
        library = std::make_unique<ContentLibrary>(&world());
        std::vector<ContentError> errs;
        ASSERT_TRUE(library->Open(content.Path(), errs)) << Describe(errs);
    }
    // Loads a scene file the way the game does: through a SceneManager builder.
    bool Load(const std::string& path = "scenes/Main.json") {
        // The path is captured by value, because the builder outlives this statement and runs
        // inside LoadSceneNow. The library is reached through this, so it is looked up when the
        // scene is built.
        int index = engine->scenes.AddScene(path, [this, path](World& w) { return library->BuildScene(w, path, sceneErrors); });
        // A builder that reports failure makes this false, and the reasons are then in
        // sceneErrors.
        return engine->scenes.LoadSceneNow(world(), index);
    }

    ContentDir content;
    // Made in the test rather than with the fixture, because it needs the world. Being declared
    // after content, it is destroyed before the folder it reads from.
    std::unique_ptr<ContentLibrary> library;
    // Load does not clear this, so a test that counts errors should load only once before it
    // looks.
    std::vector<ContentError> sceneErrors;
};

// Covers the forms a reference can take: an object path from the scene's root, a component id, an
// asset as file and id, and an object inside a template. The id "second" belongs to an object
// written after the one that uses it, so references cannot be settled while reading from top to
// bottom.
TEST_F(ContentLoadTest, SceneBuildsItsTreeComponentsAndReferences) {
    content.Write("scenes/Main.json", R"({"kind": "scene", "objects": [
        {"name": "Rig", "layer": "UI", "transform": {"localPosition": [1, 2, 3], "localRotation": [0, 90, 0]},
         "children": [{"name": "Camera", "active": false}, {"name": "Probe Holder", "components": [
            {"type": "Probe", "id": "first", "enabled": false, "fields": {
                "other": {"object": "Rig/Camera"}, "pivot": {"object": "Rig"}, "peer": {"id": "second"},
                "asset": {"asset": "assets/Things.json#b"}, "path": [{"marker": {"template": "templates/Blade.json", "object": "Blade/Tip"}}]}}]}]},
        {"name": "Second", "components": [{"type": "Probe", "id": "second", "fields": {"count": 5}}]}]})");
    Open();
    ASSERT_TRUE(Load()) << Describe(sceneErrors);

    GameObject* rig = world().Find("Rig");
    ASSERT_NE(rig, nullptr);
    // No project settings are written here, so "UI" is looked up in the built-in layer table,
    // where it is 5.
    EXPECT_EQ(rig->layer(), 5);
    EXPECT_EQ(rig->transform().localPosition(), Vec3(1, 2, 3));
    GameObject* camera = &rig->transform().GetChild(0)->gameObject();
    EXPECT_FALSE(camera->activeSelf());
    auto* first = rig->transform().Find("Probe Holder")->gameObject().GetComponent<Probe>();
    auto* second = world().Find("Second")->GetComponent<Probe>();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->enabled());
    // Camera is inactive, and a reference to it must resolve all the same.
    EXPECT_EQ(first->other.Get(), camera);
    EXPECT_EQ(first->pivot.Get(), &rig->transform()); // an object given for a component field stands for its component
    EXPECT_EQ(first->peer.Get(), second);
    // Compared by address: the field holds the library's own asset, not a copy.
    EXPECT_EQ(first->asset.Get(), library->Find<ProbeAsset>("assets/Things.json#b"));
    GameObject* blade = library->FindTemplate("templates/Blade.json");
    // A reference into a template leads to the template's own Tip. Nothing is placed in the scene
    // for it.
    EXPECT_EQ(first->path[0].marker.Get(), &blade->transform().GetChild(0)->gameObject());
    // Assets refer to each other and to templates.
    auto* a = library->Find<ProbeAsset>("assets/Things.json#a");
    EXPECT_EQ(a->next->value, 2);
    EXPECT_EQ(a->next->prefab.Get(), blade);
    // An asset takes its id as its name.
    EXPECT_EQ(a->name, "a");
}

// A scene is read from its file once and kept: every reload builds it anew from what
// was read, as the first load did, whatever became of the objects the last load made.
TEST_F(ContentLoadTest, AReloadedSceneIsBuiltAsTheFirstLoadBuiltIt) {
    // The scene holds three links that could go stale on a reload: an object path, a component id,
    // and the reference inside a placed template copy.
    content.Write("scenes/Main.json", R"({"kind": "scene", "objects": [
        {"name": "Rig", "transform": {"localPosition": [1, 2, 3]}, "children": [
            {"name": "Camera"},
            {"name": "Probe Holder", "components": [{"type": "Probe", "id": "first", "fields": {
                "count": 7, "other": {"object": "Rig/Camera"}, "peer": {"id": "second"}}}]}]},
        {"name": "Second", "components": [{"type": "Probe", "id": "second", "fields": {"count": 5}}]},
        {"instance": "templates/Blade.json", "name": "Placed"}]})");
    Open();
    // The second pass shows that changes to the first load's objects do not leak through. The
    // third shows that rebuilding does not use up or alter what was kept.
    for (int load = 0; load < 3; ++load) {
        ASSERT_TRUE(Load()) << Describe(sceneErrors);
        GameObject* rig = world().Find("Rig");
        ASSERT_NE(rig, nullptr) << "load " << load;
        auto* first = rig->transform().Find("Probe Holder")->gameObject().GetComponent<Probe>();
        GameObject* placed = world().Find("Placed");
        ASSERT_NE(placed, nullptr) << "load " << load;
        auto* bladeProbe = placed->GetComponent<Probe>();
        EXPECT_EQ(rig->transform().localPosition(), Vec3(1, 2, 3)) << "load " << load;
        EXPECT_EQ(first->count, 7) << "load " << load;
        EXPECT_EQ(first->other.Get(), &rig->transform().Find("Camera")->gameObject()) << "load " << load;
        EXPECT_EQ(first->peer.Get(), world().Find("Second")->GetComponent<Probe>()) << "load " << load;
        // The copy's probe must point at the Tip of this load's copy, not at the template's Tip or
        // at one from an earlier load.
        EXPECT_EQ(bladeProbe->other.Get(), &placed->transform().Find("Tip")->gameObject()) << "load " << load;
        // What this load's objects go through must not reach the next load.
        rig->transform().SetLocalPosition(Vec3(9));
        first->count = 1;
        bladeProbe->count = 0;
        // This leaves first->other referring to a destroyed object, so the next pass succeeds only
        // if the reference is resolved afresh.
        Destroy(&rig->transform().Find("Camera")->gameObject());
        Step();
    }
}

// The placed copy is renamed, and the scene's paths follow the new name: "Lead Blade/Tip",
// although the template calls its root "Blade". Its transform gives only a position, so the other
// transform values must come from the template.
TEST_F(ContentLoadTest, TemplatesAreTemplateRootsAndInstancesAreTrueClones) {
    content.Write("scenes/Main.json", R"({"kind": "scene", "objects": [
        {"instance": "templates/Blade.json", "name": "Lead Blade", "transform": {"localPosition": [0, 1, 0]}},
        {"name": "Holder", "components": [{"type": "Probe", "fields": {"other": {"object": "Lead Blade/Tip"},
                                                                         "peer": {"object": "Lead Blade"}}}]}]})");
    Open();
    ASSERT_TRUE(Load()) << Describe(sceneErrors);
    GameObject* blade = library->FindTemplate("templates/Blade.json");
    ASSERT_NE(blade, nullptr);
    EXPECT_TRUE(blade->IsTemplate());
    EXPECT_TRUE(blade->transform().GetChild(0)->gameObject().IsTemplate());
    EXPECT_EQ(blade->layer(), 8);
    EXPECT_EQ(blade->transform().localScale(), Vec3(2));
    auto* templateProbe = blade->GetComponent<Probe>();
    // Within the template, references stay within the template.
    EXPECT_EQ(templateProbe->other.Get(), &blade->transform().GetChild(0)->gameObject());

    GameObject* lead = world().Find("Lead Blade");
    ASSERT_NE(lead, nullptr);
    EXPECT_FALSE(lead->IsTemplate());
    EXPECT_EQ(lead->transform().localPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(lead->transform().localScale(), Vec3(2)); // kept from the template
    auto* leadProbe = lead->GetComponent<Probe>();
    // Each copied component remembers the template component it was cloned from.
    EXPECT_EQ(leadProbe->TemplateSource(), templateProbe);
    GameObject* tip = &lead->transform().GetChild(0)->gameObject();
    // The template's reference to its own Tip is redirected to the copy's Tip during cloning.
    // Without that, all copies would share the template's child.
    EXPECT_EQ(leadProbe->other.Get(), tip);
    auto* holder = world().Find("Holder")->GetComponent<Probe>();
    EXPECT_EQ(holder->other.Get(), tip);
    EXPECT_EQ(holder->peer.Get(), leadProbe);
}

// Overrides set fields of components inside one placed copy; references in them reach
// the scene, the copy's own references stay its own, and other copies keep the template's.
TEST_F(ContentLoadTest, AnInstanceOverridesFieldsOfItsCopyOnly) {
    // The override picks its component by type name and lists only the fields that change. Its
    // peer is an id from the surrounding scene, written further down.
    content.Write("scenes/Main.json", R"({"kind": "scene", "objects": [
        {"instance": "templates/Blade.json", "name": "Changed", "overrides": [
            {"component": "Probe", "fields": {"count": 9, "peer": {"id": "outside"}}}]},
        {"instance": "templates/Blade.json", "name": "Plain"},
        {"name": "Outside", "components": [{"type": "Probe", "id": "outside"}]}]})");
    Open();
    ASSERT_TRUE(Load()) << Describe(sceneErrors);
    auto* changed = world().Find("Changed")->GetComponent<Probe>();
    auto* plain = world().Find("Plain")->GetComponent<Probe>();
    EXPECT_EQ(changed->count, 9);
    EXPECT_EQ(changed->peer.Get(), world().Find("Outside")->GetComponent<Probe>());
    EXPECT_EQ(changed->other.Get(), &world().Find("Changed")->transform().GetChild(0)->gameObject());
    // Overriding fields does not cut the copy's link to its template.
    EXPECT_EQ(changed->TemplateSource(), library->FindTemplate("templates/Blade.json")->GetComponent<Probe>());
    EXPECT_EQ(plain->count, 4);
    // The template sets no peer, so one here would mean that the first copy's override had reached
    // the template or its sibling.
    EXPECT_EQ(plain->peer.Get(), nullptr);
}

TEST_F(ContentLoadTest, CreationHooksRunOnlyOnceTheWholeSceneIsBuilt) {
    // The first object's probe points at one written later in the file.
    content.Write("scenes/Main.json", R"({"kind": "scene", "objects": [
        {"name": "Early", "components": [{"type": "Probe", "fields": {"peer": {"id": "late"}}}]},
        {"name": "Late", "components": [{"type": "Probe", "id": "late", "fields": {"count": 6}}]}]})");
    Open();
    ASSERT_TRUE(Load()) << Describe(sceneErrors);
    // "Early:6" means that when Early's hook ran, its peer was linked and already held its count
    // of 6, although Late comes second in the file. Hooks run object by object during the build
    // would have found no finished peer. Late has no peer, hence "none".
    EXPECT_EQ(Probe::AwakeLog(), (std::vector<std::string>{"Early:6", "Late:none"}));
}

TEST_F(ContentLoadTest, DataAssetsAndTemplatesOutliveSceneReloads) {
    content.Write("scenes/Main.json", R"({"kind": "scene", "objects": [
        {"name": "Holder", "components": [{"type": "Probe", "fields": {"asset": {"asset": "assets/Things.json#a"}}}]}]})");
    Open();
    ASSERT_TRUE(Load());
    ProbeAsset* asset = world().Find("Holder")->GetComponent<Probe>()->asset.Get();
    // A Ref can be asked later whether its object still exists, which a raw pointer cannot tell.
    Ref<GameObject> firstHolder = world().Find("Holder");
    asset->value = 42; // run-time state of a shared asset stays with it
    ASSERT_TRUE(Load());
    EXPECT_FALSE(firstHolder);
    EXPECT_EQ(world().Find("Holder")->GetComponent<Probe>()->asset.Get(), asset);
    EXPECT_EQ(asset->value, 42);
    EXPECT_NE(library->FindTemplate("templates/Blade.json"), nullptr);
    // Only the second load's Holder counts: the first one is gone, and templates are not included
    // in the world's object count.
    EXPECT_EQ(world().ObjectCount(), 1);
}

// The bad value sits in the last object, so a loader that created objects as it went would already
// have made A, B and a Blade copy.
TEST_F(ContentLoadTest, ASceneWithOneBadValueBuildsNothing) {
    content.Write("scenes/Main.json", R"({"kind": "scene", "objects": [
        {"name": "A", "components": [{"type": "Probe"}], "children": [{"name": "B"}]},
        {"instance": "templates/Blade.json"},
        {"name": "C", "components": [{"type": "Probe", "fields": {"count": 99}}]}]})");
    Open();
    EXPECT_FALSE(Load());
    ASSERT_EQ(sceneErrors.size(), 1u);
    // Pointers count from 0, so /objects/2 is C, the third object.
    EXPECT_EQ(sceneErrors[0].ToString(), "scenes/Main.json: /objects/2/components/0/fields/count: value 99 is outside the range [0, 10]");
    EXPECT_EQ(world().ObjectCount(), 0);
    EXPECT_TRUE(Probe::AwakeLog().empty());
}

// A chain of three: the scene needs Referrer.json, which needs Bad.json, where one of two assets
// has a wrong value.
TEST_F(ContentLoadTest, AFileThatDoesNotLoadTakesItsReferrersWithIt) {
    content.Write("assets/Bad.json", R"({"kind": "assets", "assets": [
        {"type": "ProbeAsset", "id": "good", "fields": {"value": 1}},
        {"type": "ProbeAsset", "id": "bad", "fields": {"value": "x"}}]})");
    // A file with a single "asset" is referred to by its path alone, without a "#" part.
    content.Write("assets/Referrer.json", R"({"kind": "assets", "asset": {"type": "ProbeAsset", "fields": {"next": {"asset": "assets/Bad.json#good"}}}})");
    content.Write("scenes/Main.json", R"({"kind": "scene", "objects": [
        {"name": "A", "components": [{"type": "Probe", "fields": {"asset": {"asset": "assets/Referrer.json"}}}]}]})");
    library = std::make_unique<ContentLibrary>(&world());
    std::vector<ContentError> errs;
    EXPECT_FALSE(library->Open(content.Path(), errs));
    // This asset is valid in itself, but a file loads as a whole or not at all.
    EXPECT_EQ(library->FindAsset("assets/Bad.json#good"), nullptr);
    EXPECT_EQ(library->FindAsset("assets/Referrer.json"), nullptr);
    // An unrelated file stays usable although Open returned false.
    EXPECT_NE(library->FindAsset("assets/Things.json#a"), nullptr);
    // One error is for the cause and one for the file that refers to it. The scene adds its own
    // only when it is built below.
    ASSERT_EQ(errs.size(), 2u) << Describe(errs);
    EXPECT_EQ(errs[0].ToString(), "assets/Bad.json: /assets/1/fields/value: expected a whole number, got a string");
    EXPECT_EQ(errs[1].ToString(), "assets/Referrer.json: /asset/fields/next/asset: refers to \"assets/Bad.json\", which did not load");
    EXPECT_FALSE(Load());
    ASSERT_EQ(sceneErrors.size(), 1u);
    EXPECT_EQ(sceneErrors[0].pointer, "/objects/0/components/0/fields/asset/asset");
    EXPECT_NE(sceneErrors[0].message.find("did not load"), std::string::npos);
}

TEST_F(ContentLoadTest, ProjectSettingsFillTheLayerTable) {
    // A layer's number is its position in the list, and an empty string leaves that number
    // unnamed: "Obstacle" is 3. "Shuriken" stays at 8, so the layer that the Blade template names
    // still exists.
    content.Write("ProjectSettings.json", R"({"kind": "projectSettings", "scenes": ["scenes/Main.json"],
        "layers": ["Default", "", "Ignore Raycast", "Obstacle", "", "", "", "", "Shuriken"], "ignoredLayerPairs": [["Obstacle", "Obstacle"], ["Default", "Ignore Raycast"]]})");
    content.Write("scenes/Main.json", R"({"kind": "scene", "objects": []})");
    Open();
    library->Settings().Apply();
    EXPECT_EQ(Layers::NameToLayer("Obstacle"), 3);
    // The built-in name "UI" is gone, so the project's list replaces the table instead of adding
    // to it.
    EXPECT_EQ(Layers::NameToLayer("UI"), -1);
    EXPECT_TRUE(Layers::GetIgnoreLayerCollision(3, 3));
    // The file gives this pair as layers 0 and 2. Asking in the other order must give the same
    // answer.
    EXPECT_TRUE(Layers::GetIgnoreLayerCollision(2, 0));
    EXPECT_FALSE(Layers::GetIgnoreLayerCollision(0, 3));
    EXPECT_EQ(library->Settings().scenes, std::vector<std::string>{"scenes/Main.json"});
    // The layer table is shared by the whole process. Left as it is, it would upset tests that
    // expect the built-in layers.
    Layers::Reset();
}

TEST_F(ContentLoadTest, TheShippedMainSceneLoads) {
    // The Open helper is bypassed because it opens the temporary folder, not the shipped one.
    library = std::make_unique<ContentLibrary>(&world());
    std::vector<ContentError> errs;
    ASSERT_TRUE(library->Open(ShippedContent(), errs)) << Describe(errs);
    // Has to be fatal, since the next line takes the first element.
    ASSERT_FALSE(library->Settings().scenes.empty());
    ASSERT_TRUE(Load(library->Settings().scenes[0])) << Describe(sceneErrors);
    EXPECT_NE(world().Find("Main Camera"), nullptr);
}

} // namespace
} // namespace sb::test
