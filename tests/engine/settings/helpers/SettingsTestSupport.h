/*
 * Lends the settings tests a private directory, a log listener and changed environment variables,
 * each taken in a constructor and given back in the destructor. None of the three classes can be
 * copied, so the cleanup happens once. The free functions read, write and list whole files,
 * without any settings logic of their own.
 */
#pragma once
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace sb::test {

// A fresh directory under the test temp dir, removed with everything in it.
class TempDirectory {
public:
    TempDirectory() {
        std::string pattern = testing::TempDir() + "spinblade-settings-XXXXXX";
        // mkdtemp fills in the X characters in place, so it needs a writable buffer, and path can
        // be taken only afterwards.
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        path = pattern;
    }
    ~TempDirectory() {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of a destructor.
        std::filesystem::remove_all(path, ec);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    std::string Path() const { return path.string(); }
    std::string operator/(const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

// Collects log lines while alive, then puts the previous sink back.
class LogCapture {
public:
    LogCapture() {
        // The sink holds this, so the object must stay at its address while it is installed.
        // Nested captures must end in reverse order, or the wrong sink is put back.
        previous = Log::SetSink([this](Log::Level level, std::string_view line) {
            (level == Log::Level::Error ? errors : infos).emplace_back(line);
        });
    }
    ~LogCapture() { Log::SetSink(std::move(previous)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> errors;
    std::vector<std::string> infos;

private:
    Log::Sink previous;
};

// Sets (or unsets, with nullopt) an environment variable until destroyed.
class EnvOverride {
public:
    EnvOverride(std::string name, const std::optional<std::string>& value) : name(std::move(name)) {
        // Copied at once, since setenv may invalidate the pointer from getenv. If the variable was
        // unset, saved stays empty and the destructor unsets it again.
        if (const char* old = std::getenv(this->name.c_str())) saved = old;
        Apply(value);
    }
    ~EnvOverride() { Apply(saved); }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::string name;
    std::optional<std::string> saved;
};

inline std::string ReadFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& path, const std::string& contents) {
    // The stream closes on return, so a store built next sees the full contents.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

// Names of the files in a directory that start with prefix, sorted.
inline std::vector<std::string> FilesStartingWith(const std::string& directory, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        std::string name = entry.path().filename().string();
        // With a start position of 0, rfind can match only at the beginning of the name.
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    // directory_iterator gives no fixed order, and callers compare the result with literal lists.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace sb::test
