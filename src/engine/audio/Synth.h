#pragma once
// The sound synthesiser: clips and music are parameter sets in content, rendered
// once at load into sample buffers. In the manner of the classic retro effect
// generators: one oscillator per layer (square, saw, sine, triangle, noise),
// a pitch slide, vibrato and an arpeggio, an ADSR envelope, one-pole low- and
// high-pass filters.
//
// Rendering is deterministic: the same parameters give the same samples, bit for
// bit, natively and in the browser. No libm transcendental is used (glibc and
// emscripten's libm may differ in the last bit): the sine is a polynomial, 2^x
// is a polynomial on the fraction scaled exactly, noise is our own xorshift, and
// every sample is computed in float in one fixed order.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/TypeOps.h"

namespace sb {

enum class Waveform : int32_t { Square = 0, Saw = 1, Sine = 2, Triangle = 3, Noise = 4 };
const EnumInfo& EnumInfoOf(Waveform);

// One oscillator with its envelope and filters. Times in seconds, frequencies in Hz,
// pitch offsets in semitones.
struct SynthVoice {
    Waveform wave = Waveform::Square;
    float delay = 0;          // start within the clip
    float frequency = 440;    // at the start, before slide, vibrato and arpeggio
    float slide = 0;          // semitones per second, exponential in frequency
    float duty = 0.5f;        // square: the high part of a period
    float vibratoDepth = 0;   // semitones
    float vibratoRate = 0;    // Hz
    std::vector<float> arpeggio;  // semitone offsets, one per step, the last held
    float arpeggioStep = 0.05f;   // seconds per arpeggio step
    float attack = 0.005f;    // 0 → 1, linear
    float decay = 0.05f;      // 1 → sustain, linear
    float sustain = 0.5f;     // level held after the decay
    float hold = 0;           // seconds at the sustain level
    float release = 0.1f;     // sustain → 0, linear
    float lowPass = 0;        // cutoff; 0 is off
    float highPass = 0;       // cutoff; 0 is off
    float volume = 0.5f;
    int32_t seed = 1;         // noise sequence

    // Seconds from the layer's start to the end of its release (delay not included).
    float Length() const { return attack + decay + hold + release; }
    static const std::vector<FieldInfo>& Fields();
};

class Synth {
public:
    static constexpr int kSampleRate = 22050;

    // sin(2π·turns), a polynomial good to about 1e-3.
    static float Sine(float turns);
    // 2^x for x in [-64, 64], good to about 3e-6 relative (a twentieth of a cent).
    static float Exp2(float x);
    // The envelope at t seconds after the layer's start:
    //   t < A: t/A;  A ≤ t < A+D: 1 − (1 − S)(t − A)/D;  then S for H seconds;
    //   then S·(1 − (t − A − D − H)/R); 0 after.
    static float Envelope(const SynthVoice& v, float t);
    // The pitch at t seconds: frequency · 2^((slide·t + arpeggio(t) + depth·sin(2π·rate·t)) / 12),
    // kept between 10 Hz and 0.45 of the sample rate.
    static float Frequency(const SynthVoice& v, float frequency, float t);
    // Adds one layer, played at `frequency` (the voice's own when ≤ 0), into out from
    // sample `start`; with wrap the samples past the end continue at the buffer's start
    // (a loop's tails ring into its beginning). Scaled by gain.
    static void AddLayer(const SynthVoice& v, float frequency, float gain, std::span<float> out, size_t start,
                         bool wrap);
    // Samples of layers summed (each at its delay), clamped to −1..1.
    static std::vector<float> Render(std::span<const SynthVoice> layers, float gain);
    // The length in seconds of layers rendered together.
    static float Length(std::span<const SynthVoice> layers);
    // FNV-1a over the samples' bit patterns: equal hashes mean equal samples.
    static uint64_t Hash(std::span<const float> samples);
    // MIDI note to Hz (69 = A4 = 440 Hz).
    static float NoteFrequency(int note);
    // The longest a clip may be, in seconds: content past it is an error.
    static constexpr float kMaxClipSeconds = 4.0f;
};

// A clip's layers: an array of voices, at least one, together at most
// Synth::kMaxClipSeconds long (each layer's delay plus its envelope).
template <>
struct TypeTraits<std::vector<SynthVoice>> {
    static constexpr const char* kind = "list";
    static void Remap(std::vector<SynthVoice>&, const RefRemap&) {}
    static void Read(std::vector<SynthVoice>& v, const nlohmann::json& json, JsonReader& reader);
    static void Write(const std::vector<SynthVoice>& v, nlohmann::json& out, const JsonWriter& w);
};

} // namespace sb
