#pragma once
// The shipped main scene with the automatic player (dodge) at the finger, so play goes
// on through layouts, hits and level ends as a player's would; drawn as the window
// draws it when given a platform with an open window, headless otherwise.
#include <memory>

#include "app/CommandLine.h"
#include "app/MainScene.h"
#include "engine/Engine.h"
#include "engine/EngineTypes.h"
#include "engine/core/Random.h"
#include "engine/input/EventInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/GlRenderer.h"
#include "game/GameModule.h"
#include "game/autoplay/AutoplayInput.h"

namespace sb::bench {

struct BotGame {
    EventInput input;
    PhysicsWorld physics; // outlives the engine, whose objects leave it on destruction
    Engine engine;
    std::unique_ptr<AutoplayInput> bot;
    SdlPlatform* platform = nullptr;
    bool loaded = false;

    explicit BotGame(SdlPlatform* drawOn = nullptr, uint64_t seed = 0) : platform(drawOn) {
        RegisterEngineTypes();
        RegisterGameTypes();
        Random::InitState(seed);
        engine.physics = &physics;
        engine.input = &input;
        if (platform) engine.renderer = platform->Renderer();
        loaded = app::SetUpMainScenes(engine, app::Options{});
        bot = std::make_unique<AutoplayInput>(AutoPlayer(AutoPlayer::Kind::Dodge), input);
    }

    void Frame() {
        bot->BeforeFrame(engine.world);
        engine.Frame(1.0f / 60.0f);
        if (!platform) return;
        platform->Gl()->Finish(); // no queue of unfinished frames into the measured ones
        platform->Present();
    }
};

} // namespace sb::bench
