#pragma once
#include <cstddef>

namespace sb {

// What the mixer asks of a sound backend: buffers made at load, and a fixed set
// of voices (sources) reserved when it opens. Every call after Open works on
// those and allocates nothing. Voice and buffer numbers are the device's own.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Reserves `voices` sources. False when no device could be opened.
    virtual bool Open(int voices) = 0;
    // "null", "OpenAL Soft", ...
    virtual const char* Name() const = 0;
    // A mono buffer of samples in −1..1 at `rate` Hz; −1 when it could not be made.
    virtual int CreateBuffer(const float* samples, size_t count, int rate) = 0;
    // Starts buffer on voice from its beginning (stopping what it played).
    virtual void Start(int voice, int buffer, float gain, float pitch, bool loop) = 0;
    virtual void SetGain(int voice, float gain) = 0;
    virtual void SetPitch(int voice, float pitch) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    virtual void Stop(int voice) = 0;
    // The whole output held (a hidden page) or let go.
    virtual void Suspend(bool suspended) = 0;
};

} // namespace sb
