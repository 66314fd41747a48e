#include "engine/core/EchoText.h"

namespace sb {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at text[i], 0 if there is none there.
// Well-formed as RFC 3629 has it: no overlong forms, no surrogates, nothing past
// U+10FFFF; that fixes the range of the second byte after each lead byte.
size_t SequenceLength(std::string_view text, size_t i, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length;
    unsigned char low = 0x80, high = 0xBF; // of the second byte
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;  // below: overlong
        if (lead == 0xED) high = 0x9F; // above: surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;  // below: overlong
        if (lead == 0xF4) high = 0x8F; // above: past U+10FFFF
    } else {
        return 0;
    }
    if (text.size() - i < length) return 0;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if (!IsContinuation(c)) return 0;
        codePoint = (codePoint << 6) | (c & 0x3F);
    }
    return length;
}

} // namespace

std::string EchoText(std::string_view text, size_t maxBytes) {
    const size_t limit = text.size() > maxBytes ? maxBytes : text.size();
    std::string out;
    out.reserve(limit + 32);
    static const char* const kHex = "0123456789abcdef";
    auto hexByte = [&](const char* prefix, unsigned value) {
        out += prefix;
        out += kHex[(value >> 4) & 15];
        out += kHex[value & 15];
    };
    size_t i = 0;
    while (i < limit) {
        char32_t cp = 0;
        const size_t length = SequenceLength(text, i, cp);
        if (length == 0) { // a stray byte: one at a time, so what follows it still reads
            hexByte("\\x", static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        if (i + length > limit) break; // never half a character
        if (cp == '\n') out += "\\n";
        else if (cp == '\t') out += "\\t";
        else if (cp == '\r') out += "\\r";
        else if (cp < 0x20 || cp == 0x7F) hexByte("\\x", cp);
        else if ((cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
            hexByte("\\u", cp >> 8);
            hexByte("", cp);
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    if (i < text.size()) out += "... (" + std::to_string(text.size() - i) + " more bytes)";
    return out;
}

} // namespace sb
