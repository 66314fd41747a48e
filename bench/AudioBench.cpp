// Sound's costs: rendering every shipped clip and music loop at load (the goal
// is under 50 ms in all), and the shipped game's held frame with sound on (the
// null device, and OpenAL Soft when it opens: run with ALSOFT_DRIVERS=null on a
// machine without a sound card) against the same frame with sound off. Steady
// play allocates nothing either way.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "AllocationCounter.h"
#include "ShippedGame.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/MusicTrack.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/content/ContentLibrary.h"
#include "game/projectile/Bullet.h"

namespace {
using namespace sb;
namespace fs = std::filesystem;

// Every clip and track of the shipped audio folder, as authored.
struct ShippedSounds {
    ContentLibrary library{nullptr};
    std::vector<const AudioClip*> clips;
    std::vector<const MusicTrack*> tracks;
    ShippedSounds() {
        RegisterEngineTypes();
        std::vector<ContentError> errors;
        const fs::path root = SPINBLADE_CONTENT_DIR;
        library.Open(root, errors);
        for (const auto& entry : fs::directory_iterator(root / "audio")) {
            std::ifstream in(entry.path());
            const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
            if (!doc.is_object() || !doc.contains("assets")) continue;
            for (const auto& a : doc["assets"]) {
                Asset* asset = library.FindAsset("audio/" + entry.path().filename().string() + "#" + a.value("id", ""));
                if (auto* c = dynamic_cast<AudioClip*>(asset)) clips.push_back(c);
                if (auto* t = dynamic_cast<MusicTrack*>(asset)) tracks.push_back(t);
            }
        }
    }
};

void BM_RenderAllShippedSounds(benchmark::State& state) {
    ShippedSounds sounds;
    size_t samples = 0;
    for (auto _ : state) {
        samples = 0;
        // Fresh copies each time: a clip renders only once.
        for (const AudioClip* c : sounds.clips) {
            AudioClip copy;
            copy.layers = c->layers;
            copy.volume = c->volume;
            copy.loop = c->loop;
            copy.Render();
            samples += copy.Samples().size();
        }
        for (const MusicTrack* t : sounds.tracks) {
            MusicTrack copy;
            copy.tempo = t->tempo;
            copy.stepsPerBeat = t->stepsPerBeat;
            copy.steps = t->steps;
            copy.volume = t->volume;
            copy.instruments = t->instruments;
            copy.Render();
            samples += 2 * copy.Samples(MusicLayer::Base).size();
        }
    }
    state.counters["clips"] = static_cast<double>(sounds.clips.size());
    state.counters["tracks"] = static_cast<double>(sounds.tracks.size());
    state.counters["seconds_of_sound"] = static_cast<double>(samples) / Synth::kSampleRate;
}
BENCHMARK(BM_RenderAllShippedSounds)->Unit(benchmark::kMillisecond);

// 0: sound off; 1: sound on, null device; 2: sound on, OpenAL.
void BM_GameFrameHeldWithSound(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    std::unique_ptr<AudioDevice> device;
    if (mode == 2) device = std::make_unique<OpenAlAudioDevice>();
    bench::ShippedGame game(0, nullptr, std::move(device), mode != 0);
    if (mode == 2 && !game.engine.audio.DeviceOpened()) {
        state.SkipWithError("no OpenAL device opened (try ALSOFT_DRIVERS=null)");
        return;
    }
    if (!game.loaded) {
        state.SkipWithError("the shipped main scene did not load");
        return;
    }
    // Two seconds in, then the same 400 frames of held play in every mode (the carrier
    // still flying, sounds starting): the modes differ in sound alone.
    game.Send(InputEvent::Type::Press);
    for (int i = 0; i < 120; ++i) game.Step(true);
    const size_t plays0 = game.engine.audio.PlayCount();
    const size_t heap0 = bench::HeapAllocations();
    int64_t frames = 0;
    for (auto _ : state) {
        game.Step(true);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::HeapAllocations() - heap0) / static_cast<double>(frames);
    state.counters["plays"] = static_cast<double>(game.engine.audio.PlayCount() - plays0);
    state.counters["distance"] = FindObjectOfType<Bullet>()->totalDistanceTravelled();
    state.SetLabel(mode == 0 ? "sound off" : game.engine.audio.DeviceName());
}
BENCHMARK(BM_GameFrameHeldWithSound)->Arg(0)->Arg(1)->Arg(2)->Iterations(400)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

} // namespace
