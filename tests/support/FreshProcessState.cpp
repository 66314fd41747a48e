#include "support/FreshProcessState.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/preferences/Preferences.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/PhysicsInterpolation.h"
#include "engine/settings/SettingsStore.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/services/Analytics.h"
#include "game/services/MemoryAnalytics.h"
#include "game/session/RunSession.h"
#include "game/services/SocialSDK.h"

namespace sb::test {

FreshProcessState::FreshProcessState(std::string root)
    : dataRoot(std::move(root)),
      gravity(Physics::gravity),
      queriesHitTriggers(Physics::queriesHitTriggers),
      interpolation(PhysicsInterpolation::enabled) {}

void FreshProcessState::OnTestStart(const ::testing::TestInfo&) {
    // A run in memory gives the stores it set aside back first; they are replaced below.
    RunSession::Reset();
    Random::InitState(kSeed);
    Time::Reset();
    Input::Reset();
    Layers::Reset();
    RenderSettings::Reset();
    Physics::gravity = gravity;
    Physics::queriesHitTriggers = queriesHitTriggers;
    PhysicsInterpolation::enabled = interpolation;
    GameManager::fever = 0.0f;
    LevelManager::activeBonusRound = false;
    // An empty data folder of its own: the settings store (HasData, LevelNumber, ...),
    // the preferences, the analytics file and the service accounts start unwritten.
    dataDir = (std::filesystem::path(dataRoot) / ("test-" + std::to_string(++testsStarted))).string();
    std::filesystem::create_directories(dataDir);
    setenv("SPINBLADE_DATA_DIR", dataDir.c_str(), 1);
    SettingsStore::SetCurrent(nullptr);
    Preferences::SetCurrent(nullptr);
    // An engine sets the process's mixer and leaves it set when it goes: no test may reach
    // the one a test before it destroyed.
    Audio::SetCurrent(nullptr);
    SocialSDK::Install(nullptr);
    // Carriers report to analytics: keep the events in memory, not in a file.
    Analytics::Install(std::make_unique<MemoryAnalytics>());
}

void FreshProcessState::OnTestEnd(const ::testing::TestInfo&) {
    RunSession::Reset();
    // The lazy stores hold the folder open by name: let them go before it does.
    SettingsStore::SetCurrent(nullptr);
    Preferences::SetCurrent(nullptr);
    Audio::SetCurrent(nullptr);
    SocialSDK::Install(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

} // namespace sb::test
