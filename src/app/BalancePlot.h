#pragma once
#include "app/CommandLine.h"

namespace sb::app {

// --plot SVG FILE...: draws the balance files as one SVG picture and prints their
// table. Returns the process exit code.
int RunPlot(const Options& options);

} // namespace sb::app
