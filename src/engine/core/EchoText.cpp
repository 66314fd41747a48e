#include "engine/core/EchoText.h"

namespace sb {

std::string EchoText(std::string_view text, size_t maxBytes) {
    const size_t kept = text.size() > maxBytes ? maxBytes : text.size();
    std::string out;
    out.reserve(kept + 32);
    static const char* const kHex = "0123456789abcdef";
    for (size_t i = 0; i < kept; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (kept < text.size()) out += "... (" + std::to_string(text.size() - kept) + " more bytes)";
    return out;
}

} // namespace sb
