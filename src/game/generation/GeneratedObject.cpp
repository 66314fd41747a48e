/*
 * Describes one obstacle kind to the reflection system, gives a new record its default motion
 * settings and checks those settings against the template. LevelGenerator reads the record while
 * it places copies.
 */
#include "game/generation/GeneratedObject.h"

#include "game/generation/TweenMove.h"
#include "game/generation/TweenRotate.h"

namespace sb {

SB_REGISTER(GeneratedObject, Asset)
void GeneratedObject::Bind(ClassBinder<GeneratedObject>& b) {
    // With spawnCount 40 and spawnBias 250, a level makes 40 attempts and places about 10 copies,
    // as long as free spawn points remain.
    b.Field<&GeneratedObject::spawnCount>("spawnCount", "Placement attempts per level")
        .Range(0, 1000)
        .Field<&GeneratedObject::generatedObj>("generatedObj", "Template cloned for each copy").Required()
        .Field<&GeneratedObject::material>("material", "Material offered to each copy")
        .Field<&GeneratedObject::spawnBias>("spawnBias", "Chance of one attempt, in thousandths")
        .Range(0, 1000)
        .Field<&GeneratedObject::positionOffset>("positionOffset", "Offsets applied to each copy")
        .Field<&GeneratedObject::tweeningVariables>("tweeningVariables", "Motion settings copied onto each copy")
        .Field<&GeneratedObject::useCustomMaterial>("useCustomMaterial", "Offer the material to each copy")
        .Field<&GeneratedObject::applyScaleOffset>("applyScaleOffset", "Apply the scale offset to each copy");
}

// A new record asks for both motions, so CheckAuthored reports a template root that lacks either
// component until the matching flag is turned off.
GeneratedObject::GeneratedObject() {
    tweeningVariables.m_easeCurves = TweenMove::GetAnimationCurves();
    tweeningVariables.useCustomTweenMove = true;
    tweeningVariables.useCustomTweenRotate = true;
}

// Tests the root alone, because ApplyTweeningVariables looks for the components on the clone
// itself. Each missing component appends its own message, so a record can add two.
void GeneratedObject::CheckAuthored(std::vector<std::string>& problems) const {
    const GameObject* t = generatedObj.Get();
    if (!t) return;
    auto lacks = [&](const char* flag, const char* component) {
        problems.push_back(std::string("\"") + flag + "\" is on, and the template's root \"" + t->name + "\" has no " + component +
                           ": every copy would log a line instead of moving (turn the flag off or add the component)");
    };
    if (tweeningVariables.useCustomTweenMove && !t->GetComponent<TweenMove>()) lacks("useCustomTweenMove", "TweenMove");
    if (tweeningVariables.useCustomTweenRotate && !t->GetComponent<TweenRotate>()) lacks("useCustomTweenRotate", "TweenRotate");
}

} // namespace sb
