/*
 * Records a game level by level by comparing the state after each frame with the one before:
 * lives, collision, fever and bonus round are remembered, and a change between frames becomes a
 * count. AfterFrame drives it: a new Bullet marks a new try, BeginTry opens or continues the
 * level's record, CountHit names what was struck, and EndLevel files the record. Once a try has
 * ended, nothing is counted until another Bullet appears.
 */
#include "game/autoplay/BalanceProbe.h"

#include <unistd.h>

#include <cstdio>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/Layers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/flow/LevelManager.h"
#include "game/projectile/Bullet.h"

namespace sb {

BalanceProbe::BalanceProbe(std::string bot, uint64_t seed, int levels, int attemptLimit) : levelsWanted(levels) {
    run.bot = std::move(bot);
    run.seed = seed;
    run.attemptLimit = attemptLimit;
    // A negative count would turn into a huge size_t, so it is raised to 0 first.
    run.levels.reserve(static_cast<size_t>(std::max(levels, 0)));
}

double BalanceProbe::ResidentMB() {
    long pages = 0, resident = 0;
    // The second number in statm is the resident set in pages: 25600 pages of 4096 bytes come to
    // 100 MB.
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BalanceProbe::BeginTry(const Bullet& b, const LevelManager& lm) {
    const int number = lm.level.LevelNumber();
    const bool bonus = lm.level.BonusLevel();
    // A retry of the same level keeps its record, so attempts, seconds and hits add up over the
    // tries, while objectives start again from 0.
    if (!haveCurrent || current.level != number || current.bonusLevel != bonus) {
        current = BalanceRun::Level{};
        current.level = number;
        current.bonusLevel = bonus;
        haveCurrent = true;
    }
    ++current.attempts;
    current.objectiveCount = lm.level.MaxObjectives();
    current.objectives = 0;
    inTry = true;
    tryOver = false;
    // Seeding these from the present state keeps a fever or bonus round already running from being
    // counted as a new one.
    lastLives = b.projectileLife;
    lastCollided = b.hasCollided();
    lastFever = b.onFeverMode;
    lastBonus = LevelManager::activeBonusRound;
}

void BalanceProbe::EndLevel(bool cleared) {
    current.cleared = cleared;
    run.levels.push_back(current);
    normalLevels += !current.bonusLevel;
    haveCurrent = false;
    const int done = static_cast<int>(run.levels.size());
    // Bonus levels count towards sampling here, though not towards Done.
    if (sampleEvery > 0 && done % sampleEvery == 0) {
        Sample s;
        s.levels = done;
        s.residentMB = ResidentMB();
        s.frameMs = framesSinceSample > 0 ? 1000.0 * frameSecondsSum / static_cast<double>(framesSinceSample) : 0;
        samples.push_back(s);
        char line[128];
        std::snprintf(line, sizeof line, "Balance: %d levels, resident %.1f MB, frame %.3f ms", s.levels, s.residentMB, s.frameMs);
        Log::Info(line);
        frameSecondsSum = 0;
        framesSinceSample = 0;
    }
}

void BalanceProbe::CountHit(World&, const Bullet& b) {
    // The kind is the obstacle nearest the lead blade: what the player saw it strike.
    const int layer = Layers::NameToLayer(b.obstacleLayerName);
    Vec3 at = b.transform().position();
    if (const MeshRenderer* lead = b.projectileMeshRend()) at = lead->bounds().center;
    std::string kind = "unknown";
    float best = std::numeric_limits<float>::max();
    for (const MeshRenderer* r : MeshRenderer::All()) {
        const Transform* root = &r->transform();
        bool onLayer = root->gameObject().layer() == layer;
        // The placed obstacle is the topmost object still on the obstacle layer.
        for (const Transform* t = root; t; t = t->parent())
            if (t->gameObject().layer() == layer) {
                root = t;
                onLayer = true;
            }
        if (!onLayer) continue;
        const Bounds box = r->bounds();
        // Distance from the point to the box on each axis, 0 within it: for a box from 0 to 2 and
        // a point at 3, max(-3, 1) gives 1. The squared length is enough to compare.
        const Vec3 d = glm::max(glm::max(box.Min() - at, at - box.Max()), Vec3(0.0f));
        const float gap = glm::dot(d, d);
        if (gap < best) {
            best = gap;
            kind = root->gameObject().name;
        }
    }
    if (const size_t clone = kind.find("(Clone)"); clone != std::string::npos) kind.erase(clone);
    ++current.hits[kind];
}

BalanceProbe::Action BalanceProbe::AfterFrame(World& world, double frameSeconds) {
    if (Done()) return Action::None;
    Bullet* b = world.FindObjectOfType<Bullet>();
    LevelManager* lm = world.FindObjectOfType<LevelManager>();
    if (!b || !lm) return Action::None;
    if (carrier.Get() != b) { // a scene load: a new try, not yet begun
        carrier = Ref<Bullet>(b);
        inTry = false;
        tryOver = false;
    }
    if (tryOver) return Action::None;
    if (!inTry) {
        if (b->levelsStarted() < 1) return Action::None; // the title screen, or the first layout still to come
        BeginTry(*b, *lm);
    }
    current.seconds += frameSeconds;

    // A drop in lives is one hit, however many are lost in the frame; in fever a collision that
    // has just begun counts even if no life goes.
    if (b->projectileLife < lastLives || (b->hasCollided() && !lastCollided && b->onFeverMode)) CountHit(world, *b);
    if (b->onFeverMode && !lastFever) ++current.feverModes;
    if (LevelManager::activeBonusRound && !lastBonus) ++current.bonusRounds;
    lastLives = b->projectileLife;
    lastCollided = b->hasCollided();
    lastFever = b->onFeverMode;
    lastBonus = LevelManager::activeBonusRound;
    current.objectives = std::max(0, current.objectiveCount - std::max(0, lm->currentObjectivesCount));

    const bool cleared = lm->currentObjectivesCount <= 0;
    const bool lost = b->gameOver();
    // Seconds run on over the level's tries, so the limit grows with them: at 300, the second try
    // is stopped once the total passes 600.
    const bool tooLong = current.seconds > maxTrySeconds * current.attempts;
    if (!cleared && !lost && !tooLong) return Action::None;
    tryOver = true;
    // Cleared is tested first, so a frame that both clears and loses the level counts as cleared.
    if (cleared) {
        EndLevel(true);
        return Action::None;
    }
    if (tooLong) Log::Info("Balance: level " + std::to_string(current.level) + " try ran too long; counted as lost");
    if (current.attempts >= run.attemptLimit) {
        EndLevel(false);
        lm->level.OnLevelComplete(); // moved on, as the level-complete screen's button would
        return tooLong ? Action::Reload : Action::GiveUp;
    }
    return tooLong ? Action::Reload : Action::None;
}

} // namespace sb
