#pragma once
#include <cstdint>

namespace sb {

struct EnumInfo;

// The mixer's groups, each with its own volume. Effects are the game's sounds:
// they pause with the game and hold while a flash covers a reload. Interface
// sounds play on through a pause.
enum class AudioBus : int32_t { Music = 0, Effects = 1, Interface = 2 };
constexpr int kAudioBusCount = 3;
const EnumInfo& EnumInfoOf(AudioBus);
const char* AudioBusName(AudioBus bus);

} // namespace sb
