#pragma once
// Enumeration names for content: an enum used as a bound field declares, next
// to the enum, `const EnumInfo& EnumInfoOf(MyEnum);` (found by argument-dependent
// lookup) and defines it with MakeEnumInfo. Content names the values; the
// numbers stay in code.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sb {

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int64_t>> values;
    // Flag sets: content may also list several names, which combine.
    bool flags = false;

    // Null for a number no value has.
    const std::string* NameOf(int64_t value) const;
    std::optional<int64_t> ValueOf(std::string_view valueName) const;
    // "A, B, C" for messages.
    std::string Names() const;
};

template <class E>
EnumInfo MakeEnumInfo(std::string name, std::initializer_list<std::pair<const char*, E>> values) {
    EnumInfo info;
    info.name = std::move(name);
    for (auto& [n, v] : values) info.values.emplace_back(n, static_cast<int64_t>(v));
    return info;
}

} // namespace sb
