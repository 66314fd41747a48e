#pragma once
#include <cstdint>

#include "app/CommandLine.h"
#include "app/FirstLookScene.h"
#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"

namespace sb::app {

// The game as a window shows it, for the desktop and the browser alike:
// seeded, the main scenes loaded, and the first-look scene when the main
// scene has nothing to draw. Members go in reverse: the engine's objects
// first, then the physics world they leave, then the first-look materials.
struct WindowGame {
    FirstLookAssets assets;
    PhysicsWorld physics;
    Engine engine;
    uint64_t seed = 0;

    // False when the main scene cannot be loaded (logged).
    bool Start(const Options& options);
};

} // namespace sb::app
