/*
 * Calls StaticClass on each engine type in turn and uses none of the results, so the calls are
 * made only for what they do inside. Asset comes before AudioClip and MusicTrack, which derive
 * from it, and the rest are grouped by area.
 */
#include "engine/EngineTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/MusicTrack.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PhysicsInterpolation.h"
#include "engine/scene/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneRenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ClickListener.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace sb {

// The list is kept by hand: nothing here discovers types, so a new engine type is covered by this
// function only once it has a line of its own, plus the include that declares it.
void RegisterEngineTypes() {
    GameObject::StaticClass();
    Component::StaticClass();
    Transform::StaticClass();
    PhysicsInterpolation::StaticClass();
    Asset::StaticClass();
    // Sound.
    AudioClip::StaticClass();
    MusicTrack::StaticClass();
    // Drawing.
    Camera::StaticClass();
    Material::StaticClass();
    MeshFilter::StaticClass();
    MeshRenderer::StaticClass();
    SceneRenderSettings::StaticClass();
    ParticleSystem::StaticClass();
    Animator::StaticClass();
    // Interface toolkit.
    RectTransform::StaticClass();
    Canvas::StaticClass();
    CanvasGroup::StaticClass();
    Graphic::StaticClass();
    Image::StaticClass();
    Slider::StaticClass();
    Text::StaticClass();
    Button::StaticClass();
    ClickListener::StaticClass();
    HorizontalLayoutGroup::StaticClass();
    // Physics.
    Rigidbody::StaticClass();
    // Collider has no include of its own above. Its declaration arrives through one of the other
    // headers, so trimming the collider includes can break this line.
    Collider::StaticClass();
    BoxCollider::StaticClass();
    SphereCollider::StaticClass();
    CapsuleCollider::StaticClass();
    MeshCollider::StaticClass();
}

} // namespace sb
