// Five minutes of the game in play, as the automatic player played it (bench/data/
// play-session.txt: its input, recorded with --record; a hit, fevers, eight levels
// completed and bonus rounds), replayed through the real game headless in 1/60 s
// frames, beside two independent bare Bullet worlds that follow the game's world and
// are stepped once per game step (BareFollower: Bullet's defaults, and tuned as the
// layer is). One iteration is the whole session; the figures are per frame or per step:
//   frame_us: a whole game frame, the followers' time and the bench's own bookkeeping
//   after each game step taken out;
//   step_us: the layer's physics step with its notifications;
//   bare_default_us, bare_tuned_us: one step of each follower;
//   frame_over_tuned, step_over_tuned, step_over_default: the ratios the goals name;
//   contacts_game, contacts_bare: contact records per step, which must agree;
//   allocs_per_frame, bullet_allocs_per_frame, process_allocs_per_frame: heap
//   allocations in the game's part of the frames after the first minute (operator new;
//   Bullet's past the layer's pools; every malloc-family call of the process), the
//   share of those frames that allocate at all, and allocs_from_<library>: the
//   process's allocations per frame by the library that asked;
//   play_allocs_per_frame, allocating_play_frames, allocs_per_load, allocs_per_load_frame:
//   the process's allocations of the same frames told apart. A load frame loads a scene
//   or lays out a layout (the scene list's and the generators' counts tell), or follows
//   one up to the first physics step, which enters the new objects; the rest are play
//   frames. allocating_play_frames_first_minute: the same count over the first minute
//   (its first frame, the start, left out), where what a session does for the first time
//   shows. With SB_ALLOCATION_STACKS_OF=play (or load) the printed stacks are those
//   frames' only; with first-minute, the first minute's play frames' (the counts per
//   library then cover the whole session).
// Besides the costs it shows that the session played as recorded: hits, fever starts,
// levels completed and the share of frames in a bonus level.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "AllocationCounter.h"
#include "BareFollower.h"
#include "ShippedGame.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/settings/SettingsStore.h"
#include "game/flow/GameEvent.h"
#include "game/flow/LevelManager.h"
#include "game/generation/LevelGenerator.h"

namespace {
using namespace sb;
using Clock = std::chrono::steady_clock;

constexpr uint64_t kSessionSeed = 4;         // the seed it was recorded with (its first lines)
constexpr int kSessionFrames = 300 * 60;      // its length
constexpr int kWarmUpFrames = 60 * 60;        // allocations counted after the first minute

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The engine's physics, timed: the layer's step, then both followers take the game's
// world over and step once, their time kept apart.
struct TimedPhysics final : PhysicsSystem {
    PhysicsWorld* world = nullptr;
    std::unique_ptr<bench::BareFollower> defaults, tuned;
    double stepTime = 0, defaultsTime = 0, tunedTime = 0, followTime = 0;
    int64_t steps = 0, contactsGame = 0, contactsBare = 0;
    size_t followHeap = 0, followBullet = 0; // the followers' own allocations, taken out

