#pragma once
#include "engine/core/SpareNodes.h"
#include "engine/settings/SettingsStore.h"

#include <map>
#include <mutex>

namespace sb {

// A settings store that lives only in memory (tests, headless runs).
class MemorySettingsStore final : public SettingsStore {
public:
    MemorySettingsStore();
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    void SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::vector<std::pair<std::string, int>> Entries() const override;

private:
    mutable std::mutex mutex;
    using Values = std::map<std::string, int, std::less<>>;
    Values values;
    SpareNodes<Values> spare; // the game's few keys are first written in play
};

} // namespace sb
