/*
 * Writes the frame's pointer and key changes as script text, to a file or to a string in memory.
 * Open or OpenInMemory starts a recording with a header that holds the seed. Capture then reads
 * the Input state, so it has to run after the frame's events are applied and before the next frame
 * clears them. Its events go through Write as timestamped lines, and Close ends a file recording
 * with a command that replays it.
 */
#include "engine/input/InputRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <string_view>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

namespace sb {

InputRecorder::~InputRecorder() {
    if (file) std::fclose(file);
}

bool InputRecorder::OpenInMemory(uint64_t s, std::string& /*error*/) {
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
    memory.clear(); // a recorder opened again keeps its room
    memory.reserve(kMemoryReserve);
    inMemory = true;
    seed = s;
    origin = 0;
    down = false;
    last = Vec2(0.0f);
    Header();
    return true;
}

std::string InputRecorder::Text() {
    return memory;
}

void InputRecorder::Write(const char* format, ...) {
    // Every line is short (a clock, a verb, two numbers): one on the stack is enough.
    char line[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n <= 0) return;
    // vsnprintf returns the length it wanted, not what fitted: a 300-character line counts as 300
    // but only 255 are in the buffer.
    const size_t length = std::min(static_cast<size_t>(n), sizeof line - 1);
    if (file) {
        std::fwrite(line, 1, length, file);
        // Flushed line by line, so a run that ends abruptly still leaves its events in the file.
        std::fflush(file);
    } else if (inMemory) {
        memory.append(line, length);
    }
}

void InputRecorder::Header() {
    Write("# Spinblade input, one event a line; x and y in viewport units (0..1, y up)\n# seed %llu\n", static_cast<unsigned long long>(seed));
}

bool InputRecorder::Open(const std::string& p, uint64_t s, std::string& error) {
    file = std::fopen(p.c_str(), "w");
    if (!file) {
        error = "cannot write the input recording \"" + p + "\"";
        return false;
    }
    path = p;
    seed = s;
    down = false;
    Header();
    return true;
}

Vec2 InputRecorder::ViewportFor(Vec2 pixels, Vec2 screen) {
    Vec2 v = pixels / screen;
    // One rounding each way can miss the pixel by an ulp: step towards it until it lands.
    for (int axis = 0; axis < 2; ++axis)
        for (int tries = 0; tries < 4 && v[axis] * screen[axis] != pixels[axis]; ++tries)
            v[axis] = std::nextafter(v[axis], v[axis] * screen[axis] < pixels[axis] ? INFINITY : -INFINITY);
    return v;
}

void InputRecorder::Line(const char* verb, bool withPosition) {
    if (withPosition) {
        const Vec2 v = ViewportFor(Input::PointerPosition(), Screen::size());
        // Nine significant digits bring a float back exactly, so a reader gets the same v that
        // ViewportFor settled on.
        Write("%.6f %s %.9g %.9g\n", Time::unscaledTime - origin, verb, static_cast<double>(v.x), static_cast<double>(v.y));
        last = Input::PointerPosition();
    } else {
        Write("%.6f %s\n", Time::unscaledTime - origin, verb);
    }
}

void InputRecorder::Capture() {
    if (!IsOpen()) return;
    const PointerState& p = Input::Pointer();
    if (p.wentDown) {
        Line("press", true);
        down = true;
    } else if (down && p.position != last) {
        // Held moves and the place of a release: the frame's last position is all the frame saw.
        Line("move", true);
    }
    // The release line has no position, as playback takes that of the last press or move; any move
    // must be written before it. Without a recorded press it is skipped.
    if (p.wentUp && down) {
        Line("release", false);
        down = false;
    }
    // Only key downs are written: playback makes each key line a tap.
    for (int k = static_cast<int>(Key::None) + 1; k < static_cast<int>(Key::Count); ++k)
        if (Input::GetKeyDown(static_cast<Key>(k))) {
            const std::string_view name = KeyName(static_cast<Key>(k));
            Write("%.6f key %.*s\n", Time::unscaledTime - origin, static_cast<int>(name.size()), name.data());
        }
}

void InputRecorder::Close(const std::string& secondsText) {
    // A recording in memory has no file and stays readable through Text.
    if (!file) return;
    std::fprintf(file, "# replay: spinblade --headless --seed %llu --seconds %s --input %s\n",
                 static_cast<unsigned long long>(seed), secondsText.c_str(), path.c_str());
    std::fclose(file);
    file = nullptr;
}

} // namespace sb
