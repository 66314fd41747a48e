/*
 * Loads a folder of JSON content into assets, templates and scenes, collecting errors with their
 * place in the file. Open scans the folder, then reads the settings, then loads assets and
 * templates together; scenes are read when asked for and build on those. Each file is read in two
 * passes: the first creates detached objects and queues their fields, the second fills the fields,
 * resolving references through Resolver. BuildScene commits the detached tree to a world and
 * remaps references from the detached objects to the built ones. A file that failed stays listed,
 * so references to it can say why they fail.
 */
#include "engine/content/ContentLibrary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#include "engine/content/ContentPath.h"
#include "engine/content/JsonFile.h"
#include "engine/content/ObjectTree.h"
#include "engine/physics/Collider.h"
#include "engine/platform/RegularFile.h"
#include "engine/scene/Asset.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRecycler.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace sb {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

enum class FileKind { Unknown, Scene, Template, Assets, Settings };

const char* KindName(FileKind k) {
    switch (k) {
    case FileKind::Scene: return "scene";
    case FileKind::Template: return "template";
    case FileKind::Assets: return "assets";
    case FileKind::Settings: return "projectSettings";
    default: return "unknown";
    }
}

// Unknown is left out of the list, so a file that calls itself "unknown" is refused like one with
// a misspelt kind.
FileKind KindFromName(std::string_view name) {
    for (FileKind k : {FileKind::Scene, FileKind::Template, FileKind::Assets, FileKind::Settings})
        if (name == KindName(k)) return k;
    return FileKind::Unknown;
}

// A field read put off until every object of the load exists, so references can point anywhere.
struct PendingRead {
    Object* target;
    const ClassInfo* cls;
    // Points into the file's parsed document, or at the shared empty object of DeferKey, so the
    // document must stay in place until ReadPendingFields has run.
    const json* values;
    // Where the values stand in the file, so that an error found in the later pass still names the
    // right place.
    JsonReader::Mark mark;
};

// A reference from one file to another, to reject the referrer when the other does not load.
struct FileReference {
    std::string file;
    JsonReader::Mark mark;
};

struct ContentFile;

// One pass over one file's entries.
struct FileRead {
    explicit FileRead(ContentFile& f);
    ContentFile& file;
    // The reader below reports into this list of the same object, so a FileRead must not move; it
    // is held by unique_ptr, which can be handed on without moving it.
    std::vector<ContentError> errors;
    JsonReader reader;
    ObjectTree tree;
    std::vector<GameObject*> roots; // top-level objects of a scene or template
    // Filled by RegisterId from this file's own entries. Ids written inside a template are
    // therefore not found here through an instance of it; a reference reaches them by naming the
    // template.
    std::unordered_map<std::string, Object*> ids;
    std::vector<PendingRead> reads;
    std::vector<FileReference> references;
    size_t colliders = 0; // in this file's objects, instances' copies included
    // Per file that did not load: the one error that names it here, and how many
    // more references to it were found, so the cause is reported once.
    struct FailedTarget {
        // An index into errors rather than a pointer, because the list may move as it grows.
        size_t error;
        size_t more = 0;
    };
    std::unordered_map<std::string, FailedTarget> failedTargets;
};

struct ContentFile {
    std::string path;
    FileKind kind = FileKind::Unknown;
    json doc;
    // Starts false and may be set at the scan, with the settings or during LoadShared.
    // ResolveFile, FindAsset and FindTemplate refuse a file once it is set.
    bool failed = false;
    // Data assets of an assets file, by id.
    std::vector<std::unique_ptr<Object>> assets;
    // Plain pointers to the objects owned by the list above; the two are filled and cleared
    // together.
    std::map<std::string, Asset*> assetIds;
    // A template's root and ids: detached while loading, in the world afterwards.
    GameObject* root = nullptr;
    std::unordered_map<std::string, Object*> ids;
    size_t colliders = 0; // a loaded template's, which each instance of it adds to its scene
    // Also a signal to Resolver: while it is set, a template's objects are looked up in this pass,
    // as root and ids are not filled yet.
    std::unique_ptr<FileRead> read; // while loading
    std::unique_ptr<FileRead> kept; // a checked template's detached objects, when there is no world
};

FileRead::FileRead(ContentFile& f) : file(f), reader(f.path, errors) {}

// e[key] when it is there and a boolean; reports any other value.
std::optional<bool> ReadFlag(const json& e, const char* key, JsonReader& r) {
    if (!e.contains(key)) return std::nullopt;
    auto step = r.At(key);
    if (e[key].is_boolean()) return e[key].get<bool>();
    r.Error("expected true or false");
    return std::nullopt;
}

// Each collider costs every physics step more than its share (a body's colliders are
// walked together), so content may ask for only so many; authored files use a few.
constexpr size_t kMaxTemplateColliders = 64;
constexpr size_t kMaxSceneColliders = 256;

// Counts `added` more colliders into the file, reporting (at the reader's place) the
// first step past the bound for its kind of file.
void CountColliders(FileRead& fr, bool scene, size_t added) {
    const size_t bound = scene ? kMaxSceneColliders : kMaxTemplateColliders;
    // Remembering whether the count was within the bound before adding makes the error appear
    // once. A template with 60 colliders that gets 5 more reaches 65 and is reported; the ones
    // after that are only counted.
    const bool within = fr.colliders <= bound;
    fr.colliders += added;
    if (within && fr.colliders > bound)
        fr.reader.Error("brings the " + std::string(scene ? "scene" : "template") + "'s colliders to " +
                        std::to_string(fr.colliders) + ", past the bound of " + std::to_string(bound) + " colliders per " +
                        (scene ? "scene (instances included)" : "template"));
}

std::string ClassNameOf(const Object* o) {
    if (const ClassInfo* c = o->GetClass()) return c->name;
    return "object";
}

} // namespace

