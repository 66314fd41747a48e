/*
 * Keeps one table of layer numbers, filled by name lookup on the first call of Get. Reload refills
 * that same table in place, so a reference from Values stays valid and shows the new numbers.
 */
#include "game/util/ObjectLayer.h"

#include "engine/physics/Layers.h"

namespace sb {

const char* const ObjectLayer::kNames[kCount] = {"Default",    "Ignore Raycast", "Ragdoll",      "PhysicsDefault",
                                                 "PhysicBody", "PhysicsMetal",   "PhysicsWater", "Hat"};

namespace {
void Fill(ObjectLayer::Table& t) {
    for (int i = 0; i < ObjectLayer::kCount; ++i) t.values[i] = Layers::NameToLayer(ObjectLayer::kNames[i]);
}
} // namespace

ObjectLayer::Table& ObjectLayer::Get() {
    static Table table = [] {
        Table t{};
        Fill(t);
        return t;
    }();
    return table;
}

void ObjectLayer::Reload() { Fill(Get()); }

} // namespace sb
