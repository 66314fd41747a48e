#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "game/projectile/Bullet.h"

namespace sb {

// The lives on the heads-up display: heart i shows fullColor while the carrier
// has more than i lives, emptyColor once that life is lost. Only colours
// change, so the interface is not laid out again when a life goes.
class LivesDisplay : public Component {
    SB_CLASS(LivesDisplay)
public:
    Ref<Bullet> bullet;
    std::vector<Ref<Image>> hearts; // first heart first
    Rgba fullColor{1, 0.3f, 0.4f, 1};
    Rgba emptyColor{1, 1, 1, 0.25f};

protected:
    void Update() override;

private:
    bool reportedMissing = false;
};

} // namespace sb
