#include <cstdio>
#include <string>
#include <vector>

#include "app/CheckContent.h"
#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "engine/EngineTypes.h"
#include "game/GameModule.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = sb::app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "spinblade: %s\n%s", parsed.error.c_str(), sb::app::Usage());
        return 2;
    }
    const auto& options = parsed.options;
    if (options.help) {
        std::printf("%s", sb::app::Usage());
        return 0;
    }
    sb::RegisterEngineTypes();
    sb::RegisterGameTypes();
    if (options.checkContent) return sb::app::RunCheckContent(options);
    // No window yet: every run is headless.
    return sb::app::RunHeadless(options);
}
