#pragma once
#include "engine/reflect/ClassDB.h"
#include "engine/scene/Object.h"

namespace sb {

// A data asset: authored once, shared by every scene, outlives scene loads.
class Asset : public Object {
    SB_CLASS(Asset)
};

} // namespace sb
