#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace sb {

// Switches obstacles off for good once they leave this volume behind the carrier.
class ObstacleEnablerDisabler : public Component {
    SB_CLASS(ObstacleEnablerDisabler)
public:
    std::string ObstacleLayerName;

protected:
    void OnTriggerExit(Collider& other) override;
};

} // namespace sb