struct ContentLibrary::Impl {
    // May be null: templates then stay detached, which is enough to check content.
    World* world = nullptr;
    fs::path root;
    // A std::map keeps each entry at one address as others are added. FileRead::file, the queued
    // reads and the list in LoadShared all hold on to entries and rely on this.
    std::map<std::string, ContentFile, std::less<>> files;
    // Scene files read without errors, kept for the next load of the same scene: the
    // detached tree is only copied from, so a reload (each level's end) builds from it
    // without reading the file's objects and fields again.
    std::map<std::string, std::unique_ptr<FileRead>, std::less<>> readScenes;
    // A build's working lists, kept with their room from one scene load to the next.
    RefRemap buildRemap;
    std::vector<Component*> buildMade;
    std::vector<GameObject*> buildRoots;
    ProjectSettings settings;
    bool hasSettings = false;
    bool opened = false;

    ContentFile* FindFile(std::string_view path) {
        auto it = files.find(path);
        return it == files.end() ? nullptr : &it->second;
    }

    void Scan(std::vector<ContentError>& errors);
    void ReadSettings(std::vector<ContentError>& errors);
    void ReadStructure(FileRead& fr);
    void ReadPendingFields(FileRead& fr);
    void LoadShared(std::vector<ContentError>& errors);
    bool ReadScene(std::string_view path, std::vector<ContentError>& errors, std::unique_ptr<FileRead>& out);

    // Entries.
    void ReadAssetEntry(const json& e, bool needsId, FileRead& fr);
    GameObject* ReadObject(const json& e, GameObject* parent, FileRead& fr, ObjectTree::Node& node, int depth = 0);
    // An instance's "overrides": fields of components in the placed copy of its template.
    void ReadOverrides(const json& list, GameObject& root, FileRead& fr, ObjectTree::Node& node);
    void ReadComponent(const json& e, GameObject& owner, FileRead& fr);
    void RegisterId(const json& id, Object* o, FileRead& fr);
    // Reads e[key] as target's fields once every object of the load exists. With
    // `always`, a left-out key still reads (no values), so the fields that the game
    // cannot do without are checked against their defaults, at e.
    void DeferKey(const json& e, const char* key, Object* target, const ClassInfo& cls, FileRead& fr, bool always = false) {
        // Static because the queued read keeps its address long after this call has returned.
        static const json kNoValues = json::object();
        if (!e.contains(key)) {
            if (always) fr.reads.push_back({target, &cls, &kNoValues, fr.reader.Here()});
            return;
        }
        // The key is entered before the place is recorded, so later errors point inside the fields
        // and not at the whole entry.
        auto step = fr.reader.At(key);
        fr.reads.push_back({target, &cls, &e[key], fr.reader.Here()});
    }

    // References.
    ContentFile* ResolveFile(const json& path, FileKind want, FileRead& fr);
    Object* ResolveAsset(const json& ref, FileRead& fr);
};

namespace {

class Resolver : public RefResolver {
public:
    // Bound to one file's read: "object", "id" and "#id" mean that file unless the reference names
    // another.
    Resolver(ContentLibrary::Impl& l, FileRead& f) : lib(l), fr(f) {}
    Object* Resolve(const json& v, const RefTarget& want, JsonReader& r) override;
    // Without project settings every object's layer is already an error; nothing more to say.
    bool IsLayerName(std::string_view name) const override { return !lib.hasSettings || lib.settings.LayerByName(name) >= 0; }

private:
    Object* PickComponent(Object* found, const json& type, JsonReader& r);
    Object* Fit(Object* found, const RefTarget& want, JsonReader& r);
    ContentLibrary::Impl& lib;
    FileRead& fr;
};

// Narrows the reference step by step: an asset is looked up at once, otherwise "template" chooses
// where to search, "object" or "id" picks from there, "component" picks a part of the result, and
// Fit checks it against the field. Thus {"template": "templates/Blade.json", "object":
// "Blade/Tip"} searches the template's tree and not the file holding the reference. Returns null
// after reporting the reason.
Object* Resolver::Resolve(const json& v, const RefTarget& want, JsonReader& r) {
    if (!v.is_object()) {
        r.Error("expected a reference ({\"object\"}, {\"id\"}, {\"template\"} or {\"asset\"}) or null, got " + JsonShort(v));
        return nullptr;
    }
    if (!CheckKeys(v, {"object", "id", "component", "template", "asset"}, r, "a reference")) return nullptr;
    Object* found = nullptr;
    if (v.contains("asset")) {
        if (v.size() != 1) {
            r.Error("an asset reference takes \"asset\" alone");
            return nullptr;
        }
        {
            auto step = r.At("asset");
            found = lib.ResolveAsset(v["asset"], fr);
        }
        return found ? Fit(found, want, r) : nullptr;
    }
    // Where "object" and "id" look: this file, or the template named.
    std::vector<GameObject*> roots = fr.roots;
    const std::unordered_map<std::string, Object*>* ids = &fr.ids;
    if (v.contains("template")) {
        auto step = r.At("template");
        ContentFile* t = lib.ResolveFile(v["template"], FileKind::Template, fr);
        if (!t) return nullptr;
        if (t->read) {
            // Still loading (this file or another of the same load): its pass holds the objects.
            roots = t->read->roots;
            ids = &t->read->ids;
        } else {
            // Already loaded, as when a scene is read after Open: the root and ids are those
            // LoadShared left behind.
            roots = {t->root};
            ids = &t->ids;
        }
        // With "template" alone the reference means the template's root object; "object" or "id"
        // below replaces it.
        if (!roots.empty()) found = roots.front();
    } else if (fr.file.kind == FileKind::Assets) {
        r.Error("data assets cannot refer to scene objects; use {\"template\"} or {\"asset\"}");
        return nullptr;
    }
    if (v.contains("object") && v.contains("id")) {
        r.Error("give \"object\" or \"id\", not both");
        return nullptr;
    }
    if (v.contains("object")) {
        auto step = r.At("object");
        if (!v["object"].is_string()) {
            r.Error(std::string("expected an object path such as \"Parent/Child\", got ") + JsonTypeName(v["object"]));
            return nullptr;
        }
        std::string problem;
        found = FindObjectByPath(roots, v["object"].get<std::string>(), problem);
        if (!found) {
            r.Error("dangling reference: " + problem);
            return nullptr;
        }
    } else if (v.contains("id")) {
        auto step = r.At("id");
        // An id that is not a string is treated as not found, so both cases end in the same error.
        auto it = v["id"].is_string() ? ids->find(v["id"].get<std::string>()) : ids->end();
        if (it == ids->end()) {
            r.Error("dangling reference: no object or component with id " + JsonShort(v["id"]));
            return nullptr;
        }
        found = it->second;
    } else if (!found) {
        r.Error("a reference needs \"object\", \"id\", \"template\" or \"asset\"");
        return nullptr;
    }
    if (v.contains("component")) {
        auto step = r.At("component");
        found = PickComponent(found, v["component"], r);
        if (!found) return nullptr;
    }
    return Fit(found, want, r);
}

Object* Resolver::PickComponent(Object* found, const json& type, JsonReader& r) {
    auto* object = dynamic_cast<GameObject*>(found);
    if (!object) {
        r.Error("\"component\" picks a component of a scene object, but the reference names a " + ClassNameOf(found));
        return nullptr;
    }
    const ClassInfo* cls = type.is_string() ? ClassDB::Find(type.get<std::string>()) : nullptr;
    if (!cls || !cls->isComponent) {
        r.Error("unknown component type " + JsonShort(type));
        return nullptr;
    }
    // IsA accepts derived types, so naming a base type picks the first component that derives from
    // it.
    for (const auto& c : object->Components())
        if (c->GetClass() && c->GetClass()->IsA(cls)) return c.get();
    r.Error("dangling reference: \"" + object->name + "\" has no " + cls->name + " component");
    return nullptr;
}

// A scene object given for a component field stands for its first component of that type.
Object* Resolver::Fit(Object* found, const RefTarget& want, JsonReader& r) {
    // The object itself is tried before its components, so a field that takes scene objects gets
    // the object and not a part of it.
    if (want.accepts(found)) return found;
    if (auto* object = dynamic_cast<GameObject*>(found)) {
        for (const auto& c : object->Components())
            if (want.accepts(c.get())) return c.get();
        r.Error("wrong type: the field takes a " + std::string(want.typeName()) + ", and \"" + object->name + "\" has none");
        return nullptr;
    }
    r.Error("wrong type: the field takes a " + std::string(want.typeName()) + ", not a " + ClassNameOf(found));
    return nullptr;
}

} // namespace

