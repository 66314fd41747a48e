#include "app/WindowGame.h"

#include "app/MainScene.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/core/Random.h"
#include "engine/render/RenderSettings.h"

namespace sb::app {

bool WindowGame::Start(const Options& options) {
    seed = options.seed.value_or(0);
    Random::InitState(seed);
    RenderSettings::Reset();
    engine.physics = &physics;
    // Sound before the scene, whose clips are prepared as it loads; none opens: silent.
    engine.audio.Open(std::make_unique<OpenAlAudioDevice>());
    // The music's loops are made on other threads while the window draws its first
    // frames; the game's bookkeeping of what plays is the same either way.
    engine.audio.RenderMusicInBackground(true);
    if (!SetUpMainScenes(engine, options)) return false;
    if (!HasSomethingToDraw(engine.world)) BuildFirstLookScene(engine.world, assets);
    return true;
}

} // namespace sb::app
