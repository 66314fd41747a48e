#pragma once
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace sb {

// Sound through OpenAL: OpenAL Soft on the desktop, emscripten's OpenAL (on the
// page's Web Audio context) in the browser. Open fails, quietly, on a machine
// with no sound card: the caller then runs silent.
class OpenAlAudioDevice final : public AudioDevice {
public:
    ~OpenAlAudioDevice() override;

    bool Open(int voices) override;
    const char* Name() const override;
    int CreateBuffer(const float* samples, size_t count, int rate) override;
    void Start(int voice, int buffer, float gain, float pitch, bool loop) override;
    void SetGain(int voice, float gain) override;
    void SetPitch(int voice, float pitch) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void Stop(int voice) override;
    void Suspend(bool suspended) override;

private:
    void* device = nullptr;  // ALCdevice
    void* context = nullptr; // ALCcontext
    std::vector<unsigned> sources, buffers;
    std::vector<short> staging;
};

} // namespace sb
