#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sb {

// Writes width × height RGBA pixels (top row first) as a PNG file.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);

} // namespace sb
