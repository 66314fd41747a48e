#include "engine/EngineTypes.h"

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
}

} // namespace sb
