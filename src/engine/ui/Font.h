#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace sb {

// A TrueType or OpenType font baked once into a one-channel atlas (FreeType, which
// is safe on untrusted font files), with
// glyph metrics for laying text out. Holds Latin-1 (code points 32..255); any
// other character draws as '?'. The atlas also holds a white block that flat
// shapes sample, so one texture serves text and shapes alike.
class Font {
public:
    struct Glyph {
        // Quad corners at the baked size, relative to the pen on the baseline, y down.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;
    };

    // The game's font (the file named by $SPINBLADE_FONT, else Inter Bold from Debian's
    // fonts-inter, else DejaVu Sans Bold from fonts-dejavu-core), loaded at first use. Null, after one log line,
    // when no font file can be read; text then draws nothing.
    static const Font* Default();
    // The font at `preferred` if it loads, else the shipped one; a preferred file
    // that does not load is one error line. Null, after one more line, when neither loads.
    static std::unique_ptr<Font> LoadPreferred(const std::string& preferred);

    bool Load(const std::string& path, std::string& error);

    float BakedSize() const { return bakedSize; }
    int AtlasWidth() const { return atlasWidth; }
    int AtlasHeight() const { return atlasHeight; }
    const std::vector<uint8_t>& Atlas() const { return atlas; }
    Vec2 WhiteUv() const { return whiteUv; }

    const Glyph& GlyphFor(uint32_t codePoint) const;
    // Ascent above and descent below the baseline, and the gap between lines, for text of that size.
    float Ascent(float size) const { return ascent * size / bakedSize; }
    float Descent(float size) const { return descent * size / bakedSize; }
    float LineGap(float size) const { return lineGap * size / bakedSize; }
    float LineHeight(float size) const { return (ascent + descent + lineGap) * size / bakedSize; }
    // Width of one line (no '\n') of UTF-8 text at that size.
    float LineWidth(std::string_view line, float size) const;

    // Decodes one UTF-8 character at text[i] and advances i; a broken sequence reads as '?'.
    static uint32_t NextCodePoint(std::string_view text, size_t& i);

private:
    static constexpr uint32_t kFirst = 32, kCount = 224;
    float bakedSize = 48;
    float ascent = 0, descent = 0, lineGap = 0; // at the baked size, descent positive
    int atlasWidth = 0, atlasHeight = 0;
    std::vector<uint8_t> atlas;
    std::vector<Glyph> glyphs;
    Vec2 whiteUv{0.0f};
};

} // namespace sb
