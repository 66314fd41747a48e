#pragma once
#include <memory>
#include <vector>

namespace sb {
class Material;
class World;
} // namespace sb

namespace sb::app {

// The materials of the first-look scene; they must outlive the scene's objects.
struct FirstLookAssets {
    std::vector<std::unique_ptr<Material>> materials;
};

// A small scene that shows each drawing feature once: a camera, linear fog, a
// ground plane, boxes (one transparent), a spinning blade, a target, speed
// lines, and a canvas with a label, a progress slider, objective dots in a
// row, a radial and a horizontal fill and a button. The window shows it when
// the main scene has nothing to draw; the drawing benchmark draws it.
void BuildFirstLookScene(World& world, FirstLookAssets& assets);

// Whether the world holds anything a window would show (a camera or a canvas).
bool HasSomethingToDraw(const World& world);

} // namespace sb::app
