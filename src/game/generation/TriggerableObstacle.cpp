/*
 * Runs a pole that waits as a kinematic body and is pushed over on contact. Start schedules the
 * move of the capsule's centre, FixedUpdate keeps the layer in step with the carrier, and a
 * matching trigger contact leads to TriggerPole.
 */
#include "game/generation/TriggerableObstacle.h"

#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Layers.h"
#include "game/projectile/Bullet.h"

namespace sb {

SB_REGISTER(TriggerableObstacle, Component)
void TriggerableObstacle::Bind(ClassBinder<TriggerableObstacle>& b) {
    b.Field<&TriggerableObstacle::LayerToDetect>("LayerToDetect").LayerName()
        .Field<&TriggerableObstacle::TriggerPos>("TriggerPos")
        .Field<&TriggerableObstacle::bullet>("bullet")
        .Field<&TriggerableObstacle::rb>("rb").Required()
        .Private()
        .UsesLayer("Default")
        .UsesLayer("Obstacle")
        .Operation("TriggerPole", &TriggerableObstacle::TriggerPole);
}

void TriggerableObstacle::Start() { StartRoutine(RepositionTriggerDelay()); }

Routine TriggerableObstacle::RepositionTriggerDelay() {
    // The third frame end, counting the frame of the first run as the first.
    co_await WaitEndOfFrame{};
    // Each wait resumes at a later frame end, so removing one would move the capsule a frame
    // earlier.
    co_await WaitEndOfFrame{};
    co_await WaitEndOfFrame{};
    if (auto* capsule = GetComponent<CapsuleCollider>()) capsule->SetCenter(TriggerPos);
}

void TriggerableObstacle::FixedUpdate() {
    // With no carrier set, the pole keeps the layer it already has.
    if (!bullet) return;
    const int layer = Layers::NameToLayer(bullet->onBreathTime ? "Default" : "Obstacle");
    if (layer >= 0) gameObject().SetLayer(layer);
}

void TriggerableObstacle::OnTriggerEnter(Collider& other) {
    const int layer = Layers::NameToLayer(LayerToDetect);
    // A LayerToDetect that gives a negative number never releases the pole.
    if (layer >= 0 && other.gameObject().layer() == layer) TriggerPole();
}

void TriggerableObstacle::TriggerPole() {
    if (!rb) {
        Log::Error("TriggerableObstacle " + gameObject().name + " has no rb to release");
        return;
    }
    // The body is made dynamic first because a kinematic body does not respond to forces.
    rb->isKinematic = false;
    rb->AddForce(Vec3(-20000.0f, -10000.0f, 0.0f));
}

} // namespace sb
