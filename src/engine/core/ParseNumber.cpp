#include "engine/core/ParseNumber.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace sb {
namespace {

// What from_chars takes and strtod would widen: a leading sign other than '-',
// leading space, and the hex, inf and nan forms.
bool PlainDecimal(std::string_view s) {
    if (s.empty()) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i >= s.size()) return false;
    const char c = s[i];
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
    return !(c == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X'));
}

template <typename T, typename Read>
bool Parse(std::string_view s, T& out, Read read) {
    if (!PlainDecimal(s)) return false;
    const std::string text(s); // strtod needs the terminator
    char* end = nullptr;
    errno = 0;
    const T value = read(text.c_str(), &end);
    if (errno == ERANGE || end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

} // namespace

bool ParseNumber(std::string_view text, float& out) { return Parse(text, out, [](const char* b, char** e) { return std::strtof(b, e); }); }

bool ParseNumber(std::string_view text, double& out) { return Parse(text, out, [](const char* b, char** e) { return std::strtod(b, e); }); }

} // namespace sb
