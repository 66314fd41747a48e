#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Key.h"

namespace sb {

// One timed line of an input script.
struct InputScriptEntry {
    enum class Action { Press, Move, Release, Key };
    double seconds = 0; // real seconds since the start of the run
    Action action = Action::Move;
    Vec2 viewport{0.0f}; // press and move: 0..1 across the view, y up
    Key key = Key::None;
    int line = 0;
};

// Pointer and key input replayed from a text file, one event a line:
//   <seconds> press <x> <y>    <seconds> move <x> <y>
//   <seconds> release          <seconds> key <name>
// x and y in viewport units (0..1, y up). Blank lines and lines starting with
// '#' are skipped. Times may not go backwards; a press needs the pointer up and
// a release needs it down.
class InputScript {
public:
    // False, with an error naming the source and line, when any line is malformed.
    static bool Parse(std::string_view text, std::string_view sourceName, InputScript& out, std::string& error);
    static bool Load(const std::string& path, InputScript& out, std::string& error);

    const std::vector<InputScriptEntry>& Entries() const { return entries; }
    bool Empty() const { return entries.empty(); }

private:
    std::vector<InputScriptEntry> entries;
};

} // namespace sb
