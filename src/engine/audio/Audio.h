#pragma once
// The mixer: plays clips on a fixed set of voices, loops music, and keeps the
// buses' volumes, the pause and the hold. One per engine; Audio::Current() is
// the running one. All bookkeeping (what plays, what ends when) runs here on
// real time, the same whatever the device, so the headless report is the same
// natively and in the browser.
//
// Rules a caller can count on:
// - Prepare renders a clip or track and makes its device buffers, once; it is
//   the only call that allocates. Play of an unprepared clip logs one line and
//   plays nothing.
// - With RenderMusicInBackground on, Prepare hands a track's rendering to another
//   thread and returns; a track played before its loops are ready starts on the
//   device, both layers together, at the first Update after they are (which then
//   makes its buffers: the only other allocation). The bookkeeping (what plays,
//   its fades) starts at once all the same.
// - At most VoiceCap() effect and interface sounds at once; a play over the cap
//   takes the voice of the oldest (a loop, the held wind, only when all are
//   loops), which fades out on a spare voice.
// - Paused: effects sounding fade out and hold; new effects are refused;
//   interface sounds and music play on. Held (a flash covering a reload): effects
//   fade out and stop, new effects are refused.
// - Nothing stops with a click: stops, pauses and steals fade over kFadeSeconds.
#include <cstdint>
#include <future>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBus.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/MusicTrack.h"
#include "engine/scene/Object.h"

namespace sb {

class AudioClip;

class Audio {
public:
    static constexpr int kDefaultVoiceCap = 12;
    static constexpr int kSpareVoices = 4;  // stolen voices fade out here
    static constexpr int kMusicVoices = 4;  // two tracks (crossfading) of two layers
    static constexpr float kFadeSeconds = 0.015f;
    static constexpr float kMusicFadeSeconds = 1.0f;
    static constexpr size_t kPlayLogCapacity = 4096;

    // One start of a clip, as the report and the tests see it.
    struct PlayRecord {
        const AudioClip* clip;
        float volume, pitch;
        double time; // real seconds since start
    };
    // A started sound, to change or stop it later; stale once the voice is reused.
    struct Handle {
        int voice = -1;
        uint32_t serial = 0;
    };

    // Starts on the silent null device.
    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    static Audio* Current();
    static void SetCurrent(Audio* audio);

    // Opens a device with voiceCap effect voices. When it does not open, logs one
    // line and stays silent (the null device): never an error that stops the game.
    // Call before preparing anything.
    bool Open(std::unique_ptr<AudioDevice> device, int voiceCap = kDefaultVoiceCap);
    bool DeviceOpened() const { return opened; }
    const char* DeviceName() const;
    AudioDevice& Device() { return *device; }
    int VoiceCap() const { return voiceCap; }

    void Prepare(AudioClip& clip);
    void Prepare(MusicTrack& track);
    // A window turns it on, so the music's loops (the longest sounds to render) are
    // made while the first frame is drawn; off, Prepare renders at once (headless
    // runs and the tests, which must play the same frame for frame, and builds
    // without threads).
    void RenderMusicInBackground(bool on);
    // Tracks handed to another thread and not yet taken back.
    size_t TracksRendering() const { return rendering.size(); }

    // Starts a clip on its bus at volume (0..1) and pitch (1 = as rendered).
    Handle Play(AudioClip& clip, float volume = 1.0f, float pitch = 1.0f);
    // Follows game state while it sounds (a wind loop by the carrier's speed).
    void SetVoice(Handle h, float volume, float pitch);
    // Fades a sound out and frees its voice.
    void Stop(Handle h);
    bool IsPlaying(Handle h) const;

    // Crossfades to a looping track; the track already playing carries on where it is.
    void PlayMusic(MusicTrack* track);
    const MusicTrack* Music() const;
    // 0 plays the base loop alone, 1 adds the intense layer at full.
    void SetMusicIntensity(float intensity);
    float MusicIntensity() const { return intensityTarget; }

    void SetBusVolume(AudioBus bus, float volume);
    float BusVolume(AudioBus bus) const { return busVolume[static_cast<int>(bus)]; }
    void SetPaused(bool paused);
    bool Paused() const { return paused; }
    void SetHeld(bool held);
    bool Held() const { return held; }
    // The whole output held (the page hidden); the mixer's clocks still run.
    void SetSuspended(bool suspended);
    bool Suspended() const { return suspended; }

    // Advances fades and ends finished sounds; the engine calls it once a frame.
    void Update(float realDeltaTime);

    // For the report and the tests.
    int VoicesInUse() const;
    int MaxVoicesInUse() const { return maxVoicesInUse; }
    int Refused() const { return refused; }
    const std::vector<PlayRecord>& Plays() const { return plays; }
    size_t PlayCount() const { return playCount; }
    // Clips prepared so far, in order; entries of clips since freed read null.
    const std::vector<Ref<AudioClip>>& Clips() const { return clips; }

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        AudioBus bus = AudioBus::Effects;
        float volume = 1, pitch = 1;
        float fade = 1, fadeTarget = 1, fadeRate = 0;
        float remaining = 0; // seconds of sound left; loops never end
        float sentGain = -1; // the gain the device has, so a steady voice costs no device call
        double started = 0;
        uint32_t serial = 0;
        bool active = false, loop = false, stopAfterFade = false, pausedOnDevice = false;
        bool awaitingLoops = false; // music whose loops are still being rendered: not on the device yet
        // Music: which layer of which track.
        const MusicTrack* track = nullptr;
        int layer = 0;
    };

    Voice* Find(Handle h);
    const Voice* Find(Handle h) const;
    float GainOf(const Voice& v) const;
    void FadeTo(Voice& v, float target, float seconds, bool stopAfter);
    void Free(int index);
    bool Frozen(const Voice& v) const; // a paused effect
    int FreeSlot(int from, int to) const;
    void MakeBuffers(MusicTrack& track);
    bool Rendering(const MusicTrack& track) const;
    // Takes back the loops rendered elsewhere (all of them, waiting, when wait is set),
    // makes their buffers and starts the voices that were waiting for them.
    void TakeRenderedMusic(bool wait);

    // Tells what was prepared on this mixer's device from what an earlier mixer or device
    // prepared (a test's engine before, the null device before Open): new at every Open.
    uint32_t id;
    std::unique_ptr<AudioDevice> device;
    bool opened = false;
    int voiceCap = kDefaultVoiceCap;
    std::vector<Voice> voices; // effect voices and spares, then music
    uint32_t nextSerial = 1;
    float busVolume[kAudioBusCount] = {1, 1, 1};
    bool paused = false, held = false, suspended = false;
    float intensity = 0, intensityTarget = 0;
    const MusicTrack* music = nullptr;
    int maxVoicesInUse = 0, refused = 0;
    std::vector<PlayRecord> plays;
    size_t playCount = 0;
    std::vector<Ref<AudioClip>> clips;
    bool reportedUnprepared = false;
    bool musicInBackground = false;
    struct RenderingTrack {
        Ref<MusicTrack> track; // may be freed while its loops are made
        std::future<MusicTrack::Loops> loops;
    };
    std::vector<RenderingTrack> rendering;
};

} // namespace sb