// Finds a file of the wanted kind by its path. The checks run from the text of the path to the
// state of the file, and a null result has already been reported or folded into an earlier error,
// so callers just stop.
ContentFile* ContentLibrary::Impl::ResolveFile(const json& pathJson, FileKind want, FileRead& fr) {
    JsonReader& r = fr.reader;
    if (!pathJson.is_string()) {
        r.Error(std::string("expected a content path such as \"templates/Blade.json\", got ") + JsonTypeName(pathJson));
        return nullptr;
    }
    std::string path = pathJson.get<std::string>();
    if (std::string problem = ContentPathProblem(path); !problem.empty()) {
        r.Error("\"" + path + "\": " + problem);
        return nullptr;
    }
    ContentFile* f = FindFile(path);
    if (!f) {
        r.Error("dangling reference: no file \"" + path + "\" in the content folder");
        return nullptr;
    }
    // Tested before the kind, since a file that failed early may still be of kind Unknown and
    // would otherwise be blamed for that.
    if (f->failed) {
        const std::string message = "\"" + path + "\" did not load (see its errors)";
        // The index is taken before the error is added, so it is the place the new error will get:
        // with 3 errors in the list it is 3. A third reference to the same file then changes that
        // message to "2 more references" and adds no new entry.
        auto [it, first] = fr.failedTargets.try_emplace(path, FileRead::FailedTarget{fr.errors.size()});
        if (first) {
            r.Error(message);
        } else {
            r.FoldedError();
            ++it->second.more;
            fr.errors[it->second.error].message = message + "; " + std::to_string(it->second.more) + " more reference" +
                                                  (it->second.more == 1 ? "" : "s") + " to it in this file";
        }
        return nullptr;
    }
    if (f->kind != want) {
        r.Error("\"" + path + "\" is of kind \"" + KindName(f->kind) + "\", not \"" + KindName(want) + "\"");
        return nullptr;
    }
    // The target is good so far but may still fail later in the same load; LoadShared goes through
    // this list to reject the files that depend on it.
    fr.references.push_back({path, r.Here()});
    return f;
}

// Takes "path#id", "#id" for an asset of the same file, or a path alone when that file holds
// exactly one asset. The asset may still have unread fields, as its address is all a reference
// needs.
Object* ContentLibrary::Impl::ResolveAsset(const json& ref, FileRead& fr) {
    JsonReader& r = fr.reader;
    if (!ref.is_string()) {
        r.Error(std::string("expected \"path#id\", got ") + JsonTypeName(ref));
        return nullptr;
    }
    std::string path, id;
    SplitAssetReference(ref.get<std::string>(), path, id);
    ContentFile* f = nullptr;
    if (path.empty()) {
        if (fr.file.kind != FileKind::Assets) {
            r.Error("\"#id\" alone names an asset of this file, and this is not an assets file");
            return nullptr;
        }
        // Not recorded as a file reference: the file's own errors already decide whether it loads.
        f = &fr.file;
    } else {
        f = ResolveFile(json(path), FileKind::Assets, fr);
        if (!f) return nullptr;
    }
    if (id.empty()) {
        if (f->assetIds.size() == 1) return f->assetIds.begin()->second;
        r.Error("\"" + f->path + "\" holds " + std::to_string(f->assetIds.size()) + " assets; name one with \"#id\"");
        return nullptr;
    }
    auto it = f->assetIds.find(id);
    if (it == f->assetIds.end()) {
        r.Error("dangling reference: \"" + f->path + "\" has no asset \"" + id + "\"");
        return nullptr;
    }
    return it->second;
}

