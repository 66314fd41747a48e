#include "app/MainScene.h"

#include "engine/Engine.h"

namespace sb::app {

bool SetUpMainScenes(Engine& engine, const Options&) {
    engine.scenes.AddScene("Main", [](World&) { return true; });
    return engine.scenes.LoadSceneNow(engine.world, 0);
}

} // namespace sb::app
