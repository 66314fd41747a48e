#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace sb {

// Outside text made safe to put in one log or error line, on a terminal too:
// - C0 controls and 0x7F come out as \n, \t, \r or \xHH;
// - C1 controls (U+0080 to U+009F: U+009B alone starts a terminal command) and the
//   line and paragraph separators U+2028 and U+2029 come out as \uHHHH;
// - a byte that is not part of well-formed UTF-8 comes out as \xHH;
// - text beyond maxBytes is cut, on a character boundary, with "... (N more bytes)".
// So neither a NUL nor a newline nor a terminal command nor a huge value can break,
// steer or flood the line, and the result is always valid UTF-8. Everything else
// (letters of any script, emoji) passes as it is. Text that is already safe comes out
// unchanged, so a line may pass through twice.
std::string EchoText(std::string_view text, size_t maxBytes = 200);

} // namespace sb
