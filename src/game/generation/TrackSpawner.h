#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace sb {

// Recycles track segments: a segment on trackLayer that enters this volume is
// moved three segment lengths further along +z.
class TrackSpawner : public Component {
    SB_CLASS(TrackSpawner)
public:
    std::string trackLayer = "Track";
    float moveIncrement = 268.7f; // one segment's length along z

protected:
    void OnTriggerEnter(Collider& other) override;
};

} // namespace sb
