/*
 * Recolours the hearts from the carrier's life count on every update, so no event is needed when a
 * life changes.
 */
#include "game/ui/LivesDisplay.h"

#include "engine/core/Log.h"

namespace sb {

SB_REGISTER(LivesDisplay, Component)
void LivesDisplay::Bind(ClassBinder<LivesDisplay>& b) {
    b.Field<&LivesDisplay::bullet>("bullet")
        .Field<&LivesDisplay::hearts>("hearts", "One image a life, first first")
        .Field<&LivesDisplay::fullColor>("fullColor")
        .Field<&LivesDisplay::emptyColor>("emptyColor");
}

void LivesDisplay::Update() {
    const Bullet* carrier = bullet.Get();
    if (!carrier) {
        if (!reportedMissing) Log::Error("LivesDisplay on \"" + gameObject().name + "\": bullet missing");
        reportedMissing = true;
        return;
    }
    // With 3 hearts and projectileLife 2, hearts 0 and 1 are full and heart 2 is empty. The cast
    // keeps the comparison signed, so a negative life empties them all.
    for (size_t i = 0; i < hearts.size(); ++i)
        if (Image* heart = hearts[i].Get()) heart->color = static_cast<int>(i) < carrier->projectileLife ? fullColor : emptyColor;
}

} // namespace sb
