/*
 * Renders a note pattern into two sample loops, base and intense, and stores them in the track.
 * Render does both steps in one call; the mixer can instead run RenderPattern on a copy elsewhere
 * and hand the result to TakeRendered. Either way the track then counts as rendered, and Render
 * does nothing more.
 */
#include "engine/audio/MusicTrack.h"

#include <algorithm>

namespace sb {

const EnumInfo& EnumInfoOf(MusicLayer) {
    static const EnumInfo info =
        MakeEnumInfo<MusicLayer>("MusicLayer", {{"Base", MusicLayer::Base}, {"Intense", MusicLayer::Intense}});
    return info;
}

const std::vector<FieldInfo>& MusicInstrument::Fields() {
    using T = MusicInstrument;
    static const std::vector<FieldInfo> fields = StructFields<T>()
                                                     .Field<&T::name>("name", "Editor label")
                                                     .Field<&T::voice>("voice", "Timbre; the notes set its frequency")
                                                     .Field<&T::notes>("notes", "MIDI note per step; 0 rests")
                                                     .Range(0, 127)
                                                     .Field<&T::layer>("layer", "Base or Intense")
                                                     .Field<&T::volume>("volume", "Gain of this instrument")
                                                     .Range(0, 1)
                                                     .fields;
    return fields;
}

SB_REGISTER(MusicTrack, Asset)
void MusicTrack::Bind(ClassBinder<MusicTrack>& b) {
    b.Field<&MusicTrack::tempo>("tempo", "Beats per minute")
        .Range(60, 240)
        .Field<&MusicTrack::stepsPerBeat>("stepsPerBeat", "Steps in one beat")
        .Range(2, 8)
        .Field<&MusicTrack::steps>("steps", "Steps in the loop")
        .Range(1, 64)
        .Field<&MusicTrack::volume>("volume", "Gain of the whole track")
        .Range(0, 1)
        .Field<&MusicTrack::instruments>("instruments", "What plays, note by note");
}

MusicTrack::Loops MusicTrack::RenderPattern(const Pattern& p) {
    Loops out;
    // Steps start on the nearest sample of their exact time, so the loop keeps the tempo.
    const double stepSamples = static_cast<double>(p.StepSeconds()) * Synth::kSampleRate;
    // At 100 beats per minute and 4 steps a beat, a step is 60 / 400 = 0.15 s, so 32 steps make
    // 4.8 s. Adding 0.5 rounds to the nearest sample.
    const size_t length = static_cast<size_t>(stepSamples * p.steps + 0.5);
    out.base.assign(length, 0.0f);
    out.intense.assign(length, 0.0f);
    for (const MusicInstrument& in : p.instruments) {
        if (in.notes.empty()) continue;
        std::vector<float>& loop = in.layer == MusicLayer::Base ? out.base : out.intense;
        for (int32_t s = 0; s < p.steps; ++s) {
            // Eight notes in a 32-step track play four times over. The check for an empty list
            // above also keeps this from dividing by zero.
            const int32_t note = in.notes[static_cast<size_t>(s) % in.notes.size()];
            if (note <= 0) continue;
            // The start is worked out from the step number each time, so rounding errors do not
            // add up along the loop.
            Synth::AddLayer(in.voice, Synth::NoteFrequency(note), in.volume * p.volume, loop,
                            static_cast<size_t>(stepSamples * s + 0.5), true);
        }
    }
    // Overlapping notes are summed and can pass full scale. Each loop is limited by itself, before
    // the mixer applies any gain.
    for (float& s : out.base) s = std::clamp(s, -1.0f, 1.0f);
    for (float& s : out.intense) s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

void MusicTrack::Render() {
    if (!rendered) TakeRendered(RenderPattern(Copy()));
}

void MusicTrack::TakeRendered(Loops loops) {
    base = std::move(loops.base);
    intense = std::move(loops.intense);
    rendered = true;
}

} // namespace sb
