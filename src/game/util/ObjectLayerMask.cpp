/*
 * Derives a table of one-bit masks from ObjectLayer's numbers and keeps it until Reload.
 */
#include "game/util/ObjectLayerMask.h"

namespace sb {

namespace {
void Fill(ObjectLayer::Table& masks) {
    const ObjectLayer::Table& layers = ObjectLayer::Values();
    // Layer 8 gives 1u << 8 = 256; for -1 the & 31 yields 31, a defined shift count.
    for (int i = 0; i < ObjectLayer::kCount; ++i)
        masks.values[i] = static_cast<int32_t>(1u << (static_cast<uint32_t>(layers.values[i]) & 31u));
}
} // namespace

ObjectLayer::Table& ObjectLayerMask::Get() {
    static ObjectLayer::Table table = [] {
        ObjectLayer::Table t{};
        Fill(t);
        return t;
    }();
    return table;
}

void ObjectLayerMask::Reload() { Fill(Get()); }

} // namespace sb
