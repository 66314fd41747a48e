#pragma once
// Readable, stable names for the cases of parameterised tests: the runner lists
// them, and without them it prints each case's raw bytes.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace sb::test {

// A case name (letters, digits and '_', at most 64 characters) from a description;
// a '-' before a digit reads "minus".
inline std::string CaseName(std::string_view description) {
    std::string n;
    for (size_t i = 0; i < description.size() && n.size() < 64; ++i) {
        const auto c = static_cast<unsigned char>(description[i]);
        if (std::isalnum(c)) n += static_cast<char>(c);
        else if (c == '-' && i + 1 < description.size() && std::isdigit(static_cast<unsigned char>(description[i + 1]))) n += "minus";
        else if (!n.empty() && n.back() != '_') n += '_';
    }
    while (!n.empty() && n.back() == '_') n.pop_back();
    return n.empty() ? "Case" : n;
}

// The name generator of a table whose cases print readably (a PrintTo of their own):
// each case is named after its print.
struct NamedByPrint {
    template <class T>
    std::string operator()(const testing::TestParamInfo<T>& info) const {
        return CaseName(testing::PrintToString(info.param));
    }
};

} // namespace sb::test
