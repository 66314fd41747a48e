/*
 * Plays float clips through a fixed set of OpenAL sources. Open creates the device, the context
 * and one source per voice; CreateBuffer then turns samples into 16-bit buffers and returns their
 * indices, which Start attaches to a voice. The per-voice calls index the source list unchecked,
 * so they need a successful Open and a voice below the count given to it. The destructor releases
 * everything in reverse order.
 */
#include "engine/audio/OpenAlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef __EMSCRIPTEN__
// emscripten's OpenAL has the pause extension under these names.
extern "C" void emscripten_alcDevicePauseSOFT(ALCdevice* device);
extern "C" void emscripten_alcDeviceResumeSOFT(ALCdevice* device);
#endif

namespace sb {
namespace {
ALCdevice* Dev(void* d) { return static_cast<ALCdevice*>(d); }

// alsa-lib writes its "cannot find card" lines straight to stderr when OpenAL
// Soft probes a machine without a sound card; a player reads them as errors of
// the game. Hold stderr on /dev/null for the probe only.
ALCdevice* OpenQuietly() {
#ifdef __EMSCRIPTEN__
    return alcOpenDevice(nullptr);
#else
    const int saved = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    // Redirects only when both descriptors are valid; otherwise the probe runs with stderr as it
    // was.
    if (saved >= 0 && null >= 0) dup2(null, 2);
    ALCdevice* d = alcOpenDevice(nullptr);
    if (saved >= 0) {
        dup2(saved, 2);
        close(saved);
    }
    if (null >= 0) close(null);
    return d;
#endif
}
} // namespace

OpenAlAudioDevice::~OpenAlAudioDevice() {
    // A null device means there is nothing to release. Sources go first because OpenAL refuses to
    // delete a buffer still attached to one, and the context must stop being current before it is
    // destroyed.
    if (!device) return;
    if (!sources.empty()) alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
    if (!buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
    alcMakeContextCurrent(nullptr);
    if (context) alcDestroyContext(static_cast<ALCcontext*>(context));
    alcCloseDevice(Dev(device));
}

bool OpenAlAudioDevice::Open(int voices) {
    device = OpenQuietly();
    if (!device) return false;
    context = alcCreateContext(Dev(device), nullptr);
    if (!context || !alcMakeContextCurrent(static_cast<ALCcontext*>(context))) {
        if (context) alcDestroyContext(static_cast<ALCcontext*>(context));
        alcCloseDevice(Dev(device));
        // Both pointers go back to null so that the destructor and the device checks see a closed
        // device.
        device = context = nullptr;
        return false;
    }
    sources.assign(static_cast<size_t>(voices), 0);
    alGenSources(voices, sources.data());
    if (alGetError() != AL_NO_ERROR) {
        sources.clear();
        return false;
    }
    // A relative source at its default position sits on the listener, so distance does not change
    // its gain.
    for (unsigned s : sources) alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    return true;
}

const char* OpenAlAudioDevice::Name() const {
    const char* name = device ? alcGetString(Dev(device), ALC_DEVICE_SPECIFIER) : nullptr;
    return name ? name : "OpenAL";
}

int OpenAlAudioDevice::CreateBuffer(const float* samples, size_t count, int rate) {
    if (!device) return -1;
    // The staging room is reused from clip to clip; alBufferData copies the samples, so the next
    // call may overwrite them.
    staging.resize(count);
    // Clamping first keeps the product within a short: 1.0 gives 32767, and 1.5 gives 32767 too
    // instead of overflowing.
    for (size_t i = 0; i < count; ++i)
        staging[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_MONO16, staging.data(), static_cast<ALsizei>(count * sizeof(short)), rate);
    if (alGetError() != AL_NO_ERROR) return -1;
    buffers.push_back(b);
    return static_cast<int>(buffers.size()) - 1;
}

void OpenAlAudioDevice::Start(int voice, int buffer, float gain, float pitch, bool loop) {
    const ALuint s = sources[static_cast<size_t>(voice)];
    // A source's buffer cannot be changed while it plays or is paused, so it is stopped first.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffers[static_cast<size_t>(buffer)]));
    alSourcef(s, AL_GAIN, gain);
    alSourcef(s, AL_PITCH, pitch);
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(s);
}

void OpenAlAudioDevice::SetGain(int voice, float gain) { alSourcef(sources[static_cast<size_t>(voice)], AL_GAIN, gain); }
void OpenAlAudioDevice::SetPitch(int voice, float pitch) {
    alSourcef(sources[static_cast<size_t>(voice)], AL_PITCH, pitch);
}
void OpenAlAudioDevice::Pause(int voice) { alSourcePause(sources[static_cast<size_t>(voice)]); }
void OpenAlAudioDevice::Resume(int voice) {
    ALint state = 0;
    alGetSourcei(sources[static_cast<size_t>(voice)], AL_SOURCE_STATE, &state);
    // alSourcePlay would restart a playing source from its beginning and replay a stopped one, so
    // just a paused voice is continued.
    if (state == AL_PAUSED) alSourcePlay(sources[static_cast<size_t>(voice)]);
}
void OpenAlAudioDevice::Stop(int voice) { alSourceStop(sources[static_cast<size_t>(voice)]); }

void OpenAlAudioDevice::Suspend(bool suspended) {
    if (!device) return;
    // ALC_SOFT_pause_device stops the mixing itself (the page's audio context in a
    // browser); the listener's gain silences what a device without it still mixes.
#ifdef __EMSCRIPTEN__
    if (suspended) emscripten_alcDevicePauseSOFT(Dev(device));
    else emscripten_alcDeviceResumeSOFT(Dev(device));
#else
    if (alcIsExtensionPresent(Dev(device), "ALC_SOFT_pause_device")) {
        using Fn = void (*)(ALCdevice*);
        auto fn = reinterpret_cast<Fn>(alcGetProcAddress(Dev(device), suspended ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
        if (fn) fn(Dev(device));
    }
#endif
    // The listener's gain is separate from the sources' gains, so each voice keeps its own level
    // across a suspend.
    alListenerf(AL_GAIN, suspended ? 0.0f : 1.0f);
}

} // namespace sb
