#include "app/MainScene.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "game/flow/LevelManager.h"
#include "game/generation/LevelGenerator.h"
#include "game/projectile/Bullet.h"
#include "game/session/RunSession.h"

namespace sb::app {

namespace fs = std::filesystem;

fs::path ContentFolder(const Options& options) {
    if (!options.contentDir.empty()) return options.contentDir;
    std::error_code ec;
    fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    for (int up = 0; up <= 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
        if (fs::exists(dir / "content" / ProjectSettings::kFile, ec)) return dir / "content";
        if (dir == dir.root_path()) break;
    }
#ifdef SPINBLADE_CONTENT_DIR
    return SPINBLADE_CONTENT_DIR;
#else
    return "content";
#endif
}

bool SetUpMainScenes(Engine& engine, const Options& options) {
    // Shared by the scene builders, so the data assets outlive every scene load.
    auto library = std::make_shared<ContentLibrary>(&engine.world);
    std::vector<ContentError> errors;
    library->Open(ContentFolder(options), errors);
    for (const ContentError& e : errors) Log::Error(e.ToString());
    if (!library->HasSettings()) {
        Log::Error("No scene list: the content's project settings did not load");
        return false;
    }
    library->Settings().Apply();
    for (const std::string& path : library->Settings().scenes) {
        engine.scenes.AddScene(path, [library, path](World& world) {
            // The old scene is gone: a run that starts here is set up before anything reads it.
            RunSession::BeforeSceneBuild();
            std::vector<ContentError> sceneErrors;
            bool ok = library->BuildScene(world, path, sceneErrors);
            for (const ContentError& e : sceneErrors) Log::Error(e.ToString());
            return ok;
        });
    }
    // The kind holds for the whole run, so the carrier's level starts lay it out too.
    if (!options.layout.empty())
        LevelManager::HoldLayoutKinds(options.layout == "bonus" ? LevelManager::LayoutKinds::BonusOnly
                                                                : LevelManager::LayoutKinds::NormalOnly);
    if (!engine.scenes.LoadSceneNow(engine.world, 0)) return false;
    if (!options.layout.empty()) LayOutAtLoad(engine.world, options.layout == "bonus");
    return true;
}

void LayOutAtLoad(World& world, bool bonus) {
    LevelGenerator* generator = world.FindObjectOfType<LevelGenerator>();
    if (!generator) {
        Log::Error("--layout: the scene has no LevelGenerator");
        return;
    }
    // The carrier keeps the blade up to date once it drives the level cycle; here it is looked up.
    if (!generator->shuriken)
        if (const Bullet* carrier = world.FindObjectOfType<Bullet>(); carrier && carrier->projectileScript())
            generator->shuriken = &carrier->projectileScript()->transform();
    if (bonus) generator->GenerateBonusRound();
    else generator->GenerateLevel();
}

} // namespace sb::app
