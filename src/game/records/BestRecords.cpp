/*
 * Compares a finished level with the kept bests and shows the outcome. Start fills the title from
 * the preferences and hides both banners; RecordLevelEnd then takes the carrier's distance as the
 * score, stores what was beaten and fills the lines of the matching end screen. The recorded flag
 * is not cleared here, so one instance handles a single end.
 */
#include "game/records/BestRecords.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace sb {

SB_REGISTER(BestRecords, Component)
void BestRecords::Bind(ClassBinder<BestRecords>& b) {
    b.Field<&BestRecords::bullet>("bullet", "The carrier whose distance is the score (found when empty)")
        .Field<&BestRecords::levelManager>("levelManager", "Tells the level just played")
        .Field<&BestRecords::titleBest>("titleBest", "The title's line of bests")
        .Field<&BestRecords::completeBest>("completeBest", "The complete screen's best score")
        .Field<&BestRecords::failedBest>("failedBest", "The failed screen's best score")
        .Field<&BestRecords::failedScore>("failedScore", "The failed screen's score")
        .Field<&BestRecords::completeNewBest>("completeNewBest", "Shown on the complete screen when a best was beaten")
        .Field<&BestRecords::failedNewBest>("failedNewBest", "Shown on the failed screen when a best was beaten")
        .Operation("RecordLevelEnd", &BestRecords::RecordLevelEnd);
}

void BestRecords::WriteTitleLine(int32_t score, int32_t level, std::string& line) {
    if (score <= 0 && level <= 0) {
        line.clear();
        return;
    }
    // Written into the text's own storage: a scene's build makes no new string for it.
    char buffer[48];
    // The longest line, two ten-digit numbers with a minus sign on the score, takes 35 characters
    // and the terminator, so 48 holds it and n never passes the end.
    int n = std::snprintf(buffer, sizeof buffer, "Best: %d", static_cast<int>(score));
    if (level > 0) n += std::snprintf(buffer + n, sizeof buffer - static_cast<size_t>(n), "  Level %d", static_cast<int>(level));
    line.assign(buffer, static_cast<size_t>(n));
}

void BestRecords::SetText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.Get()) t->text = value;
}

void BestRecords::Start() {
    const Preferences& p = Preferences::Current();
    if (Text* t = titleBest.Get()) WriteTitleLine(p.Get(kBestScore), p.Get(kBestLevel), t->text);
    for (const Ref<GameObject>& banner : {completeNewBest, failedNewBest})
        if (GameObject* g = banner.Get()) g->SetActive(false);
}

void BestRecords::RecordLevelEnd(bool complete) {
    if (recorded) return; // one end a scene: a second raise must not count the level twice
    if (!bullet) bullet = World::Current().FindObjectOfType<Bullet>();
    const Bullet* carrier = bullet.Get();
    if (!carrier) {
        Log::Error("BestRecords on \"" + gameObject().name + "\": no carrier in the scene; nothing recorded");
        return;
    }
    // Set only once a carrier is found, so a call that failed for lack of one can be repeated.
    recorded = true;
    Preferences& p = Preferences::Current();
    const int32_t score = carrier->totalDistanceTravelled();
    const int32_t bestScore = p.Get(kBestScore);
    // Strictly greater: equalling the best is no new best, nor is a first score of 0, as the
    // default is 0.
    if (score > bestScore) {
        p.Set(kBestScore, score);
        newBest = true;
    }
    const LevelManager* levels = levelManager.Get();
    // A failed level can beat the score but not the level, which counts cleared levels only.
    if (complete && levels) {
        const int32_t level = levels->level.LevelNumber();
        if (level > p.Get(kBestLevel)) {
            p.Set(kBestLevel, level);
            newBest = true;
        }
    }
    // Read after the store above, so a best just set is the one shown.
    const std::string best = "Best: " + std::to_string(p.Get(kBestScore));
    SetText(complete ? completeBest : failedBest, best);
    if (!complete) SetText(failedScore, "Score: " + std::to_string(score));
    // Either record raises the banner: with 260 and level 4 kept, clearing level 5 with a score of
    // 120 shows it beside "Best: 260".
    if (GameObject* g = (complete ? completeNewBest : failedNewBest).Get()) g->SetActive(newBest);
}

void BestRecords::WriteReport(World& world, const ReportWriter& write) {
    const BestRecords* r = world.FindObjectOfType<BestRecords>(true);
    if (!r) return;
    const Preferences& p = Preferences::Current();
    write("records.bestScore", p.Get(kBestScore));
    write("records.bestLevel", p.Get(kBestLevel));
    write("records.newBest", r->newBest);
    // The line as the title holds it; RecordLevelEnd does not rewrite it, so it can trail the two
    // bests above.
    if (const Text* t = r->titleBest.Get()) write("records.titleLine", t->text);
}

} // namespace sb
