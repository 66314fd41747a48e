#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sb {

// The platform key-value store of integers ("the settings store").
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    // Sets several keys as one change: a store on disk commits all of them or none,
    // so a state that spans keys is never seen half written.
    using Entry = std::pair<std::string_view, int>;
    virtual void SetInts(std::initializer_list<Entry> entries);
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // All entries, sorted by key (byte order).
    virtual std::vector<std::pair<std::string, int>> Entries() const = 0;

    // The process-wide store. If none was set, a FileSettingsStore at
    // FileSettingsStore::DefaultDirectory() is created on first use.
    static SettingsStore& Current();
    // Replaces the process-wide store; nullptr goes back to the lazy default.
    // References from an earlier Current() dangle afterwards.
    static void SetCurrent(std::unique_ptr<SettingsStore> store);
    // Takes the process-wide store out (made first if there was none), to put back later.
    static std::unique_ptr<SettingsStore> ReleaseCurrent();
};

} // namespace sb
