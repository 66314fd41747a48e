#include "app/InputOption.h"

#include "engine/core/Log.h"
#include "engine/input/EventInput.h"
#include "engine/input/InputScript.h"

namespace sb::app {

bool LoadInputOption(const Options& options, EventInput& input) {
    if (options.inputFile.empty()) return true;
    InputScript script;
    std::string error;
    if (!InputScript::Load(options.inputFile, script, error)) {
        Log::Error("--input: " + error);
        return false;
    }
    input.SetScript(std::move(script));
    return true;
}

} // namespace sb::app
