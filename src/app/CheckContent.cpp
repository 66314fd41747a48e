/*
 * Checks a content folder and reports the outcome: each error goes to the log, their count to
 * stderr, and success to stdout.
 */
#include "app/CheckContent.h"

#include <cstdio>

#include "app/MainScene.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/EchoText.h"
#include "engine/core/Log.h"

namespace sb::app {

int RunCheckContent(const Options& options) {
    const std::filesystem::path folder = ContentFolder(options);
    std::vector<ContentError> errors = CheckContent(folder);
    // Made once for both messages below; the check itself uses the real path, not this text.
    const std::string named = EchoText(folder.string(), 1000); // an argument: outside text
    for (const ContentError& e : errors) Log::Error(e.ToString());
    if (!errors.empty()) {
        std::fprintf(stderr, "spinblade: %zu content error%s in %s\n", errors.size(), errors.size() == 1 ? "" : "s",
                     named.c_str());
        return 1;
    }
    std::printf("spinblade: content in %s is good\n", named.c_str());
    return 0;
}

} // namespace sb::app
