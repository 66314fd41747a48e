#pragma once
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/Watch.h"

namespace sb {
class Engine;
}

namespace sb::app {

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

// Runs the main scene for --seconds (default 10) of 1/60 s frames and writes the
// report to --report, else to stdout. Returns the process exit code.
int RunHeadless(const Options& options);

// The report: frames, seconds, seed, the settings store, the game's sections and
// the watched objects.
nlohmann::json BuildReport(Engine& engine, int64_t frames, float seconds, uint64_t seed, const Watch* watch = nullptr);

// Whether the report can go to `file`, asked before a run so that a long run is not
// lost at its end; false after logging why.
bool CanWriteReport(const std::string& file);

// Writes the report as indented JSON; false (after logging why) when the file cannot be written.
bool WriteReport(const nlohmann::json& report, const std::string& file);

// "a.b" = v becomes {"a": {"b": v}}.
void SetDotted(nlohmann::json& report, const std::string& dottedKey, nlohmann::json value);

} // namespace sb::app
