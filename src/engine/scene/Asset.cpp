/*
 * Registers Asset with the class registry, binding no fields or operations.
 */
#include "engine/scene/Asset.h"

namespace sb {
SB_REGISTER(Asset, void)
void Asset::Bind(ClassBinder<Asset>&) {}
} // namespace sb
