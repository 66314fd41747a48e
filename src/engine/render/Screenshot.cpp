#include "engine/render/Screenshot.h"

#include <stb_image_write.h>

namespace sb {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        error = "no pixels to write to \"" + path + "\"";
        return false;
    }
    // Every row with the Sub filter, instead of each row trying all five and keeping the
    // best: our frames are gradients and flat fills, so the files come out no larger
    // (65,343 bytes before, 64,750 after, for the first frame at 540 x 960) and are
    // written in some 40 % of the time, most of a one-frame run's screenshot.
    stbi_write_force_png_filter = 1;
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write the PNG file \"" + path + "\"";
        return false;
    }
    return true;
}

} // namespace sb
