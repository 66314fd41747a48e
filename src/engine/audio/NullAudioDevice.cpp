/*
 * Accepts device calls without making a sound: buffer numbers count up from 0, and Start counts
 * past the full record without growing it.
 */
#include "engine/audio/NullAudioDevice.h"

namespace sb {

bool NullAudioDevice::Open(int) {
    starts.reserve(kCapacity);
    return true;
}

int NullAudioDevice::CreateBuffer(const float*, size_t, int) { return buffers++; }

void NullAudioDevice::Start(int voice, int buffer, float gain, float pitch, bool loop) {
    ++startCount;
    if (starts.size() < kCapacity) starts.push_back({voice, buffer, gain, pitch, loop});
}

} // namespace sb
