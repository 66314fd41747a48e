#include "engine/ui/Font.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include <stb_truetype.h>

#include "engine/core/Log.h"

namespace sb {
namespace {
// Where Debian's fonts-dejavu-core puts its files.
const char* const kFontFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
constexpr int kAtlasSize = 1024;
constexpr int kWhiteRows = 4; // below the packed glyphs
} // namespace

const Font* Font::Default() {
    static std::unique_ptr<Font> font = [] {
        auto f = std::make_unique<Font>();
        std::string error;
        if (const char* env = std::getenv("SPINBLADE_FONT"); env && *env) {
            if (f->Load(env, error)) return f;
        } else {
            for (const char* path : kFontFiles)
                if (f->Load(path, error)) return f;
        }
        Log::Error("No font for interface text (" + error + "); text will not be drawn");
        return std::unique_ptr<Font>();
    }();
    return font.get();
}

bool Font::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read \"" + path + "\"";
        return false;
    }
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        error = "\"" + path + "\" is not a TrueType font";
        return false;
    }
    atlasWidth = kAtlasSize;
    atlasHeight = kAtlasSize / 2 + kWhiteRows;
    atlas.assign(static_cast<size_t>(atlasWidth) * atlasHeight, 0);
    std::vector<stbtt_packedchar> packed(kCount);
    stbtt_pack_context pack;
    // Glyphs go in the upper rows; the white rows below stay the packer's no-go area.
    if (!stbtt_PackBegin(&pack, atlas.data(), atlasWidth, atlasHeight - kWhiteRows, atlasWidth, 2, nullptr)) {
        error = "cannot start packing \"" + path + "\"";
        return false;
    }
    stbtt_PackSetOversampling(&pack, 2, 1);
    const bool ok = stbtt_PackFontRange(&pack, ttf.data(), 0, bakedSize, static_cast<int>(kFirst), static_cast<int>(kCount), packed.data()) != 0;
    stbtt_PackEnd(&pack);
    if (!ok) {
        error = "the glyphs of \"" + path + "\" do not fit the atlas";
        return false;
    }
    for (int y = atlasHeight - kWhiteRows; y < atlasHeight; ++y)
        for (int x = 0; x < kWhiteRows; ++x) atlas[static_cast<size_t>(y) * atlasWidth + x] = 255;
    whiteUv = Vec2((kWhiteRows * 0.5f) / atlasWidth, (atlasHeight - kWhiteRows * 0.5f) / atlasHeight);

    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info, &a, &d, &g);
    const float scale = stbtt_ScaleForPixelHeight(&info, bakedSize);
    ascent = a * scale;
    descent = -d * scale;
    lineGap = g * scale;

    glyphs.assign(kCount, Glyph{});
    for (uint32_t i = 0; i < kCount; ++i) {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(packed.data(), atlasWidth, atlasHeight, static_cast<int>(i), &x, &y, &q, 0);
        glyphs[i] = Glyph{q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, packed[i].xadvance};
    }
    return true;
}

const Font::Glyph& Font::GlyphFor(uint32_t cp) const {
    if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
    return glyphs[cp - kFirst];
}

float Font::LineWidth(std::string_view line, float size) const {
    float w = 0;
    for (size_t i = 0; i < line.size();) w += GlyphFor(NextCodePoint(line, i)).advance;
    return w * size / bakedSize;
}

uint32_t Font::NextCodePoint(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return '?';
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

} // namespace sb
