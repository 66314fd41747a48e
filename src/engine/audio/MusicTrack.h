#pragma once
#include <string>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/scene/Asset.h"

namespace sb {

// Which part of a track an instrument plays in: the base loop always, the
// intense layer only while the game raises the music's intensity (fever).
enum class MusicLayer : int32_t { Base = 0, Intense = 1 };
const EnumInfo& EnumInfoOf(MusicLayer);

// One instrument of a pattern: its timbre (a synthesiser voice whose frequency
// the notes replace) and a note per step, MIDI numbers (60 = middle C), 0 a rest.
// A list shorter than the track's steps repeats.
struct MusicInstrument {
    std::string name;
    SynthVoice voice;
    std::vector<int32_t> notes;
    MusicLayer layer = MusicLayer::Base;
    float volume = 0.5f;
    static const std::vector<FieldInfo>& Fields();
};

// A looping music track played from a pattern: steps at a tempo, a few
// instruments. Rendered once into two loops of the same length (base and
// intense), so they stay in step and a note's tail rings into the next turn.
// The ranges keep a loop at most 32 s long.
class MusicTrack : public Asset {
    SB_CLASS(MusicTrack)
public:
    float tempo = 100;       // beats per minute
    int32_t stepsPerBeat = 4;
    int32_t steps = 32;
    float volume = 0.6f;
    std::vector<MusicInstrument> instruments;

    // What a rendering reads of a track, as plain values: a copy can be rendered on
    // another thread while the track itself stays the main thread's.
    struct Pattern {
        float tempo = 100;
        int32_t stepsPerBeat = 4, steps = 32;
        float volume = 0.6f;
        std::vector<MusicInstrument> instruments;
        float StepSeconds() const { return StepSecondsOf(tempo, stepsPerBeat); }
    };
    struct Loops {
        std::vector<float> base, intense;
    };
    static Loops RenderPattern(const Pattern& pattern);

    static float StepSecondsOf(float tempo, int32_t stepsPerBeat) { return 60.0f / (tempo * static_cast<float>(stepsPerBeat)); }
    float StepSeconds() const { return StepSecondsOf(tempo, stepsPerBeat); }
    float LoopSeconds() const { return StepSeconds() * static_cast<float>(steps); }
    Pattern Copy() const { return Pattern{tempo, stepsPerBeat, steps, volume, instruments}; }
    void Render();
    // Loops rendered elsewhere from this track's Copy().
    void TakeRendered(Loops loops);
    bool Rendered() const { return rendered; }
    const std::vector<float>& Samples(MusicLayer layer) const { return layer == MusicLayer::Base ? base : intense; }

    // Set by the mixer: which mixer prepared it (0: none) and the device's buffers of the two layers.
    uint32_t preparedBy = 0;
    int buffers[2] = {-1, -1};

private:
    std::vector<float> base, intense;
    bool rendered = false;
};

} // namespace sb
