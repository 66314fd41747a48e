#pragma once
#include <span>
#include <string>

namespace sb {

// Writes mono samples (−1..1) as a 16-bit PCM WAV file. False with `error` on failure.
bool WriteWav(const std::string& path, std::span<const float> samples, int rate, std::string& error);

} // namespace sb
