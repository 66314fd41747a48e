#pragma once
#include <cstddef>
#include <string>

namespace sb {

// Reads a whole file of outside input. Only a regular file is read (a FIFO, a
// device or a directory is refused without blocking on it), and only up to
// maxBytes, a cap that a real file never reaches. On failure returns false with
// `error` saying which rule failed ("is a directory, not a regular file", ...);
// `missing` is set when there is no file at all.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error, bool* missing = nullptr);

} // namespace sb