void ContentLibrary::Impl::RegisterId(const json& id, Object* o, FileRead& fr) {
    auto step = fr.reader.At("id");
    if (!id.is_string() || id.get<std::string>().empty()) return fr.reader.Error("expected a non-empty id string");
    // On a duplicate emplace keeps the first owner, so references read later resolve to that one
    // while the second is reported.
    if (!fr.ids.emplace(id.get<std::string>(), o).second) fr.reader.Error("id " + JsonShort(id) + " is used twice in this file");
}

// Creates the asset and registers it by id, but leaves its fields to the second pass. An entry
// that fails one of the checks before creation adds nothing to the file.
void ContentLibrary::Impl::ReadAssetEntry(const json& e, bool needsId, FileRead& fr) {
    JsonReader& r = fr.reader;
    if (!e.is_object()) return r.Error(std::string("expected an asset {\"type\", \"id\", \"fields\"}, got ") + JsonTypeName(e));
    CheckKeys(e, {"type", "id", "fields"}, r, "an asset");
    if (!e.contains("type")) return r.Error("an asset needs a \"type\"");
    const ClassInfo* cls = nullptr;
    {
        auto step = r.At("type");
        cls = e["type"].is_string() ? ClassDB::Find(e["type"].get<std::string>()) : nullptr;
        if (!cls) return r.Error("unknown type " + JsonShort(e["type"]));
        if (!cls->isAsset) return r.Error(cls->name + " is not a data asset type");
        if (!cls->create) return r.Error(cls->name + " cannot be created");
    }
    std::string id;
    if (e.contains("id")) {
        auto step = r.At("id");
        const json& j = e["id"];
        // '#' separates the path from the id in a reference, so an id holding one could not be
        // named.
        if (!j.is_string() || j.get<std::string>().empty() || j.get<std::string>().find('#') != std::string::npos)
            return r.Error("expected a non-empty id without '#'");
        id = j.get<std::string>();
        if (fr.file.assetIds.count(id)) return r.Error("id \"" + id + "\" is used twice in this file");
    } else if (needsId) {
        return r.Error("each asset of a list needs an \"id\"");
    }
    std::unique_ptr<Object> made = cls->create();
    auto* asset = dynamic_cast<Asset*>(made.get());
    if (!asset) return r.Error(cls->name + " is not a data asset type");
    // A single asset without an id goes by its file's name: one in "items/Sword.json" is called
    // "Sword" and is found as "items/Sword.json" or "items/Sword.json#Sword".
    asset->name = id.empty() ? fs::path(fr.file.path).stem().string() : id;
    fr.file.assetIds[id.empty() ? asset->name : id] = asset;
    // Moving the unique_ptr leaves the object where it is, so the pointer stored in assetIds stays
    // good.
    fr.file.assets.push_back(std::move(made));
    // Read even when "fields" is missing, so that required fields are still checked.
    DeferKey(e, "fields", asset, *cls, fr, true);
}

// Reads one entry and, by calling itself, its children into the detached tree, filling node as the
// record of what was made. Null comes back just for an entry that is too deep or is no object;
// other mistakes are reported and reading goes on, so one run shows as many errors as it can.
GameObject* ContentLibrary::Impl::ReadObject(const json& e, GameObject* parent, FileRead& fr, ObjectTree::Node& node, int depth) {
    JsonReader& r = fr.reader;
    // Bounds the reader's recursion on a runaway file.
    constexpr int kMaxDepth = 100;
    // A top-level entry has depth 0, so depth 100 is still read and depth 101 is refused.
    if (depth > kMaxDepth) {
        r.Error("objects nest more than " + std::to_string(kMaxDepth) + " deep");
        return nullptr;
    }
    if (!e.is_object()) {
        r.Error(std::string("expected an object entry {\"name\", ...}, got ") + JsonTypeName(e));
        return nullptr;
    }
    const bool scene = fr.file.kind == FileKind::Scene;
    // A template may not hold instances: there "instance" is an unknown key. Templates therefore
    // do not nest, and a template's collider count covers just the components written in it.
    if (scene)
        CheckKeys(e, {"name", "id", "layer", "active", "transform", "components", "children", "instance", "overrides"}, r,
                  "an object");
    else CheckKeys(e, {"name", "id", "layer", "active", "transform", "components", "children"}, r, "a template object");
    const bool instance = scene && e.contains("instance");
    // Stays empty when the name is missing or bad. An instance then keeps the name that came with
    // the copy, and a plain object is called "?" so that the rest of the entry can be checked.
    std::optional<std::string> name;
    if (e.contains("name")) {
        auto step = r.At("name");
        const json& n = e["name"];
        if (!n.is_string() || n.get<std::string>().empty() || n.get<std::string>().find('/') != std::string::npos)
            r.Error("expected a non-empty name without '/'");
        else name = n.get<std::string>();
    } else if (!instance) {
        r.Error("an object needs a \"name\"");
    }
    GameObject* object = nullptr;
    if (instance) {
        if (e.contains("components") || e.contains("children"))
            r.Error("an instance takes only name, id, layer, active, transform and overrides; change the template instead");
        const GameObject* source = nullptr;
        size_t sourceColliders = 0;
        {
            auto step = r.At("instance");
            ContentFile* t = ResolveFile(e["instance"], FileKind::Template, fr);
            if (t) {
                // Scenes are read after LoadShared has finished, so the template's root and
                // collider count are final here.
                source = t->root;
                sourceColliders = t->colliders;
            }
        }
        if (source) {
            // An instance adds its template's whole count: three instances of a template with 5
            // colliders bring 15 to the scene.
            CountColliders(fr, true, sourceColliders);
            object = fr.tree.CopyTree(*source, parent);
            node.instanceOf = source;
            if (name) object->name = *name;
            // Needs the copy made above: the overrides look for their components in it, so the
            // template itself stays unchanged.
            if (e.contains("overrides")) ReadOverrides(e["overrides"], *object, fr, node);
        } else {
            object = fr.tree.NewObject(name.value_or("?"), parent); // stands in so the rest can still be checked
        }
    } else {
        if (e.contains("overrides")) {
            auto step = r.At("overrides");
            r.Error("\"overrides\" belongs to an instance of a template");
        }
        object = fr.tree.NewObject(name.value_or("?"), parent);
    }
    node.object = object;
    if (e.contains("id")) RegisterId(e["id"], object, fr);
    if (e.contains("layer")) {
        auto step = r.At("layer");
        const json& l = e["layer"];
        // A layer that is not a string becomes -1 and ends in the same error as an unknown name.
        int layer = l.is_string() ? settings.LayerByName(l.get<std::string>()) : -1;
        if (layer < 0)
            r.Error("unknown layer " + JsonShort(l) +
                    (hasSettings ? " (layers are named in ProjectSettings.json)" : " (ProjectSettings.json did not load)"));
        else object->SetLayer(layer);
    }
    if (auto active = ReadFlag(e, "active", r)) object->SetActive(*active);
    // Queued without `always`: when "transform" is left out nothing is read, and the transform
    // stays as it was made or copied.
    DeferKey(e, "transform", &object->transform(), *Transform::StaticClass(), fr);
    if (e.contains("components") && !instance) {
        auto step = r.At("components");
        const json& list = e["components"];
        if (ExpectArray(list, r))
            for (size_t i = 0; i < list.size(); ++i) {
                auto at = r.At(i);
                ReadComponent(list[i], *object, fr);
            }
    }
    if (e.contains("children") && !instance) {
        auto step = r.At("children");
        const json& list = e["children"];
        if (ExpectArray(list, r))
            for (size_t i = 0; i < list.size(); ++i) {
                auto at = r.At(i);
                ObjectTree::Node child;
                // The child's node is filled first and then moved into its parent. A child that
                // could not be read is left out of the record, as its node has no object.
                if (ReadObject(list[i], object, fr, child, depth + 1)) node.children.push_back(std::move(child));
            }
    }
    return object;
}

