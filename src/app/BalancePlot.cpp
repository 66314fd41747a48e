/*
 * Loads the balance files in the order given before it opens the SVG file, so an unreadable input
 * ends the run with 2 and leaves an old plot alone.
 */
#include "app/BalancePlot.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/core/Log.h"
#include "game/autoplay/BalanceRun.h"

namespace sb::app {

int RunPlot(const Options& options) {
    std::vector<BalanceRun> runs;
    for (const std::string& file : options.plotInputs) {
        BalanceRun run;
        std::string error;
        if (!BalanceRun::Load(file, run, error)) {
            Log::Error("--plot: " + error);
            return 2;
        }
        runs.push_back(std::move(run));
    }
    std::ofstream out(options.plotFile);
    if (!out || !(out << BalancePlotSvg(runs))) {
        Log::Error("--plot: cannot write \"" + options.plotFile + "\"");
        return 1;
    }
    // Reached only once the picture is written; a failed write prints no table.
    std::printf("%s", BalanceTable(runs).c_str());
    return 0;
}

} // namespace sb::app
