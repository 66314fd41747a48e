#pragma once
// Builds a scene in code, steps frames with chosen frame times and time scale,
// and records log lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace sb::test {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Random::InitState(12345);
        previousSink = Log::SetSink([this](Log::Level level, std::string_view line) {
            (level == Log::Level::Error ? errors : infos).emplace_back(line);
        });
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        engine.reset();
        Log::SetSink(std::move(previousSink));
    }

    World& world() { return engine->world; }
    GameObject* Make(const std::string& name, Transform* parent = nullptr) {
        return world().CreateGameObject(name, parent);
    }
    // Steps n frames of dt seconds of real time each.
    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) engine->Frame(dt);
    }
    // Steps until `seconds` of real time have passed.
    void StepSeconds(float seconds, float dt = 1.0f / 60.0f) {
        int frames = static_cast<int>(seconds / dt + 0.5f);
        Step(frames, dt);
    }
    bool Logged(const std::string& needle) const {
        for (auto* list : {&infos, &errors})
            for (auto& l : *list)
                if (l.find(needle) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<Engine> engine;
    std::vector<std::string> infos, errors;

private:
    Log::Sink previousSink;
};

} // namespace sb::test
