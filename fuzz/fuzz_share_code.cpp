// A share code's text through the decoder: never crashes or hangs, a refusal says
// why, and a code it accepts packs again into one that decodes to the same run (where a run
// picked up mid-session included).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/share/ShareCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    sb::SharedRun run;
    std::string error;
    if (!sb::ShareCode::Decode(text, run, error)) {
        if (error.rfind("The share code is not one this game can play: ", 0) != 0) std::abort();
        return 0;
    }
    sb::SharedRun again;
    if (!sb::ShareCode::Decode(sb::ShareCode::Encode(run), again, error)) std::abort();
    if (sb::ShareCode::ScriptText(again) != sb::ShareCode::ScriptText(run) || again.seed != run.seed ||
        again.contentVersion != run.contentVersion || again.micros != run.micros || !(again.resume == run.resume))
        std::abort();
    return 0;
}
