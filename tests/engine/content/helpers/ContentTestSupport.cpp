/*
 * Builds throwaway content folders for tests: the constructor writes a minimal settings file
 * through Write, and later writes and removals resolve against the same temporary directory.
 */
#include "engine/content/helpers/ContentTestSupport.h"

namespace sb::test {

namespace fs = std::filesystem;

ContentDir::ContentDir() {
    Write("ProjectSettings.json", R"({"kind": "projectSettings", "scenes": ["scenes/Main.json"],
        "layers": ["Default", "", "", "", "", "UI", "", "", "Shuriken"]})");
}

void ContentDir::Write(const std::string& path, const std::string& text) const {
    // The path must be relative, since joining an absolute one would drop the temporary directory.
    fs::path p = fs::path(dir.Path()) / path;
    fs::create_directories(p.parent_path());
    WriteFile(p.string(), text);
}

// A missing file is no error here, but a folder that still holds something throws.
void ContentDir::Remove(const std::string& path) const { fs::remove(fs::path(dir.Path()) / path); }

void CopyTree(const fs::path& from, const fs::path& to) {
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string Describe(const std::vector<ContentError>& errors) {
    std::string s;
    for (const ContentError& e : errors) s += e.ToString() + "\n";
    return s.empty() ? "(no errors)" : s;
}

fs::path ShippedContent() { return fs::path(SPINBLADE_SOURCE_DIR) / "content"; }

} // namespace sb::test
