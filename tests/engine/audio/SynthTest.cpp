// The synthesiser against its formulas, and its samples the same on every build.
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MusicTrack.h"
#include "engine/content/helpers/ContentTestSupport.h"
#include "support/CaseName.h"

namespace sb::test {
namespace {

// A clip that goes through every path: each wave, slide, vibrato, arpeggio, both filters.
std::vector<SynthVoice> EveryFeature() {
    std::vector<SynthVoice> layers;
    const Waveform waves[] = {Waveform::Square, Waveform::Saw, Waveform::Sine, Waveform::Triangle, Waveform::Noise};
    for (int i = 0; i < 5; ++i) {
        SynthVoice v;
        v.wave = waves[i];
        v.delay = 0.01f * static_cast<float>(i);
        v.frequency = 220.0f * static_cast<float>(i + 1);
        // Layers 0, 2 and 4 rise an octave a second, layers 1 and 3 fall two.
        v.slide = i % 2 ? -24.0f : 12.0f;
        v.vibratoDepth = 0.5f;
        v.vibratoRate = 6;
        v.arpeggio = {0, 4, 7};
        v.lowPass = 4000;
        v.highPass = i == 4 ? 300.0f : 0.0f;
        // Five layers at 0.15 add up to 0.75, below full scale.
        v.volume = 0.15f;
        v.seed = 7 + i;
        layers.push_back(v);
    }
    return layers;
}

TEST(SynthTest, RendersTheSameSamplesOnEveryBuild) {
    const std::vector<float> samples = Synth::Render(EveryFeature(), 1.0f);
    // The length in seconds is cut down to whole samples and one is added. A wrong count stops the
    // test here, before the hashes are compared.
    ASSERT_EQ(samples.size(), static_cast<size_t>(Synth::Length(EveryFeature()) * Synth::kSampleRate) + 1);
    // The same constant natively and under node: the synthesiser uses no libm transcendental.
    EXPECT_EQ(Synth::Hash(samples), 0xae885804c8bb5923ull);
    // A second render in the same process must match the first, so nothing such as noise state may
    // carry over between calls.
    EXPECT_EQ(Synth::Hash(Synth::Render(EveryFeature(), 1.0f)), Synth::Hash(samples));
}

TEST(SynthTest, SineAndExp2AreCloseToTheLibraryOnes) {
    // The range runs through negative values too, where rounding towards zero and rounding down
    // differ.
    for (float x = -3.0f; x <= 3.0f; x += 0.01f) {
        // Sine takes its argument in turns, not radians: 0.25 is a quarter turn and gives about 1.
        EXPECT_NEAR(Synth::Sine(x), std::sin(6.2831853f * x), 1.2e-3f) << x;
        // The tolerance grows with the result, as Exp2 runs from 0.125 to 8 over this range.
        EXPECT_NEAR(Synth::Exp2(x), std::exp2(x), 3e-6f * std::exp2(x)) << x;
    }
}

struct EnvelopeCase {
    // GoogleTest prints a parameter through PrintTo, so a failure shows this name instead of raw
    // bytes.
    const char* name;
    float t, expected;
    friend void PrintTo(const EnvelopeCase& c, std::ostream* os) { *os << c.name; }
};

class EnvelopeShape : public ::testing::TestWithParam<EnvelopeCase> {};

// A = 0.1, D = 0.2, S = 0.5, H = 0.3, R = 0.4.
TEST_P(EnvelopeShape, FollowsAttackDecaySustainRelease) {
    // With these times the attack ends at 0.1 s, the decay at 0.3 s, the hold at 0.6 s and the
    // release at 1.0 s.
    SynthVoice v;
    v.attack = 0.1f;
    v.decay = 0.2f;
    v.sustain = 0.5f;
    v.hold = 0.3f;
    v.release = 0.4f;
    EXPECT_NEAR(Synth::Envelope(v, GetParam().t), GetParam().expected, 1e-5f);
}

// The stages are straight lines. At 0.2 s the decay is halfway from 1 to 0.5, which gives 0.75. At
// 0.7 s a quarter of the release has gone, so 0.5 times 0.75 leaves 0.375.
INSTANTIATE_TEST_SUITE_P(Points, EnvelopeShape,
                         ::testing::Values(EnvelopeCase{"BeforeTheStart", -0.1f, 0}, EnvelopeCase{"AtTheStart", 0, 0},
                                           EnvelopeCase{"HalfwayUp", 0.05f, 0.5f},
                                           EnvelopeCase{"HalfwayDown", 0.2f, 0.75f},
                                           EnvelopeCase{"Holding", 0.45f, 0.5f},
                                           EnvelopeCase{"QuarterReleased", 0.7f, 0.375f},
                                           EnvelopeCase{"AfterTheRelease", 1.1f, 0}),
                         NamedByPrint());

TEST(SynthTest, PitchSlidesExponentiallyAndStepsThroughTheArpeggio) {
    SynthVoice v;
    v.slide = 12; // an octave a second
    // The slide is in semitones a second, so after 0.5 s the pitch is 220 times the square root of
    // 2, about 311 Hz.
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
        EXPECT_NEAR(Synth::Frequency(v, 220, t), 220.0f * std::exp2(t), 1e-5f * 220.0f * std::exp2(t)) << t;
    // The slide is cleared so that the arpeggio's semitone offsets are measured alone.
    v.slide = 0;
    v.arpeggio = {0, 12, 7};
    v.arpeggioStep = 0.1f;
    EXPECT_NEAR(Synth::Frequency(v, 220, 0.05f), 220.0f, 1e-2f);
    EXPECT_NEAR(Synth::Frequency(v, 220, 0.15f), 440.0f, 1e-2f);
    // Three steps of 0.1 s are over at 0.3 s, so at 0.9 s the offset is still 7 semitones, about
    // 329.6 Hz.
    EXPECT_NEAR(Synth::Frequency(v, 220, 0.9f), 220.0f * std::exp2(7.0f / 12.0f), 1e-2f); // the last step holds
    v.arpeggio.clear();
    v.slide = -480; // falls far below hearing: held at the floor
    // Two seconds at -480 is 80 octaves down. The result is compared exactly because the floor is
    // returned as it is.
    EXPECT_EQ(Synth::Frequency(v, 220, 2.0f), 10.0f);
}

TEST(SynthTest, ALoopingClipTurnsWithoutAStep) {
    AudioClip clip;
    clip.layers[0].wave = Waveform::Noise;
    // Without ramps the clip does not fade to silence at its ends, which would hide a step at the
    // seam.
    clip.layers[0].attack = clip.layers[0].decay = clip.layers[0].release = 0;
    clip.layers[0].sustain = 1;
    clip.layers[0].hold = 0.5f;
    // The low-pass filter keeps neighbouring samples close; in raw noise the jumps are so large
    // that a bad seam would pass.
    clip.layers[0].lowPass = 500;
    clip.loop = true;
    clip.Render();
    const auto& s = clip.Samples();
    float largest = 0;
    for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
    // Going from the last sample back to the first may jump no further than the largest step
    // inside the clip.
    EXPECT_LE(std::fabs(s.front() - s.back()), largest);
}

TEST(SynthTest, AMusicLoopKeepsItsLengthAndRingsIntoItsStart) {
    MusicTrack track;
    track.tempo = 120;
    track.stepsPerBeat = 2;
    // At 120 beats a minute with 2 steps a beat, a step takes 0.25 s.
    track.steps = 4; // one second
    MusicInstrument bass;
    bass.voice.hold = 0.6f; // the last note rings past the loop's end
    // The 57 is in the last step, which begins at 0.75 s. Held for 0.6 s it lasts until at least
    // 1.35 s, so 0.35 s or more has to wrap round to the start.
    bass.notes = {0, 0, 0, 57};
    // The track gets a copy, so the instrument must be complete before this line.
    track.instruments.push_back(bass);
    track.Render();
    // Exactly one second of samples: the ringing tail must not lengthen the loop, or it would
    // drift out of time.
    ASSERT_EQ(track.Samples(MusicLayer::Base).size(), static_cast<size_t>(Synth::kSampleRate));
    EXPECT_NE(track.Samples(MusicLayer::Base)[100], 0.0f);       // the tail at the start
    EXPECT_EQ(track.Samples(MusicLayer::Intense)[100], 0.0f);    // nothing plays there
}

struct ClipFileCase {
    const char* name;
    const char* asset;   // one asset of content/audio/Bad.json
    const char* pointer; // where the error is
    const char* message;
    friend void PrintTo(const ClipFileCase& c, std::ostream* os) { *os << c.name; }
};

class ClipFileError : public ::testing::TestWithParam<ClipFileCase> {};

TEST_P(ClipFileError, NamesTheFileAndThePointer) {
    ContentDir content;
    content.Write("audio/Bad.json", std::string(R"({"kind": "assets", "assets": [)") + GetParam().asset + "]}");
    const std::vector<ContentError> errors = CheckContent(content.Path());
    // Other errors may be reported too; one of them must match the file and pointer exactly and
    // contain the message.
    bool found = false;
    for (const ContentError& e : errors)
        found |= e.file == "audio/Bad.json" && e.pointer == GetParam().pointer &&
                 e.message.find(GetParam().message) != std::string::npos;
    EXPECT_TRUE(found) << Describe(errors);
}

// The pieces join as adjacent string literals, so the argument must itself be a literal. An empty
// one gives an empty list of layers, and one literal may hold several layers.
#define CLIP(layer) R"({"type": "AudioClip", "id": "c", "fields": {"layers": [)" layer "]}}"
// An error in one value points at that value, down to its index in a list, while a clip that is
// too long is reported at its layers as a whole. Length counts the delay: 3 + 2 = 5 s is over the
// limit of 4, and so is 3.9 + 0.5 = 4.4 s, although the first layer of that clip is short.
INSTANTIATE_TEST_SUITE_P(
    Values, ClipFileError,
    ::testing::Values(
        ClipFileCase{"FrequencyTooLow", CLIP(R"({"frequency": 5})"), "/assets/0/fields/layers/0/frequency", "range"},
        ClipFileCase{"UnknownWave", CLIP(R"({"wave": "Sawtooth"})"), "/assets/0/fields/layers/0/wave", "Sawtooth"},
        ClipFileCase{"UnknownField", CLIP(R"({"pitch": 2})"), "/assets/0/fields/layers/0/pitch", "pitch"},
        ClipFileCase{"ArpeggioOutOfRange", CLIP(R"({"arpeggio": [0, 50]})"), "/assets/0/fields/layers/0/arpeggio/1",
                     "range"},
        ClipFileCase{"NegativeAttack", CLIP(R"({"attack": -1})"), "/assets/0/fields/layers/0/attack", "range"},
        ClipFileCase{"TooLong", CLIP(R"({"hold": 3, "release": 2})"), "/assets/0/fields/layers", "at most 4"},
        ClipFileCase{"TooLongByItsDelay", CLIP(R"({"decay": 0.1}, {"delay": 3.9, "release": 0.5})"),
                     "/assets/0/fields/layers", "at most 4"},
        ClipFileCase{"NoLayers", CLIP(""), "/assets/0/fields/layers", "at least one layer"},
        ClipFileCase{"VolumeAboveOne", R"({"type": "AudioClip", "id": "c", "fields": {"volume": 2}})", "/assets/0/fields/volume",
                     "range"},
        ClipFileCase{"UnknownBus", R"({"type": "AudioClip", "id": "c", "fields": {"bus": "Radio"}})", "/assets/0/fields/bus",
                     "Radio"},
        ClipFileCase{"TempoTooFast", R"({"type": "MusicTrack", "id": "m", "fields": {"tempo": 500}})", "/assets/0/fields/tempo",
                     "range"},
        ClipFileCase{"NoteOutOfRange",
                     R"({"type": "MusicTrack", "id": "m", "fields": {"instruments": [{"notes": [60, 0, 200]}]}})",
                     "/assets/0/fields/instruments/0/notes/2", "range"}),
    NamedByPrint());
#undef CLIP

TEST(SynthTest, TheShippedClipsAndMusicAreGood) {
    // Unlike the cases above, the errors are not filtered by file, so a single one reported
    // anywhere in the shipped content fails the test.
    const std::vector<ContentError> errors = CheckContent(ShippedContent());
    EXPECT_TRUE(errors.empty()) << Describe(errors);
}

} // namespace
} // namespace sb::test
