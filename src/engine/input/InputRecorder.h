#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/Math.h"

namespace sb {

// Writes the run's input as an input script (InputScript's format), so that the
// run replays: each frame, after the input phase, Capture turns the change of the
// frame's pointer and key state into script lines stamped with the frame's real
// clock. Whatever fed the input (the window, a script, an automatic player) is
// recorded alike. Lines are flushed as they are written, so a run that ends
// badly still leaves its input behind.
class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Opens the file and writes the header (the seed). False, with error, when
    // the file cannot be written.
    bool Open(const std::string& path, uint64_t seed, std::string& error);
    // Records into memory instead (a run to share); Text() reads what is there so far.
    // Opened again, it starts a new recording as a new recorder would, in the room it has.
    bool OpenInMemory(uint64_t seed, std::string& error);
    std::string Text();
    // Lines are stamped with the real clock less this (a run recorded from the middle of a session).
    void SetClockOrigin(double seconds) { origin = seconds; }
    bool IsOpen() const { return file != nullptr || inMemory; }

    // After the frame's input phase (Input holds this frame's state).
    void Capture();
    // Writes how to replay the run (its length as the --seconds text) and closes the file.
    void Close(const std::string& secondsText);

    // The viewport position written for a pixel position, chosen so that the
    // replay's viewport × screen size gives back the same pixels.
    static Vec2 ViewportFor(Vec2 pixels, Vec2 screen);

private:
    void Line(const char* verb, bool withPosition);

    void Header();
    void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Room for some twenty minutes of held play, reserved when the recording starts (a
    // scene build), so a frame of play appends without asking the heap.
    static constexpr size_t kMemoryReserve = 64 * 1024;

    std::FILE* file = nullptr;
    bool inMemory = false;
    std::string memory; // the script so far while recording into memory
    std::string path;
    uint64_t seed = 0;
    double origin = 0;
    bool down = false;
    Vec2 last{0.0f}; // screen pixels as last written
};

} // namespace sb
