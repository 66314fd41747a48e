/*
 * Turns a component's enabled flag into hook calls and hands its routines to the world's
 * scheduler. The flag is stored in any state, but OnEnable and OnDisable run only for an awoken,
 * undestroyed component on a live, active object.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace sb {

SB_REGISTER(Component, void)
void Component::Bind(ClassBinder<Component>&) {}

Component::~Component() = default;

Transform& Component::transform() const { return owner->transform(); }

bool Component::isActiveAndEnabled() const { return isEnabled && owner && owner->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (value == isEnabled) return;
    isEnabled = value;
    if (owner) GameObject::TouchTree(*owner);
    else GameObject::TouchTree();
    // Comes before the early return below, so an awoken component on an inactive object is synced
    // too.
    if (owner && owner->world && awoken) owner->world->SyncHooks(*this);
    if (!owner || !owner->live || !awoken || !owner->activeInHierarchy() || destroyed) return;
    if (value) {
        OnEnable();
        // A component enabled for the first time after waking still has its Start to run.
        if (!started) owner->world->startsPending = true;
    } else {
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner || !owner->activeInHierarchy() || destroyed) {
        // Mirrors the common engines: an inactive object cannot run routines.
        Log::Error("Cannot start a routine on inactive object \"" + (owner ? owner->name : std::string()) + "\"");
        return {};
    }
    return owner->world->Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (owner) owner->world->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (owner) owner->world->Routines().StopAll(this);
}

} // namespace sb