    void Step(float dt) override {
        const auto t0 = Clock::now();
        world->Step(dt);
        const auto stepped = Clock::now();
        stepTime += Seconds(stepped - t0);
        const size_t h0 = bench::HeapAllocations(), b0 = bench::BulletAllocations();
        bench::HoldAllocationCount(true);
        if (!defaults) {
            defaults = std::make_unique<bench::BareFollower>(world->BulletWorld(), bench::BareFollower::Settings::Defaults);
            tuned = std::make_unique<bench::BareFollower>(world->BulletWorld(), bench::BareFollower::Settings::Tuned);
        }
        defaults->Follow();
        tuned->Follow();
        const auto t2 = Clock::now();
        defaults->Step(dt);
        const auto t3 = Clock::now();
        tuned->Step(dt);
        const auto t4 = Clock::now();
        defaultsTime += Seconds(t3 - t2);
        tunedTime += Seconds(t4 - t3);
        contactsGame += world->ContactRecordCount();
        contactsBare += tuned->ReadContacts();
        defaults->ReadContacts();
        bench::HoldAllocationCount(false);
        followHeap += bench::HeapAllocations() - h0;
        followBullet += bench::BulletAllocations() - b0;
        ++steps;
        // Everything after the game's step is the bench's (followers, their contacts, the
        // counters), so none of it is the game's frame.
        followTime += Seconds(Clock::now() - stepped);
    }
    void DispatchNotifications() override {
        const auto t0 = Clock::now();
        world->DispatchNotifications();
        stepTime += Seconds(Clock::now() - t0);
    }
};

void BM_PlaySession(benchmark::State& state) {
    InputScript script;
    std::string error;
    if (!InputScript::Load(SPINBLADE_BENCH_DATA_DIR "/play-session.txt", script, error)) {
        state.SkipWithError(("the recorded session did not load: " + error).c_str());
        return;
    }
    for (auto _ : state) {
        TimedPhysics timed;
        bench::ShippedGame game(kSessionSeed, &timed);
        timed.world = &game.physics;
        if (!game.loaded) {
            state.SkipWithError("the shipped main scene did not load (see the log)");
            return;
        }
        game.input.SetScript(script);
        int64_t bonusFrames = 0;

        double frameTime = 0;
        size_t heap0 = 0, bullet0 = 0, followHeap0 = 0, followBullet0 = 0, process0 = 0;
        int64_t allocatingFrames = 0;
        // Loads run so far: the scene list's and the generators' (a layout or a bonus round).
        auto loadsSoFar = [&] { return game.engine.scenes.LoadCount() + LevelGenerator::layoutsGenerated; };
        const char* stacksOf = std::getenv("SB_ALLOCATION_STACKS_OF");
        const bool keepPlayStacks = stacksOf && std::strcmp(stacksOf, "play") == 0;
        const bool keepLoadStacks = stacksOf && std::strcmp(stacksOf, "load") == 0;
        // The first minute's play frames instead: traced from the second frame, the rest dropped.
        const bool keepEarlyStacks = stacksOf && std::strcmp(stacksOf, "first-minute") == 0;
        bool awaitingStep = false; // a load ran and no physics step has entered its objects yet
        int64_t playFrames = 0, allocatingPlayFrames = 0, playAllocs = 0;
        int64_t loadFrames = 0, loads = 0, loadAllocs = 0, allocatingEarlyPlayFrames = 0;
        for (int f = 0; f < kSessionFrames; ++f) {
            if (f == 1 && keepEarlyStacks) bench::StartAllocationTrace();
            if (f == kWarmUpFrames) {
                heap0 = bench::HeapAllocations();
                bullet0 = bench::BulletAllocations();
                followHeap0 = timed.followHeap;
                followBullet0 = timed.followBullet;
                process0 = bench::ProcessAllocations();
                if (!keepEarlyStacks) bench::StartAllocationTrace();
            }
            const size_t frameProcess0 = bench::ProcessAllocations();
            const size_t stackMark = bench::AllocationStackMark();
            const int64_t loads0 = loadsSoFar(), steps0 = timed.steps;
            const double followBefore = timed.followTime;
            const auto t0 = Clock::now();
            game.engine.Frame(bench::kFrameTime);
            frameTime += Seconds(Clock::now() - t0) - (timed.followTime - followBefore);
            const size_t frameAllocs = bench::ProcessAllocations() - frameProcess0;
            const int64_t frameLoads = loadsSoFar() - loads0;
            bool loadFrame = frameLoads > 0;
            if (!loadFrame && awaitingStep) {
                loadFrame = true;
                awaitingStep = timed.steps == steps0;
            }
            if (frameLoads > 0) awaitingStep = true;
            if (f > 0 && f < kWarmUpFrames && !loadFrame && frameAllocs) ++allocatingEarlyPlayFrames;
            if (keepEarlyStacks && (loadFrame || f >= kWarmUpFrames)) bench::DropAllocationStacksSince(stackMark);
            if (f >= kWarmUpFrames) {
                if (frameAllocs) ++allocatingFrames;
                if (loadFrame) {
                    ++loadFrames;
                    loads += frameLoads;
                    loadAllocs += static_cast<int64_t>(frameAllocs);
                } else {
                    ++playFrames;
                    allocatingPlayFrames += frameAllocs > 0;
                    playAllocs += static_cast<int64_t>(frameAllocs);
                }
                if ((keepPlayStacks && loadFrame) || (keepLoadStacks && !loadFrame)) bench::DropAllocationStacksSince(stackMark);
            }
            bonusFrames += SettingsStore::Current().GetInt("BonusLevel", 0) == 1 || LevelManager::activeBonusRound;
        }
        // Counted before the benchmark's own reading of the game below allocates.
        const size_t heap1 = bench::HeapAllocations(), bullet1 = bench::BulletAllocations(), process1 = bench::ProcessAllocations();
        bench::PrintAllocationStacks();
        const auto byLibrary = bench::AllocationsByLibrary();
        nlohmann::json channels;
        GameEvent::WriteReport(game.engine.world, [&](const std::string&, nlohmann::json v) { channels = std::move(v); });
        auto raises = [&](const char* name) { return channels.contains(name) ? channels[name]["raises"].get<double>() : 0.0; };
        const double frames = kSessionFrames, steps = static_cast<double>(timed.steps);
        const double counted = kSessionFrames - kWarmUpFrames;
        const double frameUs = frameTime / frames * 1e6, stepUs = timed.stepTime / steps * 1e6;
        const double defaultsUs = timed.defaultsTime / steps * 1e6, tunedUs = timed.tunedTime / steps * 1e6;
        state.SetIterationTime(frameTime);
        state.counters["frame_us"] = frameUs;
        state.counters["step_us"] = stepUs;
        state.counters["bare_default_us"] = defaultsUs;
        state.counters["bare_tuned_us"] = tunedUs;
        state.counters["frame_over_tuned"] = frameUs / tunedUs;
        state.counters["step_over_tuned"] = stepUs / tunedUs;
        state.counters["step_over_default"] = stepUs / defaultsUs;
        state.counters["contacts_game"] = static_cast<double>(timed.contactsGame) / steps;
        state.counters["contacts_bare"] = static_cast<double>(timed.contactsBare) / steps;
        state.counters["not_copied"] = timed.tuned->NotCopied();
        state.counters["allocs_per_frame"] =
            static_cast<double>(heap1 - heap0 - (timed.followHeap - followHeap0)) / counted;
        state.counters["bullet_allocs_per_frame"] =
            static_cast<double>(bullet1 - bullet0 - (timed.followBullet - followBullet0)) / counted;
        state.counters["process_allocs_per_frame"] = static_cast<double>(process1 - process0) / counted;
        state.counters["allocating_frame_share"] = static_cast<double>(allocatingFrames) / counted;
        state.counters["play_allocs_per_frame"] = playFrames ? static_cast<double>(playAllocs) / static_cast<double>(playFrames) : 0.0;
        state.counters["allocating_play_frames"] = static_cast<double>(allocatingPlayFrames);
        state.counters["allocating_play_frames_first_minute"] = static_cast<double>(allocatingEarlyPlayFrames);
        state.counters["play_frames"] = static_cast<double>(playFrames);
        state.counters["loads"] = static_cast<double>(loads);
        state.counters["load_frames"] = static_cast<double>(loadFrames);
        state.counters["allocs_per_load"] = loads ? static_cast<double>(loadAllocs) / static_cast<double>(loads) : 0.0;
        state.counters["allocs_per_load_frame"] = loadFrames ? static_cast<double>(loadAllocs) / static_cast<double>(loadFrames) : 0.0;
        for (const auto& [library, count] : byLibrary)
            state.counters["allocs_from_" + library] = static_cast<double>(count) / counted;
        state.counters["hits"] = raises("dangerState");
        state.counters["fevers"] = raises("feverMode");
        state.counters["levels"] = raises("levelCompleteEvent");
        state.counters["bonus_level_share"] = static_cast<double>(bonusFrames) / frames;
        state.counters["steps_per_frame"] = steps / frames;
    }
}
BENCHMARK(BM_PlaySession)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
