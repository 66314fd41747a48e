#pragma once
// The content folder: project settings, data assets, templates and scenes,
// authored as JSON (docs/CONTENT.md gives the forms).
//
// Data assets and templates are loaded once, by Open, and shared by every scene:
// they outlive scene loads. Each file loads whole or not at all, and a file that
// refers to one that did not load does not load either. Scenes are built on
// demand by BuildScene, inside a SceneManager builder (between World::BeginBuild
// and EndBuild), so creation hooks run only once the whole scene is there; a
// scene file is validated completely before anything of it is built.
//
// The loader is generic over the class binding: any bound type with bound fields
// loads without changes here. It makes throwaway instances of bound types while
// it validates, so their constructors and destructors must have no side effects
// (do set-up work in Awake).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ProjectSettings.h"
#include "engine/reflect/JsonIO.h"

namespace sb {

class Asset;
class GameObject;
class World;

class ContentLibrary {
public:
    // Templates are created in `world`. Without a world the library only checks:
    // templates then stay outside any world.
    explicit ContentLibrary(World* world);
    ~ContentLibrary();
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    // Reads the folder: ProjectSettings.json, then every data-asset and template
    // file; scene files are parsed and kept for BuildScene. Files that load stay
    // usable even when others do not. False when any file had an error (all of
    // them are in errors). Call once.
    bool Open(const std::filesystem::path& root, std::vector<ContentError>& errors);

    // Builds the scene at a content path ("scenes/Main.json") into the world
    // that is being built. Builds nothing and returns false on any error. The
    // scene's objects and fields are read at its first build and kept: a reload
    // builds from what was read.
    bool BuildScene(World& world, std::string_view path, std::vector<ContentError>& errors);
    // Validates a scene without building it.
    bool CheckScene(std::string_view path, std::vector<ContentError>& errors);

    // False when ProjectSettings.json is missing or has errors.
    bool HasSettings() const;
    const ProjectSettings& Settings() const;
    const std::filesystem::path& Root() const;
    // Content paths of every scene file in the folder, sorted.
    std::vector<std::string> ScenePaths() const;

    // A loaded data asset by reference: "assets/Channels.json#tapEvent", or the
    // path alone for a file of one asset. Null when there is none.
    Asset* FindAsset(std::string_view reference) const;
    template <class T>
    T* Find(std::string_view reference) const {
        return dynamic_cast<T*>(FindAsset(reference));
    }
    // The root of a loaded template file ("templates/Blade.json"), or null.
    GameObject* FindTemplate(std::string_view path) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

// Validates a whole content folder without touching any world or the layer
// table: project settings, every data asset, template and scene. Returns every
// error; empty when the content is good.
std::vector<ContentError> CheckContent(const std::filesystem::path& root);

} // namespace sb
