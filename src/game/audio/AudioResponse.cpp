/*
 * Turns channel raises and button clicks into clip plays, and can keep one loop sounding. Play and
 * PlayStep each work out a number of semitones and leave the sounding to PlayAt, which adds jitter
 * and vibration. The loop goes its own way: StartLoop keeps a voice handle, Update steers that
 * voice by the body's speed, and StopLoop gives it up.
 */
#include "game/audio/AudioResponse.h"

#include <algorithm>

#include "engine/audio/Synth.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"

namespace sb {

SB_REGISTER(AudioResponse, ClickListener)
void AudioResponse::Bind(ClassBinder<AudioResponse>& b) {
    b.Field<&AudioResponse::clip>("clip")
        .Field<&AudioResponse::volume>("volume", "Gain of each play")
        .Range(0, 1)
        .Field<&AudioResponse::pitch>("pitch", "1 plays the clip as rendered")
        .Range(0.25, 4)
        .Field<&AudioResponse::pitchJitter>("pitchJitter", "Each play's pitch varies by up to ± this fraction")
        .Range(0, 0.5)
        .Field<&AudioResponse::pitchStep>("pitchStep", "Semitones up per step or per quick repeat")
        .Range(-12, 12)
        .Field<&AudioResponse::repeatWindow>("repeatWindow", "Plays this close together climb by pitchStep")
        .Range(0, 10)
        .Field<&AudioResponse::vibration>("vibration", "Seconds of vibration with each play")
        .Range(0, 1)
        .Field<&AudioResponse::speedSource>("speedSource", "A loop's volume and pitch follow this body's speed")
        .Field<&AudioResponse::fullSpeed>("fullSpeed", "Speed for full volume")
        .Range(0.01, 10000)
        .Operation("Play", &AudioResponse::Play)
        .Operation("PlayStep", &AudioResponse::PlayStep)
        .Operation("StartLoop", &AudioResponse::StartLoop)
        .Operation("StopLoop", &AudioResponse::StopLoop);
}

void AudioResponse::Awake() {
    if (Audio* audio = Audio::Current(); audio && clip) audio->Prepare(*clip);
}

float AudioResponse::Jitter() {
    if (pitchJitter <= 0) return 1.0f;
    // Our own sequence: a draw from the engine's generator would change the layouts a seed gives.
    jitterState ^= jitterState << 13;
    // The state must never be zero, since shifts and xors would keep it there. Each component
    // starts from the same seed and so repeats the same sequence.
    jitterState ^= jitterState >> 17;
    jitterState ^= jitterState << 5;
    // The shift leaves 24 bits, which a float holds exactly. With pitchJitter 0.1 the factor runs
    // from 0.9 to 1.1.
    const float u = static_cast<float>(jitterState >> 8) / 16777215.0f; // 0..1
    return 1.0f + pitchJitter * (2.0f * u - 1.0f);
}

void AudioResponse::PlayAt(float semitones) {
    Audio* audio = Audio::Current();
    if (!audio || !clip) return;
    audio->Prepare(*clip); // a channel raised during the scene's load, before Awake; nothing once prepared
    // Twelve semitones are one octave, so they double the pitch.
    audio->Play(*clip, volume, pitch * Synth::Exp2(semitones / 12.0f) * Jitter());
    if (vibration > 0) Haptics::Vibrate(vibration);
}

void AudioResponse::Play() {
    const double now = Time::unscaledTime;
    // The window counts from the previous play, not the first. With pitchStep 2, three quick plays
    // sound at 0, 2 and 4 semitones; the climb stops at 24 repeats.
    repeats = repeatWindow > 0 && now - lastPlay <= repeatWindow ? std::min(repeats + 1, 24) : 0;
    lastPlay = now;
    PlayAt(pitchStep * static_cast<float>(repeats));
}

void AudioResponse::PlayStep(const EventPayload& data) {
    const std::optional<int32_t> step = data.ReadInt(0, "AudioResponse.PlayStep");
    if (!step) return;
    // Step 3 with pitchStep 2 gives 4 semitones; step 0 plays like step 1.
    PlayAt(pitchStep * static_cast<float>(std::clamp(*step - 1, 0, 24)));
}

void AudioResponse::StartLoop() {
    Audio* audio = Audio::Current();
    if (!audio || !clip || audio->IsPlaying(loopVoice)) return;
    audio->Prepare(*clip);
    // With a speed source the loop starts silent, until Update sets its volume.
    loopVoice = audio->Play(*clip, speedSource ? 0.0f : volume, pitch);
}

void AudioResponse::StopLoop() {
    if (Audio* audio = Audio::Current()) audio->Stop(loopVoice);
    loopVoice = {};
}

void AudioResponse::Update() {
    Audio* audio = Audio::Current();
    if (!audio || !speedSource || !audio->IsPlaying(loopVoice)) return;
    const Vec3 v = speedSource->velocity();
    const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const float s = std::clamp(speed / fullSpeed, 0.0f, 1.0f);
    // At rest the loop keeps a quarter of its volume. At half of fullSpeed it has 0.625 of the
    // volume and 1.05 times the pitch.
    audio->SetVoice(loopVoice, volume * (0.25f + 0.75f * s), pitch * (0.8f + 0.5f * s));
}

void AudioResponse::OnDestroy() { StopLoop(); }

void AudioResponse::OnClick(Button&) { Play(); }

} // namespace sb
