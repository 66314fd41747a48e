/*
 * Turns one frame of the running game into what a player could read off the screen. Buttons are
 * gathered on every look, so menus are covered too, while the track is read only when a carrier
 * with blades left is in play. Speed and obstacle velocities are differences from an earlier look,
 * so the object carries the last obstacles, progress and clock from call to call, and looks have
 * to come in time order on the same BotView.
 */
#include "game/autoplay/BotView.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Time.h"
#include "engine/physics/Layers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Interface.h"
#include "engine/ui/Text.h"
#include "engine/platform/Screen.h"
#include "game/projectile/Bullet.h"
#include "game/projectile/Shuriken.h"

namespace sb {
namespace {
// Whether the object or one of its parents is on the layer.
bool OnLayer(const GameObject& go, int layer) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (t->gameObject().layer() == layer) return true;
    return false;
}

std::string Lower(std::string s) {
    // The step through unsigned char matters: std::tolower is undefined for most negative values,
    // which a plain char can hold for bytes outside ASCII.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void LookAtButtons(std::vector<BotView::Button>& out) {
    const Vec2 screen = Screen::size();
    Interface::LayoutAll(); // headless, nothing else lays the screens out before the hit test
    for (const Canvas* canvas : Canvas::Sorted())
        for (const UiElement& e : canvas->Elements()) {
            const Button* b = e.object ? e.object->GetComponent<Button>() : nullptr;
            if (!b || !b->isActiveAndEnabled() || !b->interactable() || !e.interactable || e.alpha < 0.5f) continue;
            const Vec4 centre = e.toScreen * Vec4((e.rectMin + e.rectMax) * 0.5f, 0.0f, 1.0f);
            const Vec2 pixel(centre.x, centre.y);
            // Hidden under something else, or off the screen: a player could not tap it.
            const Graphic* hit = Interface::HitTest(pixel);
            // The topmost graphic may be a label or icon inside the button, so the hit is traced
            // up to its Button before comparing.
            if (!hit || hit->gameObject().GetComponentInParent<Button>() != b) continue;
            BotView::Button seen;
            seen.name = Lower(b->gameObject().name);
            // A button named Play with the label START is seen as "play start"; without a label
            // the name stands alone.
            if (const Text* label = b->gameObject().GetComponentInChildren<Text>()) {
                seen.name += ' ';
                seen.name += Lower(label->text);
            }
            seen.viewport = pixel / screen;
            out.push_back(std::move(seen));
        }
}
} // namespace

BotView::BotView() {
    obstacles.reserve(256);
    lastObstacles.reserve(256);
    buttons.reserve(16);
}

void BotView::Look(World& world) {
    // After the swap lastObstacles holds the previous look, and the older buffer is cleared for
    // refilling with its memory kept.
    std::swap(obstacles, lastObstacles);
    obstacles.clear();
    buttons.clear();
    hasTarget = false;
    playing = false;
    time = Time::time;
    realTime = Time::unscaledTime;
    LookAtButtons(buttons);

    const Bullet* carrier = world.FindObjectOfType<Bullet>();
    const Shuriken* lead = carrier ? carrier->projectileScript() : nullptr;
    const MeshRenderer* leadDrawn = carrier ? carrier->projectileMeshRend() : nullptr;
    // Without a live carrier the axes, blade, speed and target keep their old values, so readers
    // must check playing first. Resetting lastTime and emptying the old list makes play resume at
    // speed 0, with no velocity measured across the gap.
    if (!carrier || !lead || !leadDrawn || carrier->projectileLife < 1 || carrier->gameOver()) {
        lastTime = -1;
        lastObstacles.clear();
        return;
    }
    playing = true;
    const Transform& body = carrier->transform();
    forward = body.forward();
    right = body.right();
    up = body.up();
    blade = leadDrawn->bounds();
    bladeRest = body.TransformPoint(lead->RankPosition());
    bladeMovingSideways = lead->IsMovingHorizontally();
    bladeMovingUpDown = lead->IsMovingVertically();

    // Speed as the screen shows it: progress along the track over the game's clock.
    const float progress = glm::dot(body.position(), forward);
    // When the game's clock has not moved, the last speed stands instead of a division by zero.
    // Going from progress 10 to 10.5 in 0.02 s gives 25 units per second.
    if (lastTime >= 0 && time > lastTime) speed = static_cast<float>((progress - lastProgress) / (time - lastTime));
    else if (lastTime < 0) speed = 0;
    lastTime = time;
    lastProgress = progress;

    const int obstacleLayer = Layers::NameToLayer(carrier->obstacleLayerName);
    const int targetLayer = Layers::NameToLayer(carrier->targetLayerName);
    // The blade's back along the track: what lies wholly behind it has been passed.
    const float from = std::min(glm::dot(blade.Min(), forward), glm::dot(blade.Max(), forward));
    float nearestTarget = kHorizon;
    for (const MeshRenderer* r : MeshRenderer::All()) {
        const GameObject& go = r->gameObject();
        const bool obstacle = obstacleLayer >= 0 && OnLayer(go, obstacleLayer);
        const bool targetPart = !obstacle && targetLayer >= 0 && OnLayer(go, targetLayer);
        if (!obstacle && !targetPart) continue;
        const Bounds box = r->bounds();
        const float nearSide = std::min(glm::dot(box.Min(), forward), glm::dot(box.Max(), forward));
        const float farSide = std::max(glm::dot(box.Min(), forward), glm::dot(box.Max(), forward));
        // With the blade's back at 20, a box reaching from 15 to 22 stays, and one starting at 171
        // is dropped.
        if (farSide < from || nearSide > from + kHorizon) continue; // passed, or not in sight yet
        if (targetPart) {
            if (nearSide - from < nearestTarget) {
                nearestTarget = nearSide - from;
                target = box.center;
                hasTarget = true;
            }
            continue;
        }
        Obstacle seen;
        seen.box = box;
        seen.id = r;
        obstacles.push_back(seen);
    }
    // Motion of each thing since the look before.
    const double dt = time - lastLookTime;
    for (Obstacle& o : obstacles)
        for (const Obstacle& before : lastObstacles)
            if (before.id == o.id) {
                // A centre that moved 0.1 units in 0.02 s gives 5 units per second. With no match,
                // or no time passed, the velocity keeps its default of zero.
                if (dt > 0) o.velocity = (o.box.center - before.box.center) / static_cast<float>(dt);
                break;
            }
    lastLookTime = time;
    std::sort(obstacles.begin(), obstacles.end(), [&](const Obstacle& a, const Obstacle& b) {
        return glm::dot(a.box.Min(), forward) < glm::dot(b.box.Min(), forward);
    });
}

} // namespace sb
