/*
 * Holds integer settings by string key in a map and mirrors them to one JSON file in a data
 * directory. Construction loads the file once; after that reads are answered from the map, and a
 * set or delete that changes something rewrites the whole file before returning. A mutex guards
 * the map together with inSync, which tells whether the file is known to match it. While inSync is
 * false, the next valid set or any delete writes even if no value changes. A file that can't be
 * read or parsed leaves the store empty instead of making construction fail.
 */
#include "engine/settings/FileSettingsStore.h"

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/RegularFile.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace sb {
namespace {

constexpr std::string_view kFileName = "settings.json";
// The file holds a handful of keys; anything near this size is not a settings file.
constexpr size_t kMaxFileBytes = 1u << 20;

std::string EnvOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// HOME wins; the password database is asked only when it is unset or empty. An empty result means
// neither gave a directory.
std::string HomeDirectory() {
    if (std::string home = EnvOrEmpty("HOME"); !home.empty()) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system states no limit, hence the fixed fallback size.
    std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* result = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, so result must be checked too. pw_dir
    // points into buffer and is copied into the returned string before buffer goes away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return "";
}

// dump() throws on invalid UTF-8, so a trial run is the test. One such key in the map would make
// each later Save fail.
bool IsValidUtf8Key(std::string_view key) {
    try {
        (void)json(std::string(key)).dump();
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

} // namespace

// Entries go into out as they are read, so after a failure it may hold those before the bad one.
// Callers should pass a scratch map, as Load does.
bool FileSettingsStore::ParseText(std::string_view text, std::map<std::string, int, std::less<>>& out, std::string& problem) {
    // The JSON reader would take a NUL for the end of the text and ignore the rest.
    if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
        problem = "malformed JSON: a NUL byte at offset " + std::to_string(nul);
        return false;
    }
    json document;
    try {
        document = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        problem = std::string("malformed JSON: ") + e.what();
        return false;
    }
    if (!document.is_object()) {
        problem = std::string("not a JSON object but ") + document.type_name();
        return false;
    }
    for (const auto& [key, value] : document.items()) {
        bool inRange = false;
        // The reader stores 5 as unsigned and -5 as signed, but is_number_integer accepts both, so
        // unsigned must be tested first. Read as int64, 18446744073709551615 would wrap to -1 and
        // pass the range check. A value such as 1.0 is a float and is rejected.
        if (value.is_number_unsigned()) {
            inRange = value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
        } else if (value.is_number_integer()) {
            auto v = value.get<std::int64_t>();
            inRange = v >= INT_MIN && v <= INT_MAX;
        } else {
            problem = "value of " + json(key).dump() + " is not an integer but " + value.type_name();
            return false;
        }
        if (!inRange) {
            problem = "value of " + json(key).dump() + " is out of 32-bit range: " + value.dump();
            return false;
        }
        out.insert_or_assign(key, value.get<int>());
    }
    return true;
}

// filePath is built from directory, so the class must declare directory first: members initialize
// in declaration order.
FileSettingsStore::FileSettingsStore(std::string dir)
    : directory(dir.empty() ? "." : std::move(dir)), filePath((fs::path(directory) / kFileName).string()) {
    Load();
}

// With HOME=/home/u and neither variable set, this gives /home/u/.local/share/spinblade. With no
// home either, the result is relative to the working directory.
std::string FileSettingsStore::DefaultDirectory() {
    if (std::string dataDir = EnvOrEmpty("SPINBLADE_DATA_DIR"); !dataDir.empty()) return dataDir;
    // XDG says relative values are invalid and must be ignored.
    if (std::string xdg = EnvOrEmpty("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/')
        return (fs::path(xdg) / "spinblade").string();
    std::string home = HomeDirectory();
    if (home.empty()) return "spinblade-data";
    return (fs::path(home) / ".local" / "share" / "spinblade").string();
}

void FileSettingsStore::Load() {
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
        Log::Error("Settings: cannot create directory " + directory + " for " + filePath + ": " + ec.message());
        inSync = false;
        return;
    }

    RemoveStaleTemporaries();

    std::string text, error;
    bool missing = false;
    if (!ReadRegularFile(filePath, kMaxFileBytes, text, error, &missing)) {
        if (missing) return; // No file yet: an empty store matches it.
        // The next save replaces whatever is at the path: a file that holds data (one
        // too large to read, say) is kept beside it. A FIFO or a device holds none.
        std::error_code ec;
        if (fs::is_regular_file(filePath, ec)) {
            MoveAside(error);
            return;
        }
        Log::Error("Settings: " + filePath + " " + error + "; starting empty");
        inSync = false;
        return;
    }
    std::string problem;
    // Parsed apart from values, so a file that fails halfway contributes nothing.
    std::map<std::string, int, std::less<>> parsed;
    if (!ParseText(text, parsed, problem)) {
        MoveAside("is corrupt (" + problem + ")");
        return;
    }
    values = std::move(parsed);
}

void FileSettingsStore::RemoveStaleTemporaries() const { sb::RemoveStaleTemporaries(directory, kFileName); }

// what is a phrase that continues the log line after the path, such as "is corrupt (...)".
void FileSettingsStore::MoveAside(const std::string& what) {
    inSync = false; // The next write replaces whatever is left at the path.
    std::string target, error;
    if (!MoveFileAside(filePath, target, error)) {
        Log::Error("Settings: " + filePath + " " + what + "; could not move it aside (" + error + "); starting empty");
        return;
    }
    Log::Error("Settings: " + filePath + " " + what + "; moved it to " + target + "; starting empty");
}

// Reads values without locking, so callers hold the mutex. afterSave therefore runs under that
// lock, and before the caller updates inSync. A warning is logged but still counts as saved.
bool FileSettingsStore::Save() const {
    std::string text;
    try {
        text = json(values).dump(2) + "\n";
    } catch (const json::exception& e) {
        Log::Error("Settings: could not save " + filePath + ": " + e.what());
        return false;
    }
    std::string error, warning;
    if (!WriteFileAtomically(directory, filePath, text, error, warning)) {
        Log::Error("Settings: could not save " + filePath + " " + error);
        return false;
    }
    if (!warning.empty()) Log::Error("Settings: saved " + filePath + " but " + warning);
    if (afterSave) afterSave();
    return true;
}

int FileSettingsStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex);
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void FileSettingsStore::SetInt(std::string_view key, int value) { SetInts({{key, value}}); }

// Keys are checked before anything is stored, so one bad key rejects the whole batch. A batch
// causes at most one write, however many values differ.
void FileSettingsStore::SetInts(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries)
        if (!IsValidUtf8Key(e.first)) {
            Log::Error("Settings: key is not valid UTF-8, not stored in " + filePath);
            return;
        }
    std::lock_guard lock(mutex);
    bool changed = !inSync;
    for (const auto& [key, value] : entries) {
        auto it = values.find(key);
        if (it != values.end() && it->second == value) continue;
        changed = true;
        if (it != values.end())
            it->second = value;
        else
            values.emplace(std::string(key), value);
    }
    // If the save fails the new values stay in memory, and the next call tries the write again.
    if (changed) inSync = Save();
}

bool FileSettingsStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex);
    return values.find(key) != values.end();
}

void FileSettingsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex);
    auto it = values.find(key);
    // An absent key still leads to a save when the file is out of step with the map.
    if (it == values.end() && inSync) return;
    if (it != values.end()) values.erase(it);
    inSync = Save();
}

void FileSettingsStore::DeleteAll() {
    std::lock_guard lock(mutex);
    if (values.empty() && inSync) return;
    values.clear();
    inSync = Save();
}

// Returns a copy, sorted by key, that later changes don't affect.
std::vector<std::pair<std::string, int>> FileSettingsStore::Entries() const {
    std::lock_guard lock(mutex);
    return {values.begin(), values.end()};
}

} // namespace sb
