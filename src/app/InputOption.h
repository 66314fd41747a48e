#pragma once
#include "app/CommandLine.h"

namespace sb {
class EventInput;
}

namespace sb::app {
// Loads the --input script, if one was given, into the input system. False
// (after logging the script's error, which names the line) when it is bad.
bool LoadInputOption(const Options& options, EventInput& input);
} // namespace sb::app