// Finds the component each entry names in the instance's copy and queues its fields like those of
// any other component. A bad entry is reported and skipped, so the ones after it are still read.
void ContentLibrary::Impl::ReadOverrides(const json& list, GameObject& root, FileRead& fr, ObjectTree::Node& node) {
    JsonReader& r = fr.reader;
    auto step = r.At("overrides");
    if (!ExpectArray(list, r)) return;
    for (size_t i = 0; i < list.size(); ++i) {
        auto at = r.At(i);
        const json& o = list[i];
        if (!o.is_object()) {
            r.Error(std::string("expected an override {\"object\", \"component\", \"fields\"}, got ") + JsonTypeName(o));
            continue;
        }
        CheckKeys(o, {"object", "component", "fields"}, r, "an override");
        // Without "object" the override is for the instance's root.
        GameObject* target = &root;
        if (o.contains("object")) {
            auto s = r.At("object");
            if (!o["object"].is_string()) {
                r.Error("expected the path of an object below the instance, such as \"Box/Label\"");
                continue;
            }
            std::vector<GameObject*> below;
            // The path starts below the root: "Box/Label" means Label in the root's child Box, and
            // the root's own name is not part of it. This way an instance can be renamed without
            // changing its overrides.
            for (Transform* c : root.transform().children()) below.push_back(&c->gameObject());
            std::string problem;
            target = FindObjectByPath(below, o["object"].get<std::string>(), problem);
            if (!target) {
                r.Error(problem + " in the instance of \"" + root.name + "\"");
                continue;
            }
        }
        if (!o.contains("component") || !o["component"].is_string()) {
            r.Error("an override needs \"component\", the type of the component it sets");
            continue;
        }
        Component* component = nullptr;
        {
            auto s = r.At("component");
            const ClassInfo* cls = ClassDB::Find(o["component"].get<std::string>());
            if (!cls || !cls->isComponent) {
                r.Error("unknown component type " + JsonShort(o["component"]));
                continue;
            }
            for (const auto& c : target->Components())
                if (c->GetClass() && c->GetClass()->IsA(cls)) {
                    // The first match wins, so when an object has two components of one type, an
                    // override by that type reaches the first.
                    component = c.get();
                    break;
                }
            if (!component) {
                r.Error("\"" + target->name + "\" has no " + cls->name);
                continue;
            }
        }
        if (!o.contains("fields")) {
            r.Error("an override needs \"fields\"");
            continue;
        }
        // Uses the component's real class and not the one named, so an override that names a base
        // type can still set fields of the derived one.
        DeferKey(o, "fields", component, *component->GetClass(), fr);
        // Noted in the node next to instanceOf, so the tree's record shows which parts of the copy
        // differ from the template.
        node.overridden.push_back(component);
    }
}

