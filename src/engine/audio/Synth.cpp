/*
 * Turns layer parameters into float samples and checks the layer lists read from JSON. Render
 * sizes a buffer from Length, lets AddLayer mix each layer into it and clamps the sum at the end.
 * For each sample AddLayer takes the oscillator's value at the current phase, filters it, scales
 * it by Envelope and advances the phase by the pitch from Frequency. All state lives in local
 * variables, so a call does not depend on earlier ones.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sb {

const EnumInfo& EnumInfoOf(Waveform) {
    static const EnumInfo info = MakeEnumInfo<Waveform>("Waveform", {{"Square", Waveform::Square},
                                                                    {"Saw", Waveform::Saw},
                                                                    {"Sine", Waveform::Sine},
                                                                    {"Triangle", Waveform::Triangle},
                                                                    {"Noise", Waveform::Noise}});
    return info;
}

const std::vector<FieldInfo>& SynthVoice::Fields() {
    using T = SynthVoice;
    // Each Range belongs to the field just before it. Frequency divides by arpeggioStep, which is
    // why that range starts above 0.
    static const std::vector<FieldInfo> fields =
        StructFields<T>()
            .Field<&T::wave>("wave", "Square, Saw, Sine, Triangle or Noise")
            .Field<&T::delay>("delay", "Seconds into the clip before this layer starts")
            .Range(0, 4)
            .Field<&T::frequency>("frequency", "Hz at the start")
            .Range(20, 10000)
            .Field<&T::slide>("slide", "Semitones per second (negative falls)")
            .Range(-480, 480)
            .Field<&T::duty>("duty", "Square wave: high part of a period")
            .Range(0.05, 0.95)
            .Field<&T::vibratoDepth>("vibratoDepth", "Semitones")
            .Range(0, 12)
            .Field<&T::vibratoRate>("vibratoRate", "Hz")
            .Range(0, 40)
            .Field<&T::arpeggio>("arpeggio", "Semitone offsets, one per step; the last is held")
            .Range(-36, 36)
            .Field<&T::arpeggioStep>("arpeggioStep", "Seconds per arpeggio step")
            .Range(0.005, 2)
            .Field<&T::attack>("attack", "Seconds from 0 to full")
            .Range(0, 4)
            .Field<&T::decay>("decay", "Seconds from full to the sustain level")
            .Range(0, 4)
            .Field<&T::sustain>("sustain", "Level after the decay")
            .Range(0, 1)
            .Field<&T::hold>("hold", "Seconds at the sustain level")
            .Range(0, 8)
            .Field<&T::release>("release", "Seconds from the sustain level to 0")
            .Range(0, 4)
            .Field<&T::lowPass>("lowPass", "Low-pass cutoff in Hz; 0 is off")
            .Range(0, 11000)
            .Field<&T::highPass>("highPass", "High-pass cutoff in Hz; 0 is off")
            .Range(0, 11000)
            .Field<&T::volume>("volume", "Gain of this layer")
            .Range(0, 1)
            .Field<&T::seed>("seed", "Noise sequence")
            .Range(1, 2147483647)
            .fields;
    return fields;
}

void TypeTraits<std::vector<SynthVoice>>::Read(std::vector<SynthVoice>& v, const nlohmann::json& json,
                                               JsonReader& reader) {
    if (!ExpectArray(json, reader)) return;
    // Layers are read into a separate list, so a value that is no array, an empty list or too long
    // a clip leaves v as it was.
    std::vector<SynthVoice> out(JsonSize(json));
    if (out.empty()) {
        reader.Error("needs at least one layer");
        return;
    }
    for (size_t i = 0; i < out.size(); ++i) {
        auto step = reader.At(i);
        TypeTraits<SynthVoice>::Read(out[i], JsonAt(json, i), reader);
    }
    // Checked on the layers together: a delay of 3 s with an envelope of 1.5 s ends at 4.5 s and
    // is refused, though each part is below the limit.
    const float length = Synth::Length(out);
    if (length > Synth::kMaxClipSeconds) {
        reader.Error("layers last " + std::to_string(length) + " s (delay + attack + decay + hold + release); at most " +
                     std::to_string(Synth::kMaxClipSeconds) + " s");
        return;
    }
    v = std::move(out);
}

void TypeTraits<std::vector<SynthVoice>>::Write(const std::vector<SynthVoice>& v, nlohmann::json& out,
                                                const JsonWriter& w) {
    JsonMakeArray(out, v.size());
    for (size_t i = 0; i < v.size(); ++i) TypeTraits<SynthVoice>::Write(v[i], JsonAt(out, i), w);
}

float Synth::Sine(float turns) {
    // Wrap to u in [−0.5, 0.5); the parabola 8u − 16u|u| matches sin(2πu) at 0, ±¼, ±½,
    // and the second pass y + 0.225(y|y| − y) takes the error from 6 % to 0.1 %.
    float u = turns - std::floor(turns + 0.5f);
    // For turns = 0.75, u is −0.25, y is −2 + 1 = −1, and the correction below adds nothing,
    // giving −1.
    float y = 8.0f * u - 16.0f * u * std::fabs(u);
    return y + 0.225f * (y * std::fabs(y) - y);
}

float Synth::Exp2(float x) {
    x = std::clamp(x, -64.0f, 64.0f);
    // Rounds to the nearest whole power: x = 1.75 gives i = 2 and f = −0.25, so the result is
    // about 0.841 · 4 = 3.364.
    const float i = std::floor(x + 0.5f);
    const float f = x - i;
    // 2^f on [−½, ½): the Taylor series of e^(f ln 2) to the fifth power, Horner order;
    // the sixth term, (½ ln 2)^6 / 720, bounds the error at about 2e-6.
    float p = 1.0f + f * (0.6931472f + f * (0.2402265f + f * (0.05550411f + f * (0.009618129f + f * 0.001333355f))));
    // p · 2^i with 2^i built from its bits: |i| <= 64 keeps both it and the product normal,
    // so the product is exact and the same as ldexp's, without a call into the maths
    // library for every sample of a sliding or wavering voice.
    const uint32_t bits = static_cast<uint32_t>(static_cast<int>(i) + 127) << 23;
    float scale;
    std::memcpy(&scale, &bits, sizeof scale); // the page's library has no std::bit_cast
    return p * scale;
}

// Each stage subtracts its length from t, so the next one counts from 0. A stage of length 0 fails
// its comparison and is skipped, which also avoids dividing by 0. With attack 0.1, decay 0.1 and
// sustain 0.5, t = 0.15 is halfway through the decay and gives 0.75.
float Synth::Envelope(const SynthVoice& v, float t) {
    if (t < 0) return 0;
    if (t < v.attack) return t / v.attack;
    t -= v.attack;
    if (t < v.decay) return 1.0f - (1.0f - v.sustain) * (t / v.decay);
    t -= v.decay;
    if (t < v.hold) return v.sustain;
    t -= v.hold;
    if (t < v.release) return v.sustain * (1.0f - t / v.release);
    return 0;
}

float Synth::Frequency(const SynthVoice& v, float frequency, float t) {
    float semitones = v.slide * t;
    if (!v.arpeggio.empty()) {
        // At 0.05 s a step, t = 0.12 picks index 2; the min holds the last offset once the list
        // runs out. t must not be negative, as it is cast to an unsigned index.
        const size_t step = std::min(static_cast<size_t>(t / v.arpeggioStep), v.arpeggio.size() - 1);
        semitones += v.arpeggio[step];
    }
    if (v.vibratoDepth > 0) semitones += v.vibratoDepth * Sine(v.vibratoRate * t);
    const float f = frequency * Exp2(semitones / 12.0f);
    // The upper bound is 9922.5 Hz, below half the sample rate, so the phase moves by at most 0.45
    // of a period per sample.
    return std::clamp(f, 10.0f, 0.45f * kSampleRate);
}

namespace {
// xorshift32: the same sequence everywhere, unlike <random>'s distributions.
uint32_t NextNoise(uint32_t& state) {
    // A state of 0 would stay 0 for good, so the caller must start from another value.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// One-pole coefficient for a cutoff: a = w / (1 + w), w = 2π·fc / rate (the
// backward-Euler discretisation of an RC filter; no exp needed).
float OnePole(float cutoff) {
    // A cutoff of 1000 Hz gives w ≈ 0.285 and a ≈ 0.222. For a positive cutoff the result lies
    // between 0 and 1, so the filter moves towards its input without overshooting.
    const float w = 6.2831853f * cutoff / Synth::kSampleRate;
    return w / (1.0f + w);
}
} // namespace

void Synth::AddLayer(const SynthVoice& v, float frequency, float gain, std::span<float> out, size_t start,
                     bool wrap) {
    if (out.empty()) return;
    if (frequency <= 0) frequency = v.frequency;
    const float rate = static_cast<float>(kSampleRate);
    // The fraction is dropped: the default envelope lasts 0.155 s, or 3417.75 samples, and 3417
    // are made.
    const size_t count = static_cast<size_t>(v.Length() * rate);
    // Setting the lowest bit keeps the state from being 0; as a result seeds 2 and 3 give the same
    // noise.
    uint32_t noise = static_cast<uint32_t>(v.seed) | 1u;
    // The top 24 bits fit a float exactly; dividing by 2^23 and subtracting 1 maps them to [−1,
    // 1).
    float noiseValue = static_cast<float>(NextNoise(noise) >> 8) / 8388608.0f - 1.0f;
    // With the low-pass off, a coefficient of 1 makes the filter state follow the input at once.
    const float lowA = v.lowPass > 0 ? OnePole(v.lowPass) : 1.0f;
    const float highA = v.highPass > 0 ? OnePole(v.highPass) : 0.0f;
    float phase = 0, low = 0, highState = 0;
    // Without slide, vibrato or arpeggio the pitch never moves: one evaluation serves every sample.
    const bool steady = v.slide == 0 && v.vibratoDepth == 0 && v.arpeggio.empty();
    const float steadyStep = Frequency(v, frequency, 0) / rate;
    for (size_t n = 0; n < count; ++n) {
        size_t at = start + n;
        if (at >= out.size()) {
            if (!wrap) break;
            // In a buffer of 100 samples, position 105 continues at 5.
            at %= out.size();
        }
        const float t = static_cast<float>(n) / rate;
        float s = 0;
        switch (v.wave) {
        case Waveform::Square: s = phase < v.duty ? 1.0f : -1.0f; break;
        case Waveform::Saw: s = 2.0f * phase - 1.0f; break;
        case Waveform::Sine: s = Sine(phase); break;
        case Waveform::Triangle: s = 4.0f * std::fabs(phase - 0.5f) - 1.0f; break;
        case Waveform::Noise: s = noiseValue; break;
        }
        low += lowA * (s - low);
        s = low;
        if (v.highPass > 0) {
            // The high-pass is the signal minus its own running low-pass.
            highState += highA * (s - highState);
            s -= highState;
        }
        // Adds to what is there, so layers and notes can share a buffer; the sum may pass ±1 here.
        out[at] += s * Envelope(v, t) * v.volume * gain;
        // Summing small steps keeps the wave continuous when the pitch changes.
        phase += steady ? steadyStep : Frequency(v, frequency, t) / rate;
        if (phase >= 1.0f) {
            phase -= std::floor(phase);
            // Noise draws a new value once a period, so its pitch colours it.
            noiseValue = static_cast<float>(NextNoise(noise) >> 8) / 8388608.0f - 1.0f;
        }
    }
}

float Synth::Length(std::span<const SynthVoice> layers) {
    float length = 0;
    for (const SynthVoice& v : layers) length = std::max(length, v.delay + v.Length());
    return length;
}

std::vector<float> Synth::Render(std::span<const SynthVoice> layers, float gain) {
    // The extra sample keeps the buffer from being empty when the layers have no length.
    std::vector<float> out(static_cast<size_t>(Length(layers) * kSampleRate) + 1, 0.0f);
    for (const SynthVoice& v : layers)
        AddLayer(v, v.frequency, gain, out, static_cast<size_t>(v.delay * kSampleRate), false);
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

uint64_t Synth::Hash(std::span<const float> samples) {
    uint64_t h = 1469598103934665603ull;
    for (float s : samples) {
        uint32_t bits;
        std::memcpy(&bits, &s, sizeof bits);
        // Takes the bytes lowest first by shifting, so the machine's byte order does not change
        // the hash.
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// Note 81 is 12 above 69, so it gives 440 · 2 = 880 Hz.
float Synth::NoteFrequency(int note) { return 440.0f * Exp2(static_cast<float>(note - 69) / 12.0f); }

} // namespace sb
