#include "engine/platform/Haptics.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sb {

void Haptics::Vibrate(float seconds) {
    if (!enabled || seconds <= 0) {
        ++skipped;
        return;
    }
    ++count;
#ifdef __EMSCRIPTEN__
    const int ms = static_cast<int>(std::min(seconds, 1.0f) * 1000.0f);
    // Not every browser has it (desktop Safari, iOS); then nothing happens.
    EM_ASM({
        if (typeof navigator !== 'undefined' && navigator.vibrate) navigator.vibrate($0);
    }, ms);
#else
    (void)seconds;
#endif
}

} // namespace sb