// Checks the type fully before adding anything, so a refused entry leaves the owner as it was. The
// fields are queued, since they may refer to objects that are not read yet.
void ContentLibrary::Impl::ReadComponent(const json& e, GameObject& owner, FileRead& fr) {
    JsonReader& r = fr.reader;
    if (!e.is_object()) return r.Error(std::string("expected a component {\"type\", \"fields\"}, got ") + JsonTypeName(e));
    CheckKeys(e, {"type", "id", "enabled", "fields"}, r, "a component");
    if (!e.contains("type")) return r.Error("a component needs a \"type\"");
    const ClassInfo* cls = nullptr;
    {
        auto step = r.At("type");
        cls = e["type"].is_string() ? ClassDB::Find(e["type"].get<std::string>()) : nullptr;
        if (!cls) return r.Error("unknown type " + JsonShort(e["type"]));
        if (cls->isAsset) return r.Error(cls->name + " is a data asset type; put it in an assets file");
        if (!cls->isComponent) return r.Error(cls->name + " is not a component type");
        // The object already has its Transform, which ReadObject fills from "transform".
        if (cls == Transform::StaticClass()) return r.Error("every object has its Transform; give it with \"transform\"");
        if (!cls->create) return r.Error(cls->name + " cannot be created");
    }
    // IsA makes every type derived from Collider count. The file's kind chooses which of the two
    // bounds applies.
    if (cls->IsA(Collider::StaticClass())) CountColliders(fr, fr.file.kind == FileKind::Scene, 1);
    Component* c = owner.AddComponent(*cls);
    if (!c) return r.Error("cannot add " + cls->name);
    if (e.contains("id")) RegisterId(e["id"], c, fr);
    // Walks from the type through its bases, since a base class may look up layers of its own.
    // Skipped without settings, because then each name would be reported as missing for one and
    // the same cause.
    if (hasSettings)
        for (const ClassInfo* level = cls; level; level = level->base)
            for (const std::string& layer : level->usesLayers)
                if (settings.LayerByName(layer) < 0)
                    r.Error(cls->name + " looks up the layer \"" + layer + "\", and no layer has that name (layers are named in ProjectSettings.json)");
    if (auto enabled = ReadFlag(e, "enabled", r)) c->SetEnabled(*enabled);
    DeferKey(e, "fields", c, *cls, fr, true);
}

// The first pass: creates the file's objects and assets and queues their fields without resolving
// references between objects. Instances are the exception, as their template must be there to be
// copied.
void ContentLibrary::Impl::ReadStructure(FileRead& fr) {
    JsonReader& r = fr.reader;
    const json& doc = fr.file.doc;
    switch (fr.file.kind) {
    case FileKind::Assets: {
        CheckKeys(doc, {"kind", "assets", "asset"}, r, "an assets file");
        // The two are equal when both keys are present and when neither is; exactly one is wanted.
        if (doc.contains("assets") == doc.contains("asset")) return r.Error("an assets file holds \"assets\" (a list) or \"asset\" (one)");
        if (doc.contains("asset")) {
            auto step = r.At("asset");
            return ReadAssetEntry(doc["asset"], false, fr);
        }
        auto step = r.At("assets");
        if (!ExpectArray(doc["assets"], r)) return;
        for (size_t i = 0; i < doc["assets"].size(); ++i) {
            auto at = r.At(i);
            ReadAssetEntry(doc["assets"][i], true, fr);
        }
        return;
    }
    case FileKind::Template: {
        CheckKeys(doc, {"kind", "root"}, r, "a template file");
        if (!doc.contains("root")) return r.Error("a template file needs \"root\", its root object");
        auto step = r.At("root");
        ObjectTree::Node node;
        if (GameObject* root = ReadObject(doc["root"], nullptr, fr, node)) {
            // Each root is kept twice: in fr.roots, where paths are searched, and as a node in the
            // tree, from which the world's objects are built.
            fr.roots.push_back(root);
            fr.tree.roots.push_back(std::move(node));
        }
        return;
    }
    case FileKind::Scene: {
        CheckKeys(doc, {"kind", "objects"}, r, "a scene file");
        if (!doc.contains("objects")) return r.Error("a scene file needs \"objects\", its top-level objects");
        auto step = r.At("objects");
        if (!ExpectArray(doc["objects"], r)) return;
        for (size_t i = 0; i < doc["objects"].size(); ++i) {
            auto at = r.At(i);
            ObjectTree::Node node;
            if (GameObject* o = ReadObject(doc["objects"][i], nullptr, fr, node)) {
                fr.roots.push_back(o);
                fr.tree.roots.push_back(std::move(node));
            }
        }
        return;
    }
    default: return;
    }
}

// The second pass. It must come after ReadStructure has run for each file of the load, or a
// reference to an object further on would be reported as dangling.
void ContentLibrary::Impl::ReadPendingFields(FileRead& fr) {
    Resolver resolver(*this, fr);
    fr.reader.refs = &resolver;
    for (const PendingRead& p : fr.reads) {
        // Puts the reader back at the place noted in the first pass, so that errors carry the
        // right pointer.
        auto at = fr.reader.Resume(p.mark);
        ReadFields(*p.cls, *p.target, *p.values, fr.reader);
    }
    // The resolver ends with this function, so the reader must not keep its address.
    fr.reader.refs = nullptr;
}

