/*
 * Keeps the settings in one map, with each method holding the same mutex for its whole body. Reads
 * go straight to the map, while every change to it goes through spare.
 */
#include "engine/settings/MemorySettingsStore.h"

namespace sb {

MemorySettingsStore::MemorySettingsStore() { spare.Reserve(16, 31); }

int MemorySettingsStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex);
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void MemorySettingsStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex);
    spare.Set(values, key, value);
}

bool MemorySettingsStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex);
    return values.find(key) != values.end();
}

void MemorySettingsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex);
    if (auto it = values.find(key); it != values.end()) spare.Erase(values, it);
}

void MemorySettingsStore::DeleteAll() {
    std::lock_guard lock(mutex);
    spare.EraseAll(values);
}

std::vector<std::pair<std::string, int>> MemorySettingsStore::Entries() const {
    std::lock_guard lock(mutex);
    // Copied while the lock is held, so the caller gets a snapshot that later writes do not alter.
    return {values.begin(), values.end()};
}

} // namespace sb
