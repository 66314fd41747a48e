#pragma once
#include "engine/settings/SettingsStore.h"

#include <map>
#include <mutex>

namespace sb {

// The settings store on disk: <directory>/settings.json, a flat JSON object of
// string keys to 32-bit integers. The file is read once on construction; every
// change is written through atomically (temporary file, fsync, rename, fsync of
// the directory), so a process killed at any moment leaves either the old or the
// new file. Reads come from memory. Errors are logged, never thrown.
class FileSettingsStore final : public SettingsStore {
public:
    // Creates the directory (and parents) if missing. A file that does not parse, or
    // a regular file that cannot be read (one past the size cap, say), is moved aside
    // to settings.json.corrupt-<timestamp> and the store starts empty.
    explicit FileSettingsStore(std::string directory);

    // SPINBLADE_DATA_DIR if set and non-empty, else $XDG_DATA_HOME/spinblade,
    // else $HOME/.local/share/spinblade.
    static std::string DefaultDirectory();

    // Parses the text of a settings file; false with a short description of the problem.
    static bool ParseText(std::string_view text, std::map<std::string, int, std::less<>>& out, std::string& problem);

    // Called after every save that reached the file; a browser copies the
    // folder to its persistent storage from here. Null: nothing.
    static inline void (*afterSave)() = nullptr;

    const std::string& Directory() const { return directory; }
    const std::string& FilePath() const { return filePath; }

    int GetInt(std::string_view key, int defaultValue = 0) const override;
    // Keys must be valid UTF-8 (JSON cannot hold anything else); others are logged and dropped.
    void SetInt(std::string_view key, int value) override;
    // One write of the file for all entries.
    void SetInts(std::initializer_list<Entry> entries) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::vector<std::pair<std::string, int>> Entries() const override;

private:
    void Load();
    void RemoveStaleTemporaries() const;
    // `what` completes "Settings: <file> ...", as in "is corrupt (why)".
    void MoveAside(const std::string& what);
    bool Save() const;

    std::string directory;
    std::string filePath;
    mutable std::mutex mutex;
    std::map<std::string, int, std::less<>> values;
    // False after a failed write, so the next change rewrites the file even if it is a no-op.
    bool inSync = true;
};

} // namespace sb
