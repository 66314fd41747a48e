/*
 * Turns script text into a list of timed input entries. Load reads the whole file and hands it to
 * Parse, which cuts it into lines, splits each into words and checks their number, ranges and
 * order. The pointer state and the last time are carried from line to line, so each event is
 * judged against those before it. The first bad line ends the parse with no entries and an error
 * naming the source and line.
 */
#include "engine/input/InputScript.h"

#include <cmath>

#include "engine/core/EchoText.h"
#include "engine/core/ParseNumber.h"
#include "engine/platform/RegularFile.h"

namespace sb {
namespace {

// Splits a line at spaces and tabs; at most 8 words are looked at.
struct Words {
    std::string_view w[8];
    int count = 0;
};
// A carriage return also separates words, so files with CRLF line ends parse the same.
Words Split(std::string_view line) {
    Words out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // Trailing blanks bring the skip loop to the end; without this break they would count as
        // an empty word.
        if (i >= line.size()) break;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (out.count < 8) out.w[out.count] = line.substr(start, i - start);
        // Counts past the eight kept words, so a line of nine words gives 9 and still fails the
        // exact count checks in Parse.
        ++out.count;
    }
    return out;
}

// A script of a million events is some 20 MB.
constexpr size_t kMaxScriptBytes = 64u << 20;

const char* kForms = "expected \"<seconds> press <x> <y>\", \"<seconds> move <x> <y>\", \"<seconds> release\" or \"<seconds> key <name>\"";

} // namespace

bool InputScript::Parse(std::string_view text, std::string_view sourceName, InputScript& out, std::string& error) {
    out.entries.clear();
    bool down = false;
    double lastTime = 0;
    int lineNo = 0;
    size_t pos = 0;
    // With <=, empty text or text ending in a newline yields one last empty line, which is
    // skipped; pos then lies past the end and the loop stops.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        Words w = Split(line);
        // The count is tested first: a blank line leaves w[0] empty, with no first character to
        // read.
        if (w.count == 0 || w.w[0][0] == '#') continue;

        // Returns false so that callers can write return fail(...), and clears the entries read so
        // far.
        auto fail = [&](const std::string& why) {
            error = EchoText(sourceName) + ":" + std::to_string(lineNo) + ": " + why + ", got \"" + EchoText(line, 120) + "\"";
            out.entries.clear();
            return false;
        };
        InputScriptEntry e;
        e.line = lineNo;
        if (w.count < 2 || !ParseNumber(w.w[0], e.seconds)) return fail(kForms);
        if (e.seconds < 0) return fail("a time must be >= 0");
        // Equal times pass, so several events may share one moment and keep their file order.
        if (e.seconds < lastTime) return fail("times may not go backwards (the line before is at " + std::to_string(lastTime) + " s)");
        std::string_view verb = w.w[1];
        if (verb == "press" || verb == "move") {
            double x = 0, y = 0;
            // The count is checked before the numbers, so words 2 and 3 are known to be filled
            // when they are parsed.
            if (w.count != 4 || !ParseNumber(w.w[2], x) || !ParseNumber(w.w[3], y))
                return fail(std::string("expected \"<seconds> ") + std::string(verb) + " <x> <y>\" with x and y in viewport units");
            if (x < 0 || x > 1 || y < 0 || y > 1) return fail("x and y must lie in 0..1 (viewport units, 0, 0 at the bottom left)");
            e.viewport = Vec2(static_cast<float>(x), static_cast<float>(y));
            // Only a press changes the pointer state here; a move is accepted with the pointer up
            // or down.
            if (verb == "press") {
                if (down) return fail("press while the pointer is already down (release it first)");
                down = true;
                e.action = InputScriptEntry::Action::Press;
            } else {
                e.action = InputScriptEntry::Action::Move;
            }
        } else if (verb == "release") {
            if (w.count != 2) return fail("expected \"<seconds> release\"");
            if (!down) return fail("release while the pointer is up");
            down = false;
            e.action = InputScriptEntry::Action::Release;
        } else if (verb == "key") {
            if (w.count != 3) return fail("expected \"<seconds> key <name>\"");
            e.key = KeyFromName(w.w[2]);
            // The name "none" is refused here too, since KeyFromName never matches it.
            if (e.key == Key::None) return fail("unknown key \"" + EchoText(w.w[2], 40) + "\" (known: " + std::string(KeyNameList()) + ")");
            e.action = InputScriptEntry::Action::Key;
        } else {
            return fail(kForms);
        }
        lastTime = e.seconds;
        out.entries.push_back(e);
    }
    return true;
}

// When the read fails, out keeps whatever it held before, unlike a failed parse, which empties it.
bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
    std::string text, why;
    if (!ReadRegularFile(path, kMaxScriptBytes, text, why)) {
        error = "the input script \"" + EchoText(path) + "\" " + why;
        return false;
    }
    return Parse(text, path, out, error);
}

} // namespace sb
