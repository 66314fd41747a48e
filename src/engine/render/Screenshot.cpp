#include "engine/render/Screenshot.h"

#include <stb_image_write.h>

namespace sb {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        error = "no pixels to write to \"" + path + "\"";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write the PNG file \"" + path + "\"";
        return false;
    }
    return true;
}

} // namespace sb
