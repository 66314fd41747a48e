/*
 * Turns a clip's synthesiser layers into samples once and, for a looping clip, makes its end run
 * smoothly into its start. Changes to the layers, volume or loop flag after that first rendering
 * have no effect on the samples.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>

#include "engine/reflect/EnumInfo.h"

namespace sb {

const EnumInfo& EnumInfoOf(AudioBus) {
    static const EnumInfo info = MakeEnumInfo<AudioBus>(
        "AudioBus", {{"Music", AudioBus::Music}, {"Effects", AudioBus::Effects}, {"Interface", AudioBus::Interface}});
    return info;
}

const char* AudioBusName(AudioBus bus) {
    switch (bus) {
    case AudioBus::Music: return "music";
    case AudioBus::Effects: return "effects";
    case AudioBus::Interface: return "interface";
    }
    return "?";
}

SB_REGISTER(AudioClip, Asset)
void AudioClip::Bind(ClassBinder<AudioClip>& b) {
    b.Field<&AudioClip::layers>("layers", "Synthesiser layers, summed")
        .Field<&AudioClip::bus>("bus", "Effects (pause with the game), Interface (play through a pause) or Music")
        .Field<&AudioClip::volume>("volume", "Gain of the whole clip")
        .Range(0, 1)
        .Field<&AudioClip::loop>("loop", "Repeats until stopped");
}

void AudioClip::Render() {
    if (rendered) return;
    samples = Synth::Render(layers, volume);
    if (loop) {
        // A loop's last 50 ms are blended into its first, so the turn has no step in it.
        const size_t n = std::min(samples.size() / 2, static_cast<size_t>(0.05f * Synth::kSampleRate));
        const size_t tail = samples.size() - n;
        for (size_t i = 0; i < n; ++i) {
            const float w = static_cast<float>(i) / static_cast<float>(n);
            // At i = 0 the weight is 0, so the first sample becomes samples[tail], the one that
            // followed the last sample kept. The cut shortens a 1 s loop to 0.95 s. An empty clip
            // gives n = 0 and skips the division.
            samples[i] = samples[i] * w + samples[tail + i] * (1.0f - w);
        }
        samples.resize(tail);
    }
    rendered = true;
}

} // namespace sb
