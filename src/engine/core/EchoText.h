#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace sb {

// Outside text made safe to put in one log or error line: control characters and
// bytes 0x7F come out as \n, \t, \r or \xHH, and text beyond maxBytes is cut with
// "... (N more bytes)", so neither a NUL nor a newline nor a huge value can break
// or flood the line.
std::string EchoText(std::string_view text, size_t maxBytes = 200);

} // namespace sb
