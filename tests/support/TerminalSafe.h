#pragma once
// Whether a log line is safe to print on a terminal: valid UTF-8 with no C0 or C1
// control, no DEL and no line or paragraph separator. Written apart from the code
// under test so that it can judge it.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace sb::test {

// "" when the line is safe, else what is wrong with it and where.
inline std::string TerminalUnsafe(std::string_view line) {
    try {
        (void)nlohmann::json(std::string(line)).dump(); // throws on ill-formed UTF-8
    } catch (const nlohmann::json::exception&) {
        return "not valid UTF-8";
    }
    for (size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        const auto next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0;
        const auto third = i + 2 < line.size() ? static_cast<unsigned char>(line[i + 2]) : 0;
        if (c < 0x20 || c == 0x7F) return "a C0 control or DEL at byte " + std::to_string(i);
        if (c == 0xC2 && next >= 0x80 && next <= 0x9F) return "a C1 control at byte " + std::to_string(i);
        if (c == 0xE2 && next == 0x80 && (third == 0xA8 || third == 0xA9)) return "U+2028 or U+2029 at byte " + std::to_string(i);
    }
    return "";
}

} // namespace sb::test
