#pragma once
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace sb {

// Mixes nothing; records each start for headless runs and tests. The record
// holds the first kCapacity starts (reserved up front) and counts the rest.
class NullAudioDevice final : public AudioDevice {
public:
    static constexpr size_t kCapacity = 4096;
    struct Start {
        int voice, buffer;
        float gain, pitch;
        bool loop;
    };

    bool Open(int voices) override;
    const char* Name() const override { return "null"; }
    int CreateBuffer(const float* samples, size_t count, int rate) override;
    void Start(int voice, int buffer, float gain, float pitch, bool loop) override;
    void SetGain(int, float) override {}
    void SetPitch(int, float) override {}
    void Pause(int) override {}
    void Resume(int) override {}
    void Stop(int) override {}
    void Suspend(bool) override {}

    const std::vector<struct Start>& Starts() const { return starts; }
    size_t StartCount() const { return startCount; }

private:
    std::vector<struct Start> starts;
    size_t startCount = 0;
    int buffers = 0;
};

} // namespace sb
