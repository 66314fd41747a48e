#include "engine/settings/MemorySettingsStore.h"

namespace sb {

int MemorySettingsStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex);
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void MemorySettingsStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex);
    values.insert_or_assign(std::string(key), value);
}

bool MemorySettingsStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex);
    return values.find(key) != values.end();
}

void MemorySettingsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex);
    if (auto it = values.find(key); it != values.end()) values.erase(it);
}

void MemorySettingsStore::DeleteAll() {
    std::lock_guard lock(mutex);
    values.clear();
}

std::vector<std::pair<std::string, int>> MemorySettingsStore::Entries() const {
    std::lock_guard lock(mutex);
    return {values.begin(), values.end()};
}

} // namespace sb
