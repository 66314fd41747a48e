#pragma once
#include <string_view>

namespace sb {

// A whole string as a finite decimal number, as std::from_chars reads it: no
// leading space or '+', no hex, no inf or nan, nothing left over, and nothing
// out of the type's range. (Not every standard library has floating-point
// from_chars, so this reads through strtof/strtod in the "C" locale the game
// keeps.) On failure `out` is left as it was.
bool ParseNumber(std::string_view text, float& out);
bool ParseNumber(std::string_view text, double& out);

} // namespace sb
