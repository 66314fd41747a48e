/*
 * Renders the content's audio assets offline, without a world or an engine. The JSON files in the
 * audio folder supply the ids, the content library turns each id into an asset, and clips and
 * music tracks are then synthesized and written as WAV files. A failed write is logged and
 * remembered while the rest still render, and it makes the exit code 1.
 */
#include "app/RenderAudio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/MainScene.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/MusicTrack.h"
#include "engine/audio/WavFile.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace sb::app {
namespace {
bool Write(const fs::path& dir, const std::string& name, std::span<const float> samples) {
    const std::string path = (dir / (name + ".wav")).string();
    std::string error;
    if (!WriteWav(path, samples, Synth::kSampleRate, error)) {
        Log::Error("--render-audio: " + error);
        return false;
    }
    float peak = 0;
    size_t clipped = 0;
    for (float s : samples) {
        peak = std::max(peak, std::fabs(s));
        // Full scale itself counts as clipped, so samples clamped to 1.0 show up here too.
        clipped += std::fabs(s) >= 1.0f;
    }
    // A peak of 0.5 gives about -6.0 dBFS; silence has no logarithm and prints -999.0 instead.
    const double dbfs = peak > 0 ? 20.0 * std::log10(peak) : -999.0;
    std::printf("%-28s %7.3f s  peak %6.1f dBFS  clipped %zu\n", (name + ".wav").c_str(),
                static_cast<double>(samples.size()) / Synth::kSampleRate, dbfs, clipped);
    return true;
}
} // namespace

int RunRenderAudio(const Options& options) {
    const fs::path folder = ContentFolder(options);
    ContentLibrary library(nullptr);
    std::vector<ContentError> errors;
    library.Open(folder, errors);
    for (const ContentError& e : errors) Log::Error(e.ToString());
    // Any content error stops the run before the output folder is created.
    if (!errors.empty()) return 1;
    const fs::path out = options.renderAudioDir;
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        Log::Error("--render-audio: cannot create " + out.string() + ": " + ec.message());
        return 1;
    }
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder / "audio", ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting keeps the printed list in the same order on every
    // run.
    std::sort(files.begin(), files.end());
    bool ok = true;
    double seconds = 0;
    for (const std::string& file : files) {
        std::ifstream in(folder / "audio" / file);
        // With exceptions off, malformed JSON yields a discarded value, which fails the object
        // test below and skips the file.
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (!doc.is_object() || !doc.contains("assets")) continue;
        for (const auto& a : doc["assets"]) {
            const std::string id = a.value("id", "");
            Asset* asset = library.FindAsset("audio/" + file + "#" + id);
            const auto begin = std::chrono::steady_clock::now();
            // A null asset or one of another type fails both casts and is passed over.
            if (auto* clip = dynamic_cast<AudioClip*>(asset)) {
                clip->Render();
                // Only synthesis is timed; writing the WAV comes after the clock is read.
                seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
                ok &= Write(out, id, clip->Samples());
            } else if (auto* track = dynamic_cast<MusicTrack*>(asset)) {
                track->Render();
                seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
                // A copy, because the intense layer is mixed into it while the base layer is still
                // written on its own below.
                std::vector<float> both = track->Samples(MusicLayer::Base);
                const auto& intense = track->Samples(MusicLayer::Intense);
                // Mixing stops at the shorter layer, and 0.8 + 0.5 is held to 1.0.
                for (size_t i = 0; i < both.size() && i < intense.size(); ++i)
                    both[i] = std::clamp(both[i] + intense[i], -1.0f, 1.0f);
                ok &= Write(out, "music-" + id, track->Samples(MusicLayer::Base));
                ok &= Write(out, "music-" + id + "-intense", both);
            }
        }
    }
    std::printf("rendered in %.1f ms\n", seconds * 1000.0);
    return ok ? 0 : 1;
}

} // namespace sb::app
