/*
 * Renders a fixed range of characters through FreeType into one packed texture, then answers glyph
 * and width queries from the stored metrics. Load gathers its results in locals and writes the
 * members only after the last check, so a failed attempt leaves the object as it was and
 * LoadPreferred can try the next path on it. Until a Load succeeds the glyph table is empty, so
 * GlyphFor must wait for it.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cstdlib>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/EchoText.h"
#include "engine/core/Log.h"
#include "engine/platform/RegularFile.h"

namespace sb {
namespace {
// Where Debian's fonts-inter and fonts-dejavu-core put their files: Inter's
// bold grotesque first (it reads better in numbers and banners), DejaVu if it is missing.
const char* const kFontFiles[] = {"/usr/share/fonts/opentype/inter/Inter-Bold.otf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
constexpr int kAtlasSize = 1024;
constexpr int kWhiteRows = 4; // below the packed glyphs
constexpr int kPadding = 2;   // between glyphs, so filtering never bleeds a neighbour in
constexpr size_t kMaxFontBytes = 64u << 20;

// Frees the library and face on every way out of Load.
struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeFace() {
        // The face goes first: closing the library also frees the faces it owns, so the other
        // order would free this one twice.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};
} // namespace

const Font* Font::Default() {
    // Runs once, on the first call; a null result is kept too, so a failure is not retried.
    static std::unique_ptr<Font> font = [] {
        const char* env = std::getenv("SPINBLADE_FONT");
        return LoadPreferred(env ? env : "");
    }();
    return font.get();
}

std::unique_ptr<Font> Font::LoadPreferred(const std::string& preferred) {
    auto f = std::make_unique<Font>();
    std::string error;
    if (!preferred.empty()) {
        if (f->Load(preferred, error)) return f;
        Log::Error("SPINBLADE_FONT: " + error + "; using the shipped font");
    }
    for (const char* path : kFontFiles)
        if (f->Load(path, error)) return f;
    Log::Error("No font for interface text (" + error + "); text will not be drawn");
    return nullptr;
}

bool Font::Load(const std::string& path, std::string& error) {
    std::string name = EchoText(path);
    name.insert(name.begin(), '"');
    name += '"';
    std::string bytes, why;
    if (!ReadRegularFile(path, kMaxFontBytes, bytes, why)) {
        error = name + " " + why;
        return false;
    }
    FreeTypeFace ft;
    if (FT_Init_FreeType(&ft.library) != 0) {
        error = "cannot start FreeType";
        return false;
    }
    // FreeType reads from this buffer without copying it, so bytes must outlive the face; being
    // declared before ft, it is destroyed after it.
    if (FT_New_Memory_Face(ft.library, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()), 0,
                           &ft.face) != 0 ||
        !FT_IS_SCALABLE(ft.face)) {
        error = name + " is not a TrueType or OpenType font";
        return false;
    }
    // Size the face so that ascent + descent spans bakedSize pixels.
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_CELL, 0, static_cast<FT_Long>(bakedSize * 64), 0, 0};
    if (FT_Request_Size(ft.face, &request) != 0) {
        error = name + " cannot be sized";
        return false;
    }
    const FT_Size_Metrics& m = ft.face->size->metrics;
    // FreeType metrics are in 1/64 pixel and its descender is negative below the baseline, hence
    // the division and the sign flip.
    const float newAscent = m.ascender / 64.0f, newDescent = -m.descender / 64.0f;
    const float newLineGap = std::max(0.0f, m.height / 64.0f - newAscent - newDescent);

    const int width = kAtlasSize, height = kAtlasSize / 2 + kWhiteRows;
    const int glyphRows = height - kWhiteRows;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, 0);
    std::vector<Glyph> baked(kCount);
    int penX = kPadding, penY = kPadding, rowHeight = 0;
    for (uint32_t i = 0; i < kCount; ++i) {
        // A glyph the font cannot give stays empty; the rest of the text still draws.
        if (FT_Load_Char(ft.face, kFirst + i, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = ft.face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        Glyph& g = baked[i];
        g.advance = slot->advance.x / 64.0f;
        // A space has no bitmap, yet its advance is already stored, so it still moves the pen
        // while its quad stays empty.
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) continue;
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        // Glyphs fill rows left to right. At penX 1000 a 30-pixel glyph needs 1032 of 1024
        // columns, so it starts a new row below the tallest glyph of this one.
        if (penX + w + kPadding > width) {
            penX = kPadding;
            penY += rowHeight + kPadding;
            rowHeight = 0;
        }
        if (w + 2 * kPadding > width || penY + h + kPadding > glyphRows) {
            error = "the glyphs of " + name + " do not fit the atlas";
            return false;
        }
        for (int y = 0; y < h; ++y) {
            const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            std::copy(src, src + w, pixels.begin() + static_cast<ptrdiff_t>(penY + y) * width + penX);
        }
        g.x0 = static_cast<float>(slot->bitmap_left);
        // bitmap_top counts up from the baseline while glyph quads run y down: a top of 35 becomes
        // y0 = -35.
        g.y0 = static_cast<float>(-slot->bitmap_top);
        g.x1 = g.x0 + w;
        g.y1 = g.y0 + h;
        g.u0 = static_cast<float>(penX) / width;
        g.v0 = static_cast<float>(penY) / height;
        g.u1 = static_cast<float>(penX + w) / width;
        g.v1 = static_cast<float>(penY + h) / height;
        penX += w + kPadding;
        rowHeight = std::max(rowHeight, h);
    }
    for (int y = height - kWhiteRows; y < height; ++y)
        for (int x = 0; x < kWhiteRows; ++x) pixels[static_cast<size_t>(y) * width + x] = 255;

    atlasWidth = width;
    atlasHeight = height;
    atlas = std::move(pixels);
    glyphs = std::move(baked);
    ascent = newAscent;
    descent = newDescent;
    lineGap = newLineGap;
    // The centre of the 4 by 4 block, texel position (2, 514) in a 1024 by 516 atlas, so bilinear
    // filtering there reads only white.
    whiteUv = Vec2((kWhiteRows * 0.5f) / atlasWidth, (atlasHeight - kWhiteRows * 0.5f) / atlasHeight);
    return true;
}

const Font::Glyph& Font::GlyphFor(uint32_t cp) const {
    // Also catches control characters such as a newline, and keeps the index below within the
    // table.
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
    // Keeps the lead byte's payload bits. For C3 A9, 0xC3 & 0x1F is 3, then 3 << 6 | 0x29 gives
    // 233.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so the next call decodes it: C3 41
        // reads as '?', then 'A'.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

} // namespace sb
