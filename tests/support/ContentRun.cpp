/*
 * Plays a content folder under a scripted pointer and collects what goes wrong. The log sink goes
 * in first and comes out last, so error lines from opening, building, stepping and teardown all
 * land in the result. A failed load skips the frames and `atEnd` but still passes through the same
 * cleanup.
 */
#include "support/ContentRun.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/settings/MemorySettingsStore.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

namespace sb::test {

namespace {
// The pointer of frame i: up until the first layout, then held, sliding up and then right.
void SetPointer(int i) {
    constexpr int kHoldFrom = 96;
    PointerState& p = Input::Edit().pointer;
    const bool down = i >= kHoldFrom;
    p.wentDown = i == kHoldFrom;
    p.wentUp = false;
    p.isDown = down;
    const float t = static_cast<float>(i - kHoldFrom);
    // Up to frame 101 (t = 5) the position stays at (270, 480). At t = 20 y has reached 480 + 15 *
    // 40 = 1080; from t = 21 y is 480 again and x gains 40 a frame, 310 first.
    p.position = {270.0f + (t > 20 ? (t - 20) * 40.0f : 0.0f), 480.0f + (t > 5 && t <= 20 ? (t - 5) * 40.0f : 0.0f)};
}
} // namespace

ContentRun RunContentFrames(const std::filesystem::path& folder, int frames, const std::function<void(Engine&)>& atEnd) {
    ContentRun run;
    Log::Sink previous = Log::SetSink([&run](Log::Level level, std::string_view line) {
        if (level == Log::Level::Error) run.errors.emplace_back(line);
    });
    Random::InitState(1);
    SettingsStore::SetCurrent(std::make_unique<MemorySettingsStore>());
    GameManager::fever = 0;
    LevelManager::activeBonusRound = false;
    Input::Reset();
    {
        // The physics world outlives the engine, and the library (holding the templates'
        // assets) outlives the scenes built from it.
        PhysicsWorld physics;
        auto engine = std::make_unique<Engine>();
        engine->physics = &physics;
        auto library = std::make_unique<ContentLibrary>(&engine->world);
        std::vector<ContentError> errors;
        if (library->Open(folder, errors) && library->HasSettings()) {
            library->Settings().Apply();
            for (const std::string& path : library->Settings().scenes)
                engine->scenes.AddScene(path, [&library, &errors, path](World& w) { return library->BuildScene(w, path, errors); });
            // `errors` is tested last because the builder may add to it during the load; an empty
            // scene list stops before index 0 is asked for.
            run.loaded = !library->Settings().scenes.empty() && engine->scenes.LoadSceneNow(engine->world, 0) && errors.empty();
        }
        for (const ContentError& e : errors) run.errors.push_back(e.ToString());
        for (; run.loaded && run.frames < frames; ++run.frames) {
            SetPointer(run.frames);
            engine->Frame(1.0f / 60.0f);
        }
        if (run.loaded && atEnd) atEnd(*engine);
        // Locals go in reverse order, which would destroy `library` and `errors` before the
        // engine, whose scene builders refer to both.
        engine.reset();
    }
    Input::Reset();
    Layers::Reset();
    SettingsStore::SetCurrent(nullptr);
    Log::SetSink(std::move(previous));
    return run;
}

} // namespace sb::test
