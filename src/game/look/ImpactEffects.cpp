#include "game/look/ImpactEffects.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/generation/BonusTarget.h"
#include "game/projectile/Shuriken.h"

namespace sb {

namespace {
const ImpactEffects* hookOwner = nullptr; // the effects whose hook BonusTarget::onSliced holds
} // namespace

SB_REGISTER(ImpactEffects, Component)
void ImpactEffects::Bind(ClassBinder<ImpactEffects>& b) {
    b.Field<&ImpactEffects::bullet>("bullet", "Empty: the scene's carrier")
        .Field<&ImpactEffects::hitVignette>("hitVignette")
        .Field<&ImpactEffects::sliceFlash>("sliceFlash")
        .Field<&ImpactEffects::sparks>("sparks")
        .Field<&ImpactEffects::sliceBurst>("sliceBurst")
        .Field<&ImpactEffects::dartTrail>("dartTrail")
        .Field<&ImpactEffects::theme>("theme", "Empty: the scene's")
        .Field<&ImpactEffects::burstRole>("burstRole", "The theme colour of the slice burst")
        .Field<&ImpactEffects::hitVignetteAlpha>("hitVignetteAlpha")
        .Range(0, 1)
        .Field<&ImpactEffects::hitFadeSeconds>("hitFadeSeconds")
        .Range(0, 10)
        .Field<&ImpactEffects::sliceFlashAlpha>("sliceFlashAlpha")
        .Range(0, 1)
        .Field<&ImpactEffects::sliceFlashSeconds>("sliceFlashSeconds")
        .Range(0, 10)
        .Field<&ImpactEffects::sparkCount>("sparkCount")
        .Range(0, 1000)
        .Field<&ImpactEffects::burstCount>("burstCount")
        .Range(0, 1000)
        .Field<&ImpactEffects::dartSpeed>("dartSpeed")
        .Field<&ImpactEffects::trailRate>("trailRate")
        .Range(0, 100000)
        .Field<&ImpactEffects::bonusBurstCount>("bonusBurstCount")
        .Range(0, 1000)
        .Field<&ImpactEffects::hitPauseSeconds>("hitPauseSeconds", "Real seconds of slowed play after a lost life")
        .Range(0, 1)
        .Field<&ImpactEffects::slicePauseSeconds>("slicePauseSeconds", "Real seconds of slowed play after a slice")
        .Range(0, 1)
        .Field<&ImpactEffects::pauseTimeScale>("pauseTimeScale", "The time scale of a hit pause; above 0, which is the pause panel's")
        .Range(0.001, 1)
        .Operation("OnHit", &ImpactEffects::OnHit)
        .Operation("OnSlice", &ImpactEffects::OnSlice);
}

float ImpactEffects::FlashAlpha(float peak, float seconds, float elapsed) {
    if (seconds <= 0 || elapsed < 0 || elapsed >= seconds) return 0.0f;
    return peak * (1.0f - elapsed / seconds);
}

void ImpactEffects::SetAlpha(Image* image, float alpha) {
    if (image) image->color.a = alpha;
}

void ImpactEffects::Burst(ParticleSystem* ps, Vec3 at, int count) {
    if (!ps || count <= 0) return;
    ps->transform().SetPosition(at);
    ps->Emit(count);
}

void ImpactEffects::Start() {
    if (!bullet) bullet = World::Current().FindObjectOfType<Bullet>();
    if (!theme) theme = World::Current().FindObjectOfType<LevelTheme>();
    SetAlpha(hitVignette.Get(), 0);
    SetAlpha(sliceFlash.Get(), 0);
    if (ParticleSystem* trail = dartTrail.Get()) trail->emissionRate = 0;
    hookOwner = this;
    // OnDestroy takes the hook away while this holds it, so it never outlives this; a plain
    // pointer fits inside the function (a handle would be a heap copy a scene).
    BonusTarget::onSliced = [this](BonusTarget& target) { OnBonusSlice(target.transform().position()); };
}

void ImpactEffects::OnDestroy() {
    RunPause(pauseLeft); // a reload in mid-pause must not leave the game slowed
    // A reload builds a new one; the hook must not outlive the effects that set it.
    if (hookOwner != this) return;
    BonusTarget::onSliced = nullptr;
    hookOwner = nullptr;
}

void ImpactEffects::OnBonusSlice(Vec3 at) {
    ParticleSystem* burst = sliceBurst.Get();
    if (const Theme* look = theme ? theme->current() : nullptr; burst && look && look->Has(burstRole)) burst->startColor = look->Color(burstRole);
    Burst(burst, at, bonusBurstCount);
}

Vec3 ImpactEffects::LeadPosition(const Bullet& carrier) const {
    if (const Shuriken* lead = carrier.projectileScript()) return lead->transform().position();
    return carrier.transform().position();
}

void ImpactEffects::BeginPause(float seconds) {
    if (seconds <= 0) return;
    if (pauseLeft <= 0) {
        // Over a paused game (0) or one already slower, a hit pause would only get in the way.
        if (Time::timeScale <= pauseTimeScale) return;
        resumeScale = Time::timeScale;
        Time::timeScale = pauseTimeScale;
    }
    pauseLeft = std::max(pauseLeft, seconds);
}

void ImpactEffects::RunPause(float realSeconds) {
    if (pauseLeft <= 0) return;
    pauseLeft -= realSeconds;
    if (pauseLeft > 0) return;
    pauseLeft = 0;
    // Someone else set the scale meanwhile (paused, a slow-motion end, a new level): theirs stands.
    if (Time::timeScale == pauseTimeScale) Time::timeScale = resumeScale;
}

void ImpactEffects::OnHit() {
    sinceHit = 0;
    BeginPause(hitPauseSeconds);
    if (const Bullet* carrier = bullet.Get()) Burst(sparks.Get(), LeadPosition(*carrier), sparkCount);
    SetAlpha(hitVignette.Get(), hitVignetteAlpha);
}

void ImpactEffects::OnSlice() {
    sinceSlice = 0;
    BeginPause(slicePauseSeconds);
    ParticleSystem* burst = sliceBurst.Get();
    if (const Theme* look = theme ? theme->current() : nullptr; burst && look && look->Has(burstRole)) burst->startColor = look->Color(burstRole);
    if (const Bullet* carrier = bullet.Get()) Burst(burst, LeadPosition(*carrier), burstCount);
    SetAlpha(sliceFlash.Get(), sliceFlashAlpha);
}

void ImpactEffects::LateUpdate() {
    const Bullet* carrier = bullet.Get();
    if (!carrier) return;
    const float dt = Time::unscaledDeltaTime;
    sinceHit += dt;
    sinceSlice += dt;
    RunPause(dt); // before this tick's events, so a pause begun now runs its full length
    const Vec3 lead = LeadPosition(*carrier);
    // A life lost (not a refill, not the first look) and a target sliced since the last tick.
    if (lastLives >= 0 && carrier->projectileLife < lastLives) OnHit();
    lastLives = carrier->projectileLife;
    if (lastSlices >= 0 && carrier->levelsCompleted() > lastSlices) OnSlice();
    lastSlices = carrier->levelsCompleted();
    SetAlpha(hitVignette.Get(), FlashAlpha(hitVignetteAlpha, hitFadeSeconds, sinceHit));
    SetAlpha(sliceFlash.Get(), FlashAlpha(sliceFlashAlpha, sliceFlashSeconds, sinceSlice));

    // The trail: the lead blade moving across the carrier (a dart), not the carrier's own flight.
    if (ParticleSystem* trail = dartTrail.Get()) {
        const Vec3 offset = lead - carrier->transform().position();
        const float sdt = Time::deltaTime;
        const bool darting = haveOffset && sdt > 0 && glm::length(offset - lastOffset) / sdt > dartSpeed;
        trail->transform().SetPosition(lead);
        trail->emissionRate = darting ? trailRate : 0.0f;
        lastOffset = offset;
        haveOffset = true;
    }
}

} // namespace sb
