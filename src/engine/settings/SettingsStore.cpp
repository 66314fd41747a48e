/*
 * Holds the process-wide store in a single slot guarded by one mutex. Current fills an empty slot
 * with the default file store, SetCurrent swaps the content and ReleaseCurrent hands it out,
 * leaving the slot empty for Current to fill again.
 */
#include "engine/settings/SettingsStore.h"

#include "engine/settings/FileSettingsStore.h"

#include <mutex>

namespace sb {
namespace {
std::mutex currentMutex;
std::unique_ptr<SettingsStore>& CurrentSlot() {
    static std::unique_ptr<SettingsStore> current;
    return current;
}
} // namespace

void SettingsStore::SetInts(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) SetInt(e.first, e.second);
}

SettingsStore& SettingsStore::Current() {
    std::lock_guard lock(currentMutex);
    auto& current = CurrentSlot();
    if (!current) current = std::make_unique<FileSettingsStore>(FileSettingsStore::DefaultDirectory());
    return *current;
}

void SettingsStore::SetCurrent(std::unique_ptr<SettingsStore> store) {
    std::unique_ptr<SettingsStore> old;
    {
        std::lock_guard lock(currentMutex);
        old = std::exchange(CurrentSlot(), std::move(store));
    }
    // The old store is destroyed outside the lock.
}

std::unique_ptr<SettingsStore> SettingsStore::ReleaseCurrent() {
    // Called before locking, because Current takes the same mutex, which is not recursive.
    Current();
    std::lock_guard lock(currentMutex);
    return std::move(CurrentSlot());
}

} // namespace sb
