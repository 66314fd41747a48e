#pragma once
// The player's preferences and records: typed keys in preferences.json beside
// the settings store (whose keys are the game's level data and stay fixed).
// Written through atomically like the settings store; in the browser the data
// folder is kept in the page's storage the same way.
//
// A missing file means the defaults. A file that does not parse is moved aside
// (preferences.json.corrupt-<timestamp>) with one log line, and the defaults
// hold; a value of the wrong type reads as its key's default and is kept as it
// was until that key is set. Nothing here ever touches settings.json.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/SpareNodes.h"

namespace sb {

// A key with its type and default: `constexpr PreferenceKey<bool> kSoundOn{"soundOn", true};`
template <class T>
struct PreferenceKey {
    const char* name;
    T defaultValue;
};

class Preferences {
public:
    // In memory only (tests, or no data folder).
    Preferences();
    // Reads <directory>/preferences.json; every change is written back.
    explicit Preferences(std::string directory);

    static constexpr std::string_view kFileName = "preferences.json";

    bool Get(const PreferenceKey<bool>& key) const;
    int32_t Get(const PreferenceKey<int32_t>& key) const;
    std::string Get(const PreferenceKey<std::string_view>& key) const;
    void Set(const PreferenceKey<bool>& key, bool value);
    void Set(const PreferenceKey<int32_t>& key, int32_t value);
    void Set(const PreferenceKey<std::string_view>& key, std::string_view value);
    bool Has(std::string_view name) const { return values.find(name) != values.end(); }

    // Empty for a store in memory.
    const std::string& FilePath() const { return filePath; }

    // The process-wide store; without one set, preferences.json in the settings
    // store's default folder, opened on first use.
    static Preferences& Current();
    static void SetCurrent(std::unique_ptr<Preferences> preferences);
    // Hands the process-wide store over (opening it first, as Current does), leaving none.
    static std::unique_ptr<Preferences> ReleaseCurrent();

private:
    // A value no key type reads (a number with a fraction, a list...), kept as its JSON
    // text so that saving the file never drops what a later version wrote.
    struct Other {
        std::string json;
    };
    using Value = std::variant<bool, int32_t, std::string, Other>;
    void Load();
    void Save() const;
    template <class T>
    const T* Find(const char* name) const;

    std::string directory, filePath;
    using Values = std::map<std::string, Value, std::less<>>;
    Values values;
    SpareNodes<Values> spare; // a switch or record is often first set in play
};

} // namespace sb
