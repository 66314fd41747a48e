/*
 * Decides which music plays and how loud each bus is. Awake copies the scene's authored volumes
 * into file-level variables, and ApplyPreferences combines them with the player's switches and the
 * pause state to set the buses. The other operations pass a track, a music intensity, a pause or a
 * hold to the current Audio, and do nothing when there is none. WriteReport reads the resulting
 * state back for the report.
 */
#include "game/audio/SoundDirector.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/platform/Haptics.h"
#include "engine/scene/World.h"

namespace sb {
namespace {
// The authored volumes of the scene's director, for ApplyPreferences called from a switch.
float authored[kAudioBusCount] = {0.8f, 1.0f, 1.0f};
// Like the array above, this default counts until a director's Awake replaces it.
float authoredPausedMusic = 0.4f;
// Pausing can only lower the music: 0.8 drops to 0.4, but an authored 0.3 stays at 0.3.
float MusicVolume(const Audio& audio) {
    const float music = authored[static_cast<int>(AudioBus::Music)];
    return audio.Paused() ? std::min(music, authoredPausedMusic) : music;
}
} // namespace

SB_REGISTER(SoundDirector, Component)
void SoundDirector::Bind(ClassBinder<SoundDirector>& b) {
    b.Field<&SoundDirector::titleMusic>("titleMusic")
        .Field<&SoundDirector::playMusic>("playMusic")
        .Field<&SoundDirector::effectsVolume>("effectsVolume")
        .Range(0, 1)
        .Field<&SoundDirector::interfaceVolume>("interfaceVolume")
        .Range(0, 1)
        .Field<&SoundDirector::musicVolume>("musicVolume")
        .Range(0, 1)
        .Field<&SoundDirector::musicVolumePaused>("musicVolumePaused")
        .Range(0, 1)
        .Operation("PlayTitleMusic", &SoundDirector::PlayTitleMusic)
        .Operation("PlayGameMusic", &SoundDirector::PlayGameMusic)
        .Operation("FeverStarted", &SoundDirector::FeverStarted)
        .Operation("FeverEnded", &SoundDirector::FeverEnded)
        .Operation("PauseSounds", &SoundDirector::PauseSounds)
        .Operation("HoldSounds", &SoundDirector::HoldSounds);
}

// The volumes are stored before the audio check, so they are known even without a device. Pause,
// hold and intensity are reset because the Audio may still carry them from earlier play.
// ApplyPreferences comes last, as it reads both the stored volumes and the pause state.
void SoundDirector::Awake() {
    authored[static_cast<int>(AudioBus::Music)] = musicVolume;
    authored[static_cast<int>(AudioBus::Effects)] = effectsVolume;
    authored[static_cast<int>(AudioBus::Interface)] = interfaceVolume;
    authoredPausedMusic = musicVolumePaused;
    Audio* audio = Audio::Current();
    if (!audio) return;
    if (titleMusic) audio->Prepare(*titleMusic);
    if (playMusic) audio->Prepare(*playMusic);
    audio->SetPaused(false);
    audio->SetHeld(false);
    audio->SetMusicIntensity(0);
    ApplyPreferences();
}

void SoundDirector::ApplyPreferences() {
    const Preferences& p = Preferences::Current();
    // Set before the audio check, so the vibration switch works without any Audio.
    Haptics::enabled = p.Get(kVibrationOn);
    Audio* audio = Audio::Current();
    if (!audio) return;
    const bool sound = p.Get(kSoundOn);
    // Switching sound off only sets the volume to zero, so switching it on again brings back the
    // authored level.
    audio->SetBusVolume(AudioBus::Effects, sound ? authored[static_cast<int>(AudioBus::Effects)] : 0.0f);
    audio->SetBusVolume(AudioBus::Interface, sound ? authored[static_cast<int>(AudioBus::Interface)] : 0.0f);
    audio->SetBusVolume(AudioBus::Music, p.Get(kMusicOn) ? MusicVolume(*audio) : 0.0f);
}

namespace {
// The scene's loaded notice can come before this component's creation hook: prepare on the way.
void PlayTrack(MusicTrack* track) {
    Audio* audio = Audio::Current();
    if (!audio) return;
    // Only Prepare needs a track; a missing one still reaches PlayMusic as null.
    if (track) audio->Prepare(*track);
    audio->PlayMusic(track);
}
} // namespace

void SoundDirector::PlayTitleMusic() { PlayTrack(titleMusic.Get()); }

void SoundDirector::PlayGameMusic() { PlayTrack(playMusic.Get()); }

void SoundDirector::FeverStarted() {
    if (Audio* audio = Audio::Current()) audio->SetMusicIntensity(1);
}

void SoundDirector::FeverEnded() {
    if (Audio* audio = Audio::Current()) audio->SetMusicIntensity(0);
}

void SoundDirector::PauseSounds(const EventPayload& data) {
    const std::optional<bool> paused = data.ReadBool(0, "SoundDirector.PauseSounds");
    Audio* audio = Audio::Current();
    // A payload without a readable bool leaves the pause state as it was.
    if (!paused || !audio) return;
    // Must come before ApplyPreferences, which asks the Audio whether it is paused to choose the
    // music volume.
    audio->SetPaused(*paused);
    ApplyPreferences(); // the music steps back while paused
}

void SoundDirector::HoldSounds() {
    // Within this class only Awake lifts the hold, so it lasts until a director next wakes.
    if (Audio* audio = Audio::Current()) audio->SetHeld(true);
}

// Without an Audio nothing is written, not even the settings and the vibration count.
void SoundDirector::WriteReport(World&, const ReportWriter& write) {
    Audio* audio = Audio::Current();
    if (!audio) return;
    nlohmann::json clips = nlohmann::json::object();
    // Keyed by name, so of two clips sharing a name only the later one's count remains.
    for (const Ref<AudioClip>& c : audio->Clips())
        if (c) clips[c->name] = c->plays;
    nlohmann::json buses = nlohmann::json::object();
    for (AudioBus bus : {AudioBus::Music, AudioBus::Effects, AudioBus::Interface})
        buses[AudioBusName(bus)] = audio->BusVolume(bus);
    const Preferences& p = Preferences::Current();
    write("audio.device", audio->DeviceName());
    write("audio.deviceOpened", audio->DeviceOpened());
    write("audio.plays", audio->PlayCount());
    write("audio.playsPerClip", clips);
    write("audio.refused", audio->Refused());
    write("audio.voiceCap", audio->VoiceCap());
    write("audio.maxVoicesInUse", audio->MaxVoicesInUse());
    write("audio.buses", buses);
    // With no music the entry is written as JSON null, so the key is still present.
    write("audio.music", audio->Music() ? nlohmann::json(audio->Music()->name) : nlohmann::json());
    write("audio.settings", {{kSoundOn.name, p.Get(kSoundOn)}, {kMusicOn.name, p.Get(kMusicOn)},
                             {kVibrationOn.name, p.Get(kVibrationOn)}});
    write("audio.vibrations", Haptics::Count());
}

} // namespace sb
