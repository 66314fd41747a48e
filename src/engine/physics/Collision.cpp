/*
 * Finds the other side's object for a contact, going through its body when it has one, which may
 * sit above the collider's own object.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace sb {

GameObject& Collision::gameObject() const { return rigidbody ? rigidbody->gameObject() : collider->gameObject(); }

Transform& Collision::transform() const { return gameObject().transform(); }

} // namespace sb