// Finds the content files, parses them and sorts them by kind, without creating objects. A bad
// file is marked and the walk goes on, so each file gets its own error.
void ContentLibrary::Impl::Scan(std::vector<ContentError>& errors) {
    std::error_code ec;
    const fs::path canonicalRoot = fs::weakly_canonical(root, ec);
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        // Names that start with a dot are skipped, and a folder with such a name is not entered.
        if (p.filename().string().rfind('.', 0) == 0) {
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (p.extension() != ".json") continue;
        // The key under which references find the file: relative to the root and with '/' on every
        // platform, as in "templates/Blade.json".
        std::string rel = p.lexically_relative(root).generic_string();
        ContentFile& f = files[rel];
        f.path = rel;
        // Every *.json entry is a content file: one that is not a regular file is refused with
        // the rule it broke, so that a reference to it says it did not load, not that it is missing.
        std::error_code kindError;
        if (!it->is_regular_file(kindError)) {
            std::error_code linkError;
            if (it->is_symlink(linkError) && !fs::exists(p, linkError)) {
                errors.push_back({rel, "", "is a link that leads to nothing; a content file is a regular file"});
            } else {
                std::string text, problem;
                // Called for the reason it gives; the text it may read is dropped.
                ReadRegularFile(p.string(), 0, text, problem);
                errors.push_back({rel, "", problem.empty() ? "is not a regular file" : problem});
            }
            f.failed = true;
            continue;
        }
        // Links may not lead out of the folder.
        fs::path real = fs::weakly_canonical(p, ec);
        // Compares whole path parts, not characters, so "/data/content2/a.json" does not pass as
        // being inside "/data/content". The file is inside when all parts of the root were
        // matched.
        auto [rootEnd, realEnd] = std::mismatch(canonicalRoot.begin(), canonicalRoot.end(), real.begin(), real.end());
        if (rootEnd != canonicalRoot.end()) {
            errors.push_back({rel, "", "links to a file outside the content folder"});
            f.failed = true;
            continue;
        }
        std::optional<json> doc = ReadContentFile(p, rel, errors);
        if (!doc) {
            f.failed = true;
            continue;
        }
        f.doc = std::move(*doc);
        if (!f.doc.is_object() || !f.doc.contains("kind") || !f.doc["kind"].is_string()) {
            errors.push_back({rel, f.doc.is_object() && f.doc.contains("kind") ? "/kind" : "",
                              "a content file is an object with \"kind\": \"scene\", \"template\", \"assets\" or \"projectSettings\""});
            f.failed = true;
            continue;
        }
        f.kind = KindFromName(f.doc["kind"].get<std::string>());
        if (f.kind == FileKind::Unknown) {
            errors.push_back({rel, "/kind", "unknown kind " + JsonShort(f.doc["kind"]) +
                                                " (kinds: \"scene\", \"template\", \"assets\", \"projectSettings\")"});
            f.failed = true;
        } else if (f.kind == FileKind::Settings && rel != ProjectSettings::kFile) {
            errors.push_back({rel, "/kind", std::string("project settings live in ") + ProjectSettings::kFile + " at the content root"});
            f.failed = true;
        }
    }
    if (ec) errors.push_back({root.string(), "", "cannot be read: " + ec.message()});
}

// Runs after Scan, because the scenes it lists are looked up among the files found, and before any
// objects are read, because they need the layer names.
void ContentLibrary::Impl::ReadSettings(std::vector<ContentError>& errors) {
    ContentFile* f = FindFile(ProjectSettings::kFile);
    if (!f) {
        errors.push_back({ProjectSettings::kFile, "", "missing: the content folder needs its project settings"});
        return;
    }
    if (f->failed) return;
    if (f->kind != FileKind::Settings) {
        errors.push_back({f->path, "/kind", "expected \"projectSettings\""});
        f->failed = true;
        return;
    }
    // Errors are collected apart, so settings with any mistake are not taken over at all:
    // hasSettings stays false, and the checks that depend on layers can tell that the names are
    // unknown.
    std::vector<ContentError> own;
    JsonReader r(f->path, own);
    ProjectSettings s = ProjectSettings::Read(f->doc, r);
    for (size_t i = 0; i < s.scenes.size(); ++i) {
        // Looks just at the file's kind; the objects in the scene are not read here.
        ContentFile* scene = FindFile(s.scenes[i]);
        if (!scene || scene->kind != FileKind::Scene)
            own.push_back({f->path, "/scenes/" + std::to_string(i), "\"" + s.scenes[i] + "\" is not a scene file of the content folder"});
    }
    if (!own.empty()) {
        f->failed = true;
        errors.insert(errors.end(), own.begin(), own.end());
        return;
    }
    settings = std::move(s);
    hasSettings = true;
}

// Loads assets and templates as one batch, since they may refer to each other in any direction,
// even in circles. First come all objects, then all fields, then the rejection of files that
// depend on failed ones; what is left is built and its references are moved to the built objects.
void ContentLibrary::Impl::LoadShared(std::vector<ContentError>& errors) {
    std::vector<ContentFile*> batch;
    for (auto& [path, f] : files)
        if (!f.failed && (f.kind == FileKind::Assets || f.kind == FileKind::Template)) {
            f.read = std::make_unique<FileRead>(f);
            batch.push_back(&f);
        }
    // Every object of every file first, then the fields, so references may point anywhere.
    for (ContentFile* f : batch) ReadStructure(*f->read);
    // Marked between the passes so that a field referring to a file with a broken structure is
    // reported where it stands. The second pass can add errors, so the mark is set again after it.
    for (ContentFile* f : batch) f->failed = !f->read->errors.empty();
    for (ContentFile* f : batch) ReadPendingFields(*f->read);
    for (ContentFile* f : batch) f->failed = !f->read->errors.empty();
    // A file that refers to one that did not load does not load either.
    for (bool changed = true; changed;) {
        changed = false;
        for (ContentFile* f : batch) {
            if (f->failed) continue;
            for (const FileReference& ref : f->read->references) {
                const ContentFile* other = FindFile(ref.file);
                if (other && other->failed) {
                    f->read->errors.push_back({f->path, JsonReader::PointerOf(ref.mark), "refers to \"" + ref.file + "\", which did not load"});
                    f->failed = changed = true;
                    break;
                }
            }
        }
    }
    // Maps detached objects to built ones for the whole batch. Fields are remapped after the last
    // Commit, as a template may refer to one that is built later.
    RefRemap remap;
    std::vector<Component*> made;
    for (ContentFile* f : batch) {
        errors.insert(errors.end(), f->read->errors.begin(), f->read->errors.end());
        if (f->failed || f->kind != FileKind::Template) continue;
        f->colliders = f->read->colliders;
        if (world) {
            std::vector<GameObject*> built;
            f->read->tree.Commit(*world, true, remap, made, built);
            for (const GameObject* root : built) ObjectRecycler::PrepareFor(*root);
            f->root = built.empty() ? nullptr : built.front();
        } else {
            // Without a world the detached root itself serves as the template.
            f->root = f->read->roots.empty() ? nullptr : f->read->roots.front();
        }
    }
    // References into detached templates now point at the built ones.
    for (Component* c : made) RemapFields(*c->GetClass(), *c, remap);
    for (ContentFile* f : batch) {
        if (f->failed) {
            // A failed file gives up its objects, so nothing half read can be found in it later.
            f->assets.clear();
            f->assetIds.clear();
            f->root = nullptr;
        } else if (f->kind == FileKind::Assets) {
            // Assets are not copied into the world, but their fields may refer to templates, so
            // those have to be moved to the built objects too.
            for (auto& a : f->assets) RemapFields(*a->GetClass(), *a, remap);
        } else {
            for (auto& [id, o] : f->read->ids) {
                auto it = remap.find(o);
                // Without a world the map is empty and the ids keep naming the detached objects.
                f->ids[id] = it == remap.end() ? o : it->second;
            }
        }
    }
    for (ContentFile* f : batch) {
        // Without a world the detached trees are the templates: keep them.
        if (!world && !f->failed && f->kind == FileKind::Template) f->kept = std::move(f->read);
        // Comes last because the loops above still use the detached objects and their ids. For a
        // template that was kept, the pointer was moved out and is already null.
        f->read.reset();
    }
}

