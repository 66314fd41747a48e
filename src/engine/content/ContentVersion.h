#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace sb {

// The content's version, derived from the content itself: FNV-1a (32 bits) over
// every regular file under `folder`, in byte order of their paths relative to
// it, each as its path, a 0 byte, its bytes and its size. Any change to a file,
// a new file or a renamed one gives another version, so a run recorded with
// other content is told apart without anyone keeping a number. False, with
// error, when the folder or a file in it cannot be read.
bool ContentVersion(const std::filesystem::path& folder, uint32_t& version, std::string& error);

} // namespace sb
