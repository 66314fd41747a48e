#include "engine/input/InputRecorder.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

namespace sb {

InputRecorder::~InputRecorder() {
    if (file) std::fclose(file);
    std::free(memory);
}

bool InputRecorder::OpenInMemory(uint64_t s, std::string& error) {
    file = open_memstream(&memory, &memorySize);
    if (!file) {
        error = "cannot record the input in memory";
        return false;
    }
    seed = s;
    down = false;
    Header();
    return true;
}

std::string InputRecorder::Text() {
    if (file) std::fflush(file);
    return memory ? std::string(memory, memorySize) : std::string();
}

void InputRecorder::Header() {
    std::fprintf(file, "# Spinblade input, one event a line; x and y in viewport units (0..1, y up)\n# seed %llu\n",
                 static_cast<unsigned long long>(seed));
    std::fflush(file);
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
        std::fprintf(file, "%.6f %s %.9g %.9g\n", Time::unscaledTime - origin, verb, v.x, v.y);
        last = Input::PointerPosition();
    } else {
        std::fprintf(file, "%.6f %s\n", Time::unscaledTime - origin, verb);
    }
}

void InputRecorder::Capture() {
    if (!file) return;
    const PointerState& p = Input::Pointer();
    if (p.wentDown) {
        Line("press", true);
        down = true;
    } else if (down && p.position != last) {
        // Held moves and the place of a release: the frame's last position is all the frame saw.
        Line("move", true);
    }
    if (p.wentUp && down) {
        Line("release", false);
        down = false;
    }
    for (int k = static_cast<int>(Key::None) + 1; k < static_cast<int>(Key::Count); ++k)
        if (Input::GetKeyDown(static_cast<Key>(k))) {
            const std::string_view name = KeyName(static_cast<Key>(k));
            std::fprintf(file, "%.6f key %.*s\n", Time::unscaledTime - origin, static_cast<int>(name.size()), name.data());
        }
    std::fflush(file);
}

void InputRecorder::Close(const std::string& secondsText) {
    if (!file) return;
    std::fprintf(file, "# replay: spinblade --headless --seed %llu --seconds %s --input %s\n",
                 static_cast<unsigned long long>(seed), secondsText.c_str(), path.c_str());
    std::fclose(file);
    file = nullptr;
}

} // namespace sb
