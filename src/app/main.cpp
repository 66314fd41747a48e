/*
 * Entry point of the program: reads the command line, installs the file-backed services when a
 * data folder is given, registers the types and then runs one mode, whose result becomes the exit
 * code. The single-job modes are tested first and return at once, so when several are asked for
 * the earliest test wins. What is left is a game run, in a window or headless.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/BalanceOption.h"
#include "app/CheckContent.h"
#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/RenderAudio.h"
#include "app/ShareOption.h"
#include "app/WindowRunner.h"
#include "engine/EngineTypes.h"
#include "engine/core/EchoText.h"
#include "engine/core/Log.h"
#include "engine/preferences/Preferences.h"
#include "engine/settings/FileSettingsStore.h"
#include "game/GameModule.h"
#include "game/services/Analytics.h"
#include "game/services/FileAnalytics.h"
#include "game/services/LocalSocialSDK.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = sb::app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "spinblade: %s\n%s", sb::EchoText(parsed.error, 1000).c_str(), sb::app::Usage());
        return 2;
    }
    auto& options = parsed.options;
    if (options.help) {
        std::printf("%s", sb::app::Usage());
        return 0;
    }
    if (!options.dataDir.empty()) {
        sb::SettingsStore::SetCurrent(std::make_unique<sb::FileSettingsStore>(options.dataDir));
        // The player's preferences sit beside the settings store, in a file of their own.
        sb::Preferences::SetCurrent(std::make_unique<sb::Preferences>(options.dataDir));
        // The outside services keep their files in the same folder.
        sb::Analytics::Install(std::make_unique<sb::FileAnalytics>(options.dataDir + "/" + sb::FileAnalytics::kFileName));
        sb::SocialSDK::Install(std::make_unique<sb::LocalSocialSDK>(sb::ServiceAccounts::Load(options.dataDir).social));
    }
    // Both sets of types are registered before the modes part ways, so each of them starts with
    // the same ones.
    sb::RegisterEngineTypes();
    sb::RegisterGameTypes();
    if (options.checkContent) return sb::app::RunCheckContent(options);
    if (!options.plotFile.empty()) return sb::app::RunPlot(options);
    if (!options.renderAudioDir.empty()) return sb::app::RunRenderAudio(options);
    // A negative result means carry on; zero or above ends the program with that exit code.
    if (const int refused = sb::app::PrepareRunMode(options); refused >= 0) return refused;
    // A screenshot needs a window; otherwise a window is tried unless --headless,
    // and a machine without a display runs headless.
    if (!options.screenshotFile.empty() || !options.headless) {
        sb::app::WindowRun run = sb::app::RunWindowed(options);
        // RunWindowed also reports opened for failures that are not the display's, such as bad
        // input arguments, so those end here with their own code instead of starting a headless
        // run.
        if (run.opened) return run.exitCode;
        if (!options.screenshotFile.empty()) {
            sb::Log::Error("--screenshot needs a window: " + run.error);
            return 1;
        }
        sb::Log::Info("No display (" + run.error + "): running headless");
    }
    return sb::app::RunHeadless(options);
}
