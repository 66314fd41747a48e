#pragma once
#include <vector>

#include "engine/audio/AudioBus.h"
#include "engine/audio/Synth.h"
#include "engine/scene/Asset.h"

namespace sb {

// A sound effect authored as synthesiser layers (content/audio/*.json). Its
// samples are rendered once, by Audio::Prepare, and kept for the process.
class AudioClip : public Asset {
    SB_CLASS(AudioClip)
public:
    std::vector<SynthVoice> layers{SynthVoice{}};
    AudioBus bus = AudioBus::Effects;
    float volume = 1.0f;
    bool loop = false; // plays until stopped (a wind while holding)

    // Rendered samples (mono, Synth::kSampleRate); empty until Render.
    const std::vector<float>& Samples() const { return samples; }
    float Seconds() const { return static_cast<float>(samples.size()) / Synth::kSampleRate; }
    // Renders the layers once; later calls do nothing.
    void Render();
    bool Rendered() const { return rendered; }

    // Set by the mixer: the device's buffer, and plays so far.
    int buffer = -1;
    int plays = 0;

private:
    std::vector<float> samples;
    bool rendered = false;
};

} // namespace sb
