#pragma once
#include "engine/scene/Component.h"

namespace sb {

// An orientation gate: at the blade's first contact it shows the variant that
// matches the blade (horizontal for the flat blade, vertical for the upright
// one) and puts the other variant on "Default". Later contacts change nothing.
class OrientationDetector : public Component {
    SB_CLASS(OrientationDetector)
public:
    Ref<GameObject> horizontal;
    Ref<GameObject> vertical;

    bool IsSliced() const { return isSliced; }

protected:
    void OnTriggerEnter(Collider& other) override;

private:
    bool isSliced = false;
};

} // namespace sb
