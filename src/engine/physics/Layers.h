#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sb {

// The 32 named layers and the layer-pair contact switch. Names and the initial
// table come from the content's project settings; the game flips pairs at run time.
class Layers {
public:
    static constexpr int kCount = 32;

    // -1 for an unknown or empty name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static const std::string& LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);

    // Whether contacts between the two layers are ignored. Takes effect at the next physics step.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    // Bit b set when layer `layer` collides with layer b.
    static uint32_t CollisionMask(int layer);
    // Bumped by every change, so the physics world can drop cached pairs.
    static uint64_t Version();

    // All names empty, every pair collides.
    static void Reset();

private:
    static std::array<std::string, kCount>& Names();
    static std::array<uint32_t, kCount>& Masks();
    static uint64_t version;
};

} // namespace sb
