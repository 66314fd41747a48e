#pragma once

namespace sb {

// A short vibration of the phone: the browser's navigator.vibrate where it has
// one; nothing on the desktop. Counted either way, for the report.
class Haptics {
public:
    // Off by the player's setting: calls are counted as skipped.
    static inline bool enabled = true;

    static void Vibrate(float seconds);
    static int Count() { return count; }
    static int Skipped() { return skipped; }
    static void ResetCounts() { count = skipped = 0; }

private:
    static inline int count = 0;
    static inline int skipped = 0;
};

} // namespace sb
