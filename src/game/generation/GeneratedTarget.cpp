/*
 * Binds a target kind's template, material and distance bounds; LevelGenerator draws a distance
 * between the bounds when no override replaces it.
 */
#include "game/generation/GeneratedTarget.h"

namespace sb {

SB_REGISTER(GeneratedTarget, Asset)
void GeneratedTarget::Bind(ClassBinder<GeneratedTarget>& b) {
    b.Field<&GeneratedTarget::targetObj>("targetObj", "Template cloned as the target and as bonus objects").Required()
        .Field<&GeneratedTarget::material>("material", "Material offered to the target")
        .Field<&GeneratedTarget::maxBulletTargetDistance>("maxBulletTargetDistance", "Upper bound of the carrier-to-target distance")
        .Range(0, 100000)
        .Field<&GeneratedTarget::minBulletTargetDistance>("minBulletTargetDistance", "Lower bound of the carrier-to-target distance")
        .Range(0, 100000);
}

} // namespace sb
