#include "engine/EngineTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"

namespace sb {

void RegisterEngineTypes() {
    GameObject::StaticClass();
    Component::StaticClass();
    Transform::StaticClass();
    Asset::StaticClass();
    Text::StaticClass();
    Rigidbody::StaticClass();
    Collider::StaticClass();
    BoxCollider::StaticClass();
    SphereCollider::StaticClass();
    CapsuleCollider::StaticClass();
    MeshCollider::StaticClass();
}

} // namespace sb
