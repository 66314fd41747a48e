#pragma once
#include "engine/preferences/Preferences.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelManager.h"
#include "game/projectile/Bullet.h"
#include "game/util/ReportSections.h"

namespace sb {

// The player's records, the reason to come back: the best score (the carrier's distance
// at a level's end) and the best level cleared, kept in the preferences (never in the
// settings store, whose keys are the level data). A level's end is written the moment it
// is known, so quitting or a killed process on the end screens keeps it.
class BestRecords : public Component {
    SB_CLASS(BestRecords)
public:
    static constexpr PreferenceKey<int32_t> kBestScore{"bestScore", 0};
    static constexpr PreferenceKey<int32_t> kBestLevel{"bestLevel", 0};

    // The section "records": the kept bests and whether this level's end beat one.
    static void WriteReport(World& world, const ReportWriter& write);

    Ref<Bullet> bullet;             // found in the scene when empty
    Ref<LevelManager> levelManager; // the level just played
    Ref<Text> titleBest;            // "Best: 260 · Level 4", empty before any record
    Ref<Text> completeBest, failedBest; // "Best: 260" on the end screens
    Ref<Text> failedScore;          // "Score: 120"
    Ref<GameObject> completeNewBest, failedNewBest; // shown only when this end beat a best

    // A level has ended, complete or failed: keeps what it beat and fills the screen's lines.
    void RecordLevelEnd(bool complete);
    bool NewBest() const { return newBest; }

protected:
    void Start() override;

private:
    static void WriteTitleLine(int32_t score, int32_t level, std::string& line);
    static void SetText(const Ref<Text>& text, const std::string& value);

    bool newBest = false;
    bool recorded = false;
};

} // namespace sb
