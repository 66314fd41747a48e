#pragma once
#include <memory>

#include "app/CommandLine.h"

namespace sb {
class BalanceProbe;
class Engine;
class NullPlatform;
struct LoopSettings;
} // namespace sb

namespace sb::app {

// A level a player gives up after this many lost tries in a --levels run.
constexpr int kBalanceAttemptLimit = 3;

// With --levels: the run goes on until that many levels have been cleared or
// given up (watched by the probe returned), then stops. Null without the option.
std::unique_ptr<BalanceProbe> StartLevelsOption(const Options& options, uint64_t seed, Engine& engine, NullPlatform& platform,
                                                LoopSettings& loop);
// Writes --balance, if given, and prints the run's totals. False (after logging why) when the file cannot be written.
bool FinishLevelsOption(const Options& options, const BalanceProbe& probe);

// --plot SVG FILE...: draws the balance files as one SVG picture and prints their
// table. Returns the process exit code.
int RunPlot(const Options& options);

} // namespace sb::app
