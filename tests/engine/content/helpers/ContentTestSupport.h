#pragma once
// A content folder in a temporary directory, written file by file, and the
// helpers the content tests share.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/ContentLibrary.h"
#include "engine/settings/helpers/SettingsTestSupport.h"

namespace sb::test {

class ContentDir {
public:
    // Starts with project settings naming layers Default (0), UI (5) and Shuriken (8)
    // and the scene list ["scenes/Main.json"].
    ContentDir();
    // Writes text to a content path, making folders.
    void Write(const std::string& path, const std::string& text) const;
    void Remove(const std::string& path) const;
    std::string Path() const { return dir.Path(); }
    std::string operator/(const std::string& path) const { return dir / path; }

private:
    TempDirectory dir;
};

// Copies a folder tree (the shipped content, say) into `to`.
void CopyTree(const std::filesystem::path& from, const std::filesystem::path& to);

// "file pointer: message" lines, for failure output.
std::string Describe(const std::vector<ContentError>& errors);

// The shipped content folder of the source tree.
std::filesystem::path ShippedContent();

} // namespace sb::test
