/*
 * Keeps the layer names and a table of 32 masks, one per layer, that says which layers collide.
 * Both are shared by the whole process. Changes to either raise one version number, by which a
 * reader can tell that its cached copy is out of date.
 */
#include "engine/physics/Layers.h"

namespace sb {

uint64_t Layers::version = 0;

std::array<std::string, Layers::kCount>& Layers::Names() {
    static std::array<std::string, kCount> names{};
    return names;
}

std::array<uint32_t, Layers::kCount>& Layers::Masks() {
    static std::array<uint32_t, kCount> masks = [] {
        std::array<uint32_t, kCount> m{};
        m.fill(0xFFFFFFFFu);
        return m;
    }();
    return masks;
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty names, so an empty search would otherwise match the first of them.
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < kCount; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= kCount) return none;
    return Names()[static_cast<size_t>(layer)];
}

void Layers::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) return;
    Names()[static_cast<size_t>(layer)] = std::move(name);
    ++version;
}

void Layers::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
    auto& m = Masks();
    if (ignore) {
        // Both masks change together to keep the table symmetric: for layers 3 and 5, bit 5 of
        // mask 3 and bit 3 of mask 5.
        m[static_cast<size_t>(a)] &= ~(1u << b);
        m[static_cast<size_t>(b)] &= ~(1u << a);
    } else {
        m[static_cast<size_t>(a)] |= 1u << b;
        m[static_cast<size_t>(b)] |= 1u << a;
    }
    ++version;
}

bool Layers::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
    return (Masks()[static_cast<size_t>(a)] & (1u << b)) == 0;
}

uint32_t Layers::CollisionMask(int layer) {
    if (layer < 0 || layer >= kCount) return 0;
    return Masks()[static_cast<size_t>(layer)];
}

uint64_t Layers::Version() { return version; }

// The version goes up rather than back to 0, so a reader holding an earlier number notices the
// reset.
void Layers::Reset() {
    for (auto& n : Names()) n.clear();
    Masks().fill(0xFFFFFFFFu);
    ++version;
}

} // namespace sb
