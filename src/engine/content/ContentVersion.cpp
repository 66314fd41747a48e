/*
 * Boils a folder down to one 32-bit number. The names of its regular files are gathered and sorted
 * first, then each file's name, bytes and size run through a single hash state. The caller's
 * version is written only when every file could be opened.
 */
#include "engine/content/ContentVersion.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "engine/core/EchoText.h"

namespace sb {

namespace {
void Mix(uint32_t& h, const char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<uint8_t>(bytes[i])) * 16777619u;
}
} // namespace

bool ContentVersion(const std::filesystem::path& folder, uint32_t& version, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(folder).generic_string());
    if (ec) {
        error = "cannot read the content folder \"" + EchoText(folder.string()) + "\": " + ec.message();
        return false;
    }
    // Directory iteration has no fixed order; unsorted, the same folder could hash differently on
    // two machines.
    std::sort(files.begin(), files.end());
    uint32_t h = 2166136261u;
    std::vector<char> buffer(1 << 16);
    for (const std::string& name : files) {
        // The + 1 takes in the string's closing 0, which parts the name from the bytes after it.
        Mix(h, name.c_str(), name.size() + 1);
        std::ifstream in(folder / name, std::ios::binary);
        if (!in) {
            error = "cannot read the content file \"" + EchoText(name) + "\"";
            return false;
        }
        uint64_t size = 0;
        // The last block is usually short: read then fails but gcount is above 0, so it is still
        // mixed in.
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
            Mix(h, buffer.data(), static_cast<size_t>(in.gcount()));
            size += static_cast<uint64_t>(in.gcount());
        }
        // The size after the bytes: two files whose bytes run on into each other still differ.
        for (int i = 0; i < 8; ++i) {
            const char b = static_cast<char>(size >> (8 * i));
            Mix(h, &b, 1);
        }
    }
    version = h;
    return true;
}

} // namespace sb
