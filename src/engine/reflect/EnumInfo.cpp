/*
 * Converts between names and numbers by scanning the values in declared order, so of two entries
 * sharing a number NameOf gives the first; names match exactly, case included.
 */
#include "engine/reflect/EnumInfo.h"

namespace sb {

const std::string* EnumInfo::NameOf(int64_t value) const {
    for (auto& [n, v] : values)
        if (v == value) return &n;
    return nullptr;
}

std::optional<int64_t> EnumInfo::ValueOf(std::string_view valueName) const {
    for (auto& [n, v] : values)
        if (n == valueName) return v;
    return std::nullopt;
}

std::string EnumInfo::Names() const {
    std::string s;
    for (auto& [n, v] : values) s += (s.empty() ? "" : ", ") + n;
    return s;
}

} // namespace sb
