/*
 * Keeps named values in a map in memory and mirrors them to one JSON file. The constructor that
 * takes a folder loads the file once; after that Get answers from the map, and Set changes the map
 * and then saves it whole. Values that no key type reads are carried as JSON text from load to
 * save. The process-wide store sits in one static slot, which Current fills on first use.
 */
#include "engine/preferences/Preferences.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/RegularFile.h"
#include "engine/settings/FileSettingsStore.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace sb {
namespace {
// A few switches and records; anything near this size is not a preferences file.
constexpr size_t kMaxFileBytes = 1u << 20;
constexpr size_t kSpareKeys = 16, kSpareKeyRoom = 31;
std::unique_ptr<Preferences>& CurrentSlot() {
    static std::unique_ptr<Preferences> current;
    return current;
}
} // namespace

Preferences::Preferences() { spare.Reserve(kSpareKeys, kSpareKeyRoom); }

// filePath is built from the member directory, not from dir, which may already be moved from, so
// directory has to stay declared before filePath. An empty dir gives "./preferences.json".
Preferences::Preferences(std::string dir)
    : directory(dir.empty() ? "." : std::move(dir)), filePath((fs::path(directory) / kFileName).string()) {
    spare.Reserve(kSpareKeys, kSpareKeyRoom);
    Load();
}

Preferences& Preferences::Current() {
    auto& slot = CurrentSlot();
    if (!slot) slot = std::make_unique<Preferences>(FileSettingsStore::DefaultDirectory());
    return *slot;
}

// Destroys the store held before, so references that Current gave out end here. After a null, the
// next Current opens the default store.
void Preferences::SetCurrent(std::unique_ptr<Preferences> preferences) { CurrentSlot() = std::move(preferences); }

std::unique_ptr<Preferences> Preferences::ReleaseCurrent() {
    Current();
    return std::move(CurrentSlot());
}

void Preferences::Load() {
    RemoveStaleTemporaries(directory, kFileName);
    std::string text, error;
    bool missing = false;
    if (!ReadRegularFile(filePath, kMaxFileBytes, text, error, &missing)) {
        if (!missing) Log::Error("Preferences: " + filePath + " " + error + "; using the defaults");
        return;
    }
    std::string problem;
    try {
        const json doc = json::parse(text);
        if (!doc.is_object()) problem = "not a JSON object";
        else
            for (const auto& [key, value] : doc.items()) {
                // The type stored here is the one Find must match later. 3000000000 is an integer
                // but above INT32_MAX (2147483647), so it becomes Other with the text "3000000000"
                // instead of being cut to 32 bits; 1.0 is held as a float and becomes Other too.
                if (value.is_boolean()) values[key] = value.get<bool>();
                else if (value.is_number_integer() && value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX)
                    values[key] = static_cast<int32_t>(value.get<int64_t>());
                else if (value.is_string()) values[key] = value.get<std::string>();
                else values[key] = Other{value.dump()};
            }
    } catch (const json::exception& e) {
        problem = e.what();
    }
    if (problem.empty()) return;
    values.clear();
    std::string target;
    if (MoveFileAside(filePath, target, error))
        Log::Error("Preferences: " + filePath + " is corrupt (" + problem + "); moved it to " + target +
                   "; using the defaults");
    else
        Log::Error("Preferences: " + filePath + " is corrupt (" + problem + "); using the defaults");
}

void Preferences::Save() const {
    if (filePath.empty()) return;
    std::error_code ec;
    fs::create_directories(directory, ec); // reading alone makes no folder
    json doc = json::object();
    for (const auto& [key, value] : values) {
        json& out = doc[key];
        if (const bool* b = std::get_if<bool>(&value)) out = *b;
        else if (const int32_t* i = std::get_if<int32_t>(&value)) out = *i;
        else if (const std::string* s = std::get_if<std::string>(&value)) out = *s;
        else out = json::parse(std::get<Other>(value).json);
    }
    std::string error, warning;
    // After a failed write the map still holds the new value, so Get returns it and the next Set
    // tries the whole file again.
    if (!WriteFileAtomically(directory, filePath, doc.dump(2) + "\n", error, warning)) {
        Log::Error("Preferences: could not save " + filePath + " " + error);
        return;
    }
    if (!warning.empty()) Log::Error("Preferences: saved " + filePath + " but " + warning);
    if (FileSettingsStore::afterSave) FileSettingsStore::afterSave();
}

// A missing name and a value of another type both give null, which sends Get to the default: with
// "soundOn": 1 in the file, Find<bool> meets an int32_t. The pointer goes into the map, so don't
// keep it across a Set of that key.
template <class T>
const T* Preferences::Find(const char* name) const {
    auto it = values.find(std::string_view(name));
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

bool Preferences::Get(const PreferenceKey<bool>& key) const {
    const bool* v = Find<bool>(key.name);
    return v ? *v : key.defaultValue;
}

int32_t Preferences::Get(const PreferenceKey<int32_t>& key) const {
    const int32_t* v = Find<int32_t>(key.name);
    return v ? *v : key.defaultValue;
}

std::string Preferences::Get(const PreferenceKey<std::string_view>& key) const {
    const std::string* v = Find<std::string>(key.name);
    return v ? *v : std::string(key.defaultValue);
}

void Preferences::Set(const PreferenceKey<bool>& key, bool value) {
    spare.Set(values, key.name, value);
    Save();
}

void Preferences::Set(const PreferenceKey<int32_t>& key, int32_t value) {
    spare.Set(values, key.name, value);
    Save();
}

// Replaces whatever the key held, even a value of another type.
void Preferences::Set(const PreferenceKey<std::string_view>& key, std::string_view value) {
    values[key.name] = std::string(value);
    Save();
}

} // namespace sb
