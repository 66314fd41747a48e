#pragma once
#include "engine/audio/MusicTrack.h"
#include "engine/preferences/Preferences.h"
#include "engine/scene/Component.h"
#include "game/flow/EventPayload.h"
#include "game/util/ReportSections.h"

namespace sb {

// The player's sound switches, kept in the preferences.
inline constexpr PreferenceKey<bool> kSoundOn{"soundOn", true};
inline constexpr PreferenceKey<bool> kMusicOn{"musicOn", true};
inline constexpr PreferenceKey<bool> kVibrationOn{"vibrationOn", true};

// The scene's side of the mixer, wired to channels in content: which music
// loop plays (a calm one on the title, a faster one in play; fever brings in
// its intense layer), game sounds paused with the game and held while a flash
// covers a reload. On creation it applies the player's switches and lets go of
// a pause or hold that the last scene left behind.
class SoundDirector : public Component {
    SB_CLASS(SoundDirector)
public:
    Ref<MusicTrack> titleMusic;
    Ref<MusicTrack> playMusic;
    float effectsVolume = 1.0f;
    float interfaceVolume = 1.0f;
    float musicVolume = 0.8f;
    float musicVolumePaused = 0.4f; // the music steps back while the pause panel shows

    void PlayTitleMusic();
    void PlayGameMusic();
    void FeverStarted();
    void FeverEnded();
    // The pause toggle's payload: true pauses game sounds.
    void PauseSounds(const EventPayload& data);
    // A flash covering a reload: game sounds fade out and none start until the next scene.
    void HoldSounds();

    // Applies the switches in the preferences to the running mixer and vibration.
    static void ApplyPreferences();
    // The `audio` section: device, plays per clip, voices, buses, switches, vibrations.
    static void WriteReport(World& world, const ReportWriter& write);

protected:
    void Awake() override;
};

} // namespace sb