// Reads a scene into a new FileRead on each call and leaves the file's own state alone, so it can
// be repeated. `out` is also set when the scene has errors; the result tells whether it may be
// used.
bool ContentLibrary::Impl::ReadScene(std::string_view path, std::vector<ContentError>& errors, std::unique_ptr<FileRead>& out) {
    ContentFile* f = FindFile(path);
    if (!f || f->kind != FileKind::Scene) {
        errors.push_back({std::string(path), "", "is not a scene file of the content folder"});
        return false;
    }
    if (f->failed) {
        errors.push_back({f->path, "", "did not load (see its errors)"});
        return false;
    }
    out = std::make_unique<FileRead>(*f);
    ReadStructure(*out);
    ReadPendingFields(*out);
    errors.insert(errors.end(), out->errors.begin(), out->errors.end());
    return out->errors.empty();
}

ContentLibrary::ContentLibrary(World* world) : impl(std::make_unique<Impl>()) { impl->world = world; }
ContentLibrary::~ContentLibrary() = default;

bool ContentLibrary::Open(const fs::path& root, std::vector<ContentError>& errors) {
    // The caller's list may already hold errors, so success means that none were added, not that
    // the list is empty.
    size_t before = errors.size();
    if (impl->opened) {
        errors.push_back({root.string(), "", "a content library opens one folder, once"});
        return false;
    }
    // Set before the folder is looked at, so a failed Open uses up the library as well.
    impl->opened = true;
    impl->root = root;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        errors.push_back({root.string(), "", "is not a content folder"});
        return false;
    }
    impl->Scan(errors);
    impl->ReadSettings(errors);
    impl->LoadShared(errors);
    return errors.size() == before;
}

// Reads the scene on first use and builds from the kept tree afterwards. If reading fails, the
// world has not been touched and nothing is kept, so the next call reads the file again.
bool ContentLibrary::BuildScene(World& world, std::string_view path, std::vector<ContentError>& errors) {
    auto kept = impl->readScenes.find(path);
    if (kept == impl->readScenes.end()) {
        std::unique_ptr<FileRead> fresh;
        if (!impl->ReadScene(path, errors, fresh)) return false;
        kept = impl->readScenes.emplace(std::string(path), std::move(fresh)).first;
    }
    const FileRead* read = kept->second.get();
    RefRemap& remap = impl->buildRemap;
    std::vector<Component*>& made = impl->buildMade;
    // The lists still hold the last build's entries, which must not be remapped or prepared again.
    remap.clear();
    made.clear();
    impl->buildRoots.clear();
    read->tree.Commit(world, false, remap, made, impl->buildRoots);
    // Runs when the whole tree is built, so a reference to an object further down the scene finds
    // its copy.
    for (Component* c : made) RemapFields(*c->GetClass(), *c, remap);
    for (const GameObject* root : impl->buildRoots) ObjectRecycler::PrepareFor(*root);
    return true;
}

// Reads anew and drops the result, so it neither fills nor uses the kept scenes.
bool ContentLibrary::CheckScene(std::string_view path, std::vector<ContentError>& errors) {
    std::unique_ptr<FileRead> read;
    return impl->ReadScene(path, errors, read);
}

bool ContentLibrary::HasSettings() const { return impl->hasSettings; }
const ProjectSettings& ContentLibrary::Settings() const { return impl->settings; }
const fs::path& ContentLibrary::Root() const { return impl->root; }

// The files are in a sorted map, so the paths come out in the same order each time. Scenes with
// mistakes in their objects are listed too.
std::vector<std::string> ContentLibrary::ScenePaths() const {
    std::vector<std::string> out;
    for (auto& [path, f] : impl->files)
        if (f.kind == FileKind::Scene) out.push_back(path);
    return out;
}

// Follows the same forms as ResolveAsset but answers null without reporting. "#id" alone finds
// nothing here, since there is no current file for it to mean.
Asset* ContentLibrary::FindAsset(std::string_view reference) const {
    std::string path, id;
    SplitAssetReference(reference, path, id);
    ContentFile* f = impl->FindFile(path);
    if (!f || f->failed || f->kind != FileKind::Assets) return nullptr;
    if (id.empty()) return f->assetIds.size() == 1 ? f->assetIds.begin()->second : nullptr;
    auto it = f->assetIds.find(id);
    return it == f->assetIds.end() ? nullptr : it->second;
}

GameObject* ContentLibrary::FindTemplate(std::string_view path) const {
    ContentFile* f = impl->FindFile(path);
    return f && !f->failed && f->kind == FileKind::Template ? f->root : nullptr;
}

// Needs no world: templates stay detached. The scenes are checked even when Open reported errors,
// so one run collects the mistakes of the whole folder.
std::vector<ContentError> CheckContent(const fs::path& root) {
    std::vector<ContentError> errors;
    ContentLibrary library(nullptr);
    library.Open(root, errors);
    for (const std::string& scene : library.ScenePaths()) library.CheckScene(scene, errors);
    return errors;
}

} // namespace sb
