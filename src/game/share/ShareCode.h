#pragma once
// A run to share as a short text: the mode, the seed, the stored level it
// started from, the content version and the run's input, compressed and checked.
// The text is base64url (letters, digits, '-' and '_'), so it goes into a
// link's address as it stands.
//
// A code is outside input: decoding caps its size, checks its format version and
// checksum, bounds every count and number, and hands the input to the input
// script's own checks; whatever is wrong gives an error naming it, never a crash
// or a partial run. A code of another content version decodes but CheckContent
// refuses it: its layouts would differ, and its input would play another run.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputScript.h"

namespace sb {

struct SharedRun {
    enum class Mode : uint8_t { Level = 0, Daily = 1 };
    Mode mode = Mode::Level;
    uint64_t seed = 0;
    uint32_t contentVersion = 0;
    // The stored level the run started from (a daily run starts from its own).
    int levelNumber = 1;
    bool bonusLevel = false;
    int maxObjectives = 2; // 0: the store held no level data yet
    // The run's length in whole microseconds; the input lies within it.
    int64_t micros = 0;
    InputScript input;

    // Where a run that did not start with the process picked up (a level played after
    // others): the numbers drawn from the seed by then, the clocks and the values that
    // outlive a scene load. As it is: the run started with the process.
    struct Resume {
        uint64_t draws = 0;
        double time = 0, unscaledTime = 0, fixedTime = 0;
        int64_t frameCount = 0;
        float timeScale = 1, fever = 0;
        float deltaTime = 0, unscaledDeltaTime = 0; // the frame that built the level's scene
        bool bonusRound = false;
        bool restarting = false; // the level began as a restart does, at once
        bool operator==(const Resume&) const = default;
    };
    Resume resume;
};

class ShareCode {
public:
    // The longest code decoded (a 60 s run of busy play is some 1 000).
    static constexpr size_t kMaxChars = 64 * 1024;
    // The longest run a code holds, in seconds.
    static constexpr int64_t kMaxSeconds = 3600;
    static constexpr int kMaxLevelNumber = 1000000;
    // Bounds on where a run picked up: numbers drawn (the replay draws them all again) and clock seconds.
    static constexpr uint64_t kMaxDraws = 100000000;
    static constexpr double kMaxClockSeconds = 1.0e7;
    // Codes start with this; its digit is the format version.
    static constexpr std::string_view kPrefix = "sb1";

    // The code of `run`; its input times are rounded to whole microseconds (as an
    // input script writes them).
    static std::string Encode(const SharedRun& run);
    // False, with an error that says what is wrong, for anything but a whole, good code.
    static bool Decode(std::string_view code, SharedRun& out, std::string& error);
    // False, with an error naming both versions, when the run was made with other content.
    static bool CheckContent(const SharedRun& run, uint32_t contentVersion, std::string& error);

    // The packing under the text, for tests and the fuzzer: a code of these bytes
    // (its checksum added), and the bytes of a code (its checksum checked and taken off).
    static std::string FromBytes(std::vector<uint8_t> bytes);
    static bool ToBytes(std::string_view code, std::vector<uint8_t>& bytes, std::string& error);

    // The run's input as input script text (times from `origin` seconds on, the clock its
    // replay starts from), and the run's length as --seconds text.
    static std::string ScriptText(const SharedRun& run, double origin = 0);
    static std::string SecondsText(const SharedRun& run);
};

// "0a1b2c3d".
std::string ContentVersionText(uint32_t version);

} // namespace sb
