#pragma once
#include "engine/core/Math.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "game/look/LevelTheme.h"
#include "game/projectile/Bullet.h"

namespace sb {

// Answers on screen for what the carrier meets, read from its counters each
// late tick (no channel of its own): a lost life flashes a red vignette and
// throws sparks from the lead blade; a sliced target bursts into particles with
// a short white flash; a dart streams a trail behind the lead blade. Flashes
// run on real time, so a slow-motion end of a layout does not hold them up.
class ImpactEffects : public Component {
    SB_CLASS(ImpactEffects)
public:
    Ref<Bullet> bullet; // empty: the scene's carrier
    Ref<Image> hitVignette;
    Ref<Image> sliceFlash;
    Ref<ParticleSystem> sparks;     // world-space emitters, moved to the blade for each burst
    Ref<ParticleSystem> sliceBurst;
    Ref<ParticleSystem> dartTrail;
    Ref<LevelTheme> theme;        // empty: the scene's; the slice burst takes its burstRole colour
    std::string burstRole = "accent";
    float hitVignetteAlpha = 0.35f; // at the hit, fading to 0 over hitFadeSeconds
    float hitFadeSeconds = 0.3f;
    float sliceFlashAlpha = 0.25f;
    float sliceFlashSeconds = 0.1f;
    int sparkCount = 24;
    int burstCount = 32;
    float dartSpeed = 4;   // the lead blade's speed across the carrier (units a second) from which it trails
    float trailRate = 300; // particles a second while it does

    // The answers themselves, at the lead blade; the late tick calls them when the
    // carrier's lives drop or its count of sliced targets grows.
    void OnHit();
    void OnSlice();
    // A bonus object sliced: a small burst there, bonusBurstCount particles of the slice burst.
    void OnBonusSlice(Vec3 at);
    int bonusBurstCount = 12;

    // A hit pause: for hitPauseSeconds after a lost life (slicePauseSeconds after a
    // slice) of real time, play runs at pauseTimeScale, so the blow has a moment of
    // its own. The pause hands the time scale back only if nothing else (the pause
    // panel, a slow-motion end) has set it meanwhile, and never starts over a
    // paused or slower game.
    float hitPauseSeconds = 0.05f;
    float slicePauseSeconds = 0.06f;
    float pauseTimeScale = 0.05f;
    bool isHitPausing() const { return pauseLeft > 0; }

    // Opacity of a flash `elapsed` real seconds after it began: peak · (1 − elapsed / seconds), 0 after.
    static float FlashAlpha(float peak, float seconds, float elapsed);
    float hitElapsed() const { return sinceHit; }

protected:
    void Start() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    Vec3 LeadPosition(const Bullet& carrier) const;
    static void Burst(ParticleSystem* ps, Vec3 at, int count);
    static void SetAlpha(Image* image, float alpha);
    void BeginPause(float seconds);
    void RunPause(float realSeconds);

    int lastLives = -1, lastSlices = -1;
    float sinceHit = 1e9f, sinceSlice = 1e9f;
    Vec3 lastOffset{0.0f};
    bool haveOffset = false;
    float pauseLeft = 0;   // real seconds of the hit pause still to run
    float resumeScale = 1; // the time scale it hands back
};

} // namespace sb
