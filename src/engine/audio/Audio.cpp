/*
 * Keeps its own record of what sounds in a vector of voices whose indices are also the device's
 * voice numbers: sound voices first, the music voices after them. Play and PlayMusic fill a voice
 * and start it on the device. Stopping, pausing and holding mostly set a fade target; Update then
 * moves the fades, sends changed gains and frees voices whose fade or time has run out. Clips and
 * tracks must be prepared after Open, because each Open takes a new id and drops the old device's
 * buffers. Background rendering works on a copied pattern, so no lock guards the voices.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MusicTrack.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace sb {
namespace {
Audio* current = nullptr;
// Shared by all mixers, so two of them never hold the same id. It is incremented before use, so
// the first id is 1 and a track's initial preparedBy of 0 matches no mixer.
uint32_t lastId = 0;
} // namespace

// The default layout is 12 + 4 + 4 = 20 voices: 0 to 15 for sounds, 16 to 19 for music. The play
// log is reserved here so that Play can append without allocating.
Audio::Audio() : id(++lastId), device(std::make_unique<NullAudioDevice>()) {
    device->Open(kDefaultVoiceCap + kSpareVoices + kMusicVoices);
    voices.resize(kDefaultVoiceCap + kSpareVoices + kMusicVoices);
    plays.reserve(kPlayLogCapacity);
}

Audio::~Audio() {
    if (current == this) current = nullptr;
    for (RenderingTrack& r : rendering) r.loops.wait(); // they read nothing of ours, but must not outlive the process's exit
}

Audio* Audio::Current() { return current; }
void Audio::SetCurrent(Audio* audio) { current = audio; }

// The order matters: background loops are collected while the old id, voices and device still
// stand, and only then are the voices reset and a new id taken. A cap below 1 becomes 1, which
// gives 1 + 4 + 4 = 9 voices. A null device takes the same silent path as one that fails to open.
bool Audio::Open(std::unique_ptr<AudioDevice> wanted, int cap) {
    // Loops made for the old device's buffers are kept by their tracks for the new one.
    TakeRenderedMusic(true);
    voiceCap = std::max(1, cap);
    const int total = voiceCap + kSpareVoices + kMusicVoices;
    voices.assign(static_cast<size_t>(total), Voice{});
    opened = wanted && wanted->Open(total);
    // Buffers belong to a device: what was prepared before is prepared again.
    id = ++lastId;
    clips.clear();
    if (opened) {
        device = std::move(wanted);
        return true;
    }
    Log::Info("Audio: no sound device opened; the game runs silent");
    device = std::make_unique<NullAudioDevice>();
    device->Open(total);
    return false;
}

const char* Audio::DeviceName() const { return device->Name(); }

void Audio::Prepare(AudioClip& clip) {
    if (clip.preparedBy == id) return;
    clip.Render();
    // If the device returns -1 here, the clip still counts as prepared, so the buffer is not tried
    // again under this id and Play refuses the clip.
    clip.buffer = device->CreateBuffer(clip.Samples().data(), clip.Samples().size(), Synth::kSampleRate);
    clip.preparedBy = id;
    clips.emplace_back(&clip);
}

void Audio::RenderMusicInBackground(bool on) {
#ifdef __EMSCRIPTEN__
    (void)on; // the page's build has no threads
#else
    musicInBackground = on;
#endif
}

void Audio::Prepare(MusicTrack& track) {
    if (track.preparedBy == id) return;
    // Marked before the loops exist, so a second Prepare does not queue the same track twice.
    // PlayMusic therefore also asks Rendering() to tell a track still in the making from one
    // without buffers.
    track.preparedBy = id;
    if (musicInBackground && !track.Rendered()) {
        track.buffers[0] = track.buffers[1] = -1;
        // The capture copies the pattern on the calling thread before the task starts, so later
        // edits to the track, or its release, cannot reach the rendering.
        rendering.push_back({Ref<MusicTrack>(&track), std::async(std::launch::async, [pattern = track.Copy()] {
                                 return MusicTrack::RenderPattern(pattern);
                             })});
        return;
    }
    track.Render();
    MakeBuffers(track);
}

void Audio::MakeBuffers(MusicTrack& track) {
    for (int layer = 0; layer < 2; ++layer) {
        const auto& s = track.Samples(static_cast<MusicLayer>(layer));
        // RenderPattern gives both layers the same length, so a track without intense instruments
        // still gets a buffer of silence. A layer is empty only when the whole loop has no
        // samples.
        track.buffers[layer] = s.empty() ? -1 : device->CreateBuffer(s.data(), s.size(), Synth::kSampleRate);
    }
}

bool Audio::Rendering(const MusicTrack& track) const {
    for (const RenderingTrack& r : rendering)
        if (r.track.Get() == &track) return true;
    return false;
}

// Collects finished renderings. The index moves on only past an unfinished one: after an erase the
// next entry has slid into the same place.
void Audio::TakeRenderedMusic(bool wait) {
    for (size_t i = 0; i < rendering.size();) {
        RenderingTrack& r = rendering[i];
        if (!wait && r.loops.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++i;
            continue;
        }
        // With wait set, get() is what blocks until the loops are done. Loops and track are both
        // taken out before the erase, which ends the entry that r refers to.
        MusicTrack::Loops loops = r.loops.get();
        MusicTrack* track = r.track.Get();
        rendering.erase(rendering.begin() + static_cast<std::ptrdiff_t>(i));
        if (!track) continue; // freed while its loops were made
        track->TakeRendered(std::move(loops));
        if (track->preparedBy != id) continue; // prepared for an earlier device: made again when next prepared
        MakeBuffers(*track);
        // Both layers start in the same call, so they stay in step.
        const int first = voiceCap + kSpareVoices;
        for (int slot = first; slot < first + kMusicVoices; ++slot) {
            Voice& v = voices[static_cast<size_t>(slot)];
            if (!v.active || !v.awaitingLoops || v.track != track) continue;
            const int buffer = track->buffers[v.layer];
            if (buffer < 0) { // an empty layer: nothing to play
                v = Voice{};
                continue;
            }
            v.awaitingLoops = false;
            // Update has been moving the fade while the voice waited, so loops that arrive 0.4 s
            // into the 1 s fade start at 0.4 of full gain, not from silence.
            v.sentGain = GainOf(v);
            device->Start(slot, buffer, v.sentGain, 1.0f, true);
        }
    }
}

// The serial is new for each start, so a handle to a sound that has ended does not reach the one
// now using its voice. A default handle has voice -1 and finds nothing.
Audio::Voice* Audio::Find(Handle h) {
    if (h.voice < 0 || h.voice >= static_cast<int>(voices.size())) return nullptr;
    Voice& v = voices[static_cast<size_t>(h.voice)];
    return v.active && v.serial == h.serial ? &v : nullptr;
}

const Audio::Voice* Audio::Find(Handle h) const { return const_cast<Audio*>(this)->Find(h); }

bool Audio::Frozen(const Voice& v) const { return paused && v.bus == AudioBus::Effects && !v.track; }

// The clip's own volume is left out because Render has already put it in the samples. Volume 0.5,
// fade 0.5 and bus 0.8 give 0.2; on the intense layer at intensity 0.5 that becomes 0.1.
float Audio::GainOf(const Voice& v) const {
    float g = v.volume * v.fade * busVolume[static_cast<int>(v.bus)];
    if (v.track && v.layer == 1) g *= intensity;
    return g;
}

// The rate is for a full sweep from 0 to 1, so a fade that begins halfway takes half the time.
// Nothing changes until Update runs, and a later call replaces the target, rate and stop flag of
// an earlier one.
void Audio::FadeTo(Voice& v, float target, float seconds, bool stopAfter) {
    v.fadeTarget = target;
    v.fadeRate = seconds > 0 ? 1.0f / seconds : 1e9f;
    v.stopAfterFade = stopAfter;
}

void Audio::Free(int index) {
    Voice& v = voices[static_cast<size_t>(index)];
    // A voice still waiting for its loops was never started, so the device has nothing to stop.
    if (v.active && !v.awaitingLoops) device->Stop(index);
    v = Voice{};
}

int Audio::FreeSlot(int from, int to) const {
    for (int i = from; i < to; ++i)
        if (!voices[static_cast<size_t>(i)].active) return i;
    return -1;
}

// Voices fading out to stop are not counted, which is what lets a stolen voice make room under the
// cap at once. Music voices are outside the range.
int Audio::VoicesInUse() const {
    int n = 0;
    for (int i = 0; i < voiceCap + kSpareVoices; ++i) {
        const Voice& v = voices[static_cast<size_t>(i)];
        n += v.active && !v.stopAfterFade;
    }
    return n;
}

Audio::Handle Audio::Play(AudioClip& clip, float volume, float pitch) {
    if (clip.preparedBy != id || clip.buffer < 0) {
        if (!reportedUnprepared) {
            reportedUnprepared = true;
            Log::Error("Audio: clip \"" + clip.name + "\" played before it was prepared; nothing plays");
        }
        ++refused;
        return {};
    }
    const bool game = clip.bus == AudioBus::Effects;
    // Pause and hold refuse effects only, but a bus at volume 0 refuses its clips whichever bus it
    // is. A refused sound is not started later when the volume returns.
    if ((game && (paused || held)) || busVolume[static_cast<int>(clip.bus)] <= 0) {
        ++refused;
        return {};
    }
    const int sounds = voiceCap + kSpareVoices;
    if (VoicesInUse() >= voiceCap) {
        // Steal the oldest sounding voice (a loop only when every voice is one): it
        // fades out on its own voice while the new sound takes a free one.
        int oldest = -1;
        auto older = [&](const Voice& v, const Voice& than) {
            return v.loop != than.loop ? !v.loop : v.started < than.started;
        };
        for (int i = 0; i < sounds; ++i) {
            const Voice& v = voices[static_cast<size_t>(i)];
            if (v.active && !v.stopAfterFade && (oldest < 0 || older(v, voices[static_cast<size_t>(oldest)])))
                oldest = i;
        }
        if (oldest >= 0) FadeTo(voices[static_cast<size_t>(oldest)], 0, kFadeSeconds, true);
    }
    // With a cap of 12 and 12 sounds playing, four plays before the next Update fill the four
    // spares; a fifth finds no free slot.
    int slot = FreeSlot(0, sounds);
    if (slot < 0) {
        // Every spare is still fading: cut the one that started first.
        slot = 0;
        for (int i = 1; i < sounds; ++i)
            if (voices[static_cast<size_t>(i)].started < voices[static_cast<size_t>(slot)].started) slot = i;
        Free(slot);
    }
    Voice& v = voices[static_cast<size_t>(slot)];
    v = Voice{};
    v.clip = &clip;
    v.bus = clip.bus;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.pitch = std::clamp(pitch, 0.25f, 4.0f);
    v.loop = clip.loop;
    // Pitch shortens the sound: a 1 s clip at pitch 2 lasts 0.5 s. The clamp above keeps the
    // divisor at 0.25 or more.
    v.remaining = clip.Seconds() / v.pitch;
    v.started = Time::unscaledTime;
    v.serial = nextSerial++;
    v.active = true;
    v.sentGain = GainOf(v);
    device->Start(slot, clip.buffer, v.sentGain, v.pitch, v.loop);
    ++clip.plays;
    ++playCount;
    // The log stops growing when its reserved space is full, while playCount goes on counting.
    if (plays.size() < plays.capacity()) plays.push_back({&clip, v.volume, v.pitch, Time::unscaledTime});
    maxVoicesInUse = std::max(maxVoicesInUse, VoicesInUse());
    return {slot, v.serial};
}

void Audio::SetVoice(Handle h, float volume, float pitch) {
    Voice* v = Find(h);
    if (!v) return;
    v->volume = std::clamp(volume, 0.0f, 1.0f);
    pitch = std::clamp(pitch, 0.25f, 4.0f);
    // Changes below a tenth of a semitone are not heard: the device is told of larger ones only,
    // so a loop that follows the game every frame costs a device call now and then.
    if (std::fabs(pitch - v->pitch) > 0.006f * v->pitch) {
        // Rescales the time left to the new speed: 0.4 s left at pitch 1 becomes 0.2 s at pitch 2.
        // The comparison is with the last pitch sent, so a slow drift adds up until it passes the
        // threshold.
        v->remaining *= v->pitch / pitch;
        v->pitch = pitch;
        device->SetPitch(h.voice, pitch);
    }
    // The gain goes out at the next Update, with the fades.
}

void Audio::Stop(Handle h) {
    // The voice stays active until Update finishes the fade, though IsPlaying answers false from
    // now on. A stale handle is ignored.
    if (Voice* v = Find(h)) FadeTo(*v, 0, kFadeSeconds, true);
}

bool Audio::IsPlaying(Handle h) const {
    const Voice* v = Find(h);
    return v && !v->stopAfterFade;
}

void Audio::PlayMusic(MusicTrack* track) {
    if (track == music) return;
    const int first = voiceCap + kSpareVoices;
    for (int i = first; i < first + kMusicVoices; ++i) {
        Voice& v = voices[static_cast<size_t>(i)];
        if (v.active && v.track == music) FadeTo(v, 0, kMusicFadeSeconds, true);
    }
    music = track;
    if (!track) return;
    const bool awaiting = track->preparedBy == id && Rendering(*track);
    if (track->preparedBy != id || (track->buffers[0] < 0 && !awaiting)) {
        Log::Error("Audio: music \"" + track->name + "\" played before it was prepared; nothing plays");
        // By now the previous track is already fading out. Clearing music lets a later call with
        // the same track try again instead of returning at the first check.
        music = nullptr;
        return;
    }
    // Both layers start together on voices of their own, so they stay in step.
    int pair = voices[static_cast<size_t>(first)].active ? first + 2 : first;
    for (int layer = 0; layer < 2; ++layer) {
        const int slot = pair + layer;
        Free(slot);
        if (track->buffers[layer] < 0 && !awaiting) continue;
        Voice& v = voices[static_cast<size_t>(slot)];
        v.bus = AudioBus::Music;
        v.track = track;
        v.layer = layer;
        v.loop = true;
        v.fade = 0;
        FadeTo(v, 1, kMusicFadeSeconds, false);
        v.started = Time::unscaledTime;
        v.serial = nextSerial++;
        v.active = true;
        v.awaitingLoops = awaiting;
        if (awaiting) continue; // started with its loops, by TakeRenderedMusic
        v.sentGain = GainOf(v);
        device->Start(slot, track->buffers[layer], v.sentGain, 1.0f, true);
    }
}

const MusicTrack* Audio::Music() const { return music; }

void Audio::SetMusicIntensity(float value) { intensityTarget = std::clamp(value, 0.0f, 1.0f); }

void Audio::SetBusVolume(AudioBus bus, float volume) {
    busVolume[static_cast<int>(bus)] = std::clamp(volume, 0.0f, 1.0f);
}

// Effects fade without the stop flag, so Update pauses them on the device once they are silent.
// Voices already fading out to stop are left to finish. If the pause ends before the fade does, no
// Resume is needed and the fade just turns back.
void Audio::SetPaused(bool value) {
    if (paused == value) return;
    paused = value;
    for (int i = 0; i < voiceCap + kSpareVoices; ++i) {
        Voice& v = voices[static_cast<size_t>(i)];
        if (!v.active || v.bus != AudioBus::Effects || v.stopAfterFade) continue;
        if (paused) {
            FadeTo(v, 0, kFadeSeconds, false);
        } else {
            if (v.pausedOnDevice) device->Resume(i);
            v.pausedOnDevice = false;
            FadeTo(v, 1, kFadeSeconds, false);
        }
    }
}

// Releasing the hold only lets Play accept effects again; the sounds it faded out are gone.
// Effects frozen by a pause already have fade 0, so the next Update frees them.
void Audio::SetHeld(bool value) {
    held = value;
    if (!held) return;
    for (int i = 0; i < voiceCap + kSpareVoices; ++i) {
        Voice& v = voices[static_cast<size_t>(i)];
        if (v.active && v.bus == AudioBus::Effects) FadeTo(v, 0, kFadeSeconds, true);
    }
}

void Audio::SetSuspended(bool value) {
    if (suspended == value) return;
    suspended = value;
    device->Suspend(value);
}

void Audio::Update(float dt) {
    if (!rendering.empty()) TakeRenderedMusic(false);
    dt = std::max(0.0f, dt);
    // The intense layer comes and goes over half a second.
    const float ramp = 2.0f * dt;
    intensity = intensity < intensityTarget ? std::min(intensityTarget, intensity + ramp)
                                            : std::max(intensityTarget, intensity - ramp);
    for (int i = 0; i < static_cast<int>(voices.size()); ++i) {
        Voice& v = voices[static_cast<size_t>(i)];
        if (!v.active) continue;
        if (v.fade != v.fadeTarget) {
            const float step = v.fadeRate * dt;
            v.fade = v.fade < v.fadeTarget ? std::min(v.fadeTarget, v.fade + step) : std::max(v.fadeTarget, v.fade - step);
        }
        // The min and max above land exactly on the target, so comparing floats for equality works
        // here.
        if (v.fade == v.fadeTarget && v.fadeTarget == 0) {
            if (v.stopAfterFade) {
                Free(i);
                continue;
            }
            if (Frozen(v) && !v.pausedOnDevice) {
                device->Pause(i);
                v.pausedOnDevice = true;
            }
        }
        // The time left stands still while the device holds the voice, so a paused effect resumes
        // with its remainder intact.
        if (!v.pausedOnDevice && !v.loop) {
            v.remaining -= dt;
            if (v.remaining <= 0) {
                v = Voice{}; // the device ended it by itself
                continue;
            }
        }
        if (v.awaitingLoops) continue; // nothing on the device to change yet
        // The second test sends true silence even for a tiny step: going from 0.001 to 0 is under
        // the threshold but still reaches the device.
        if (const float g = GainOf(v); std::fabs(g - v.sentGain) > 0.002f || (g == 0) != (v.sentGain == 0)) {
            device->SetGain(i, g);
            v.sentGain = g;
        }
    }
}

} // namespace sb
