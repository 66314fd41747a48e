#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/EnabledList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace sb {
namespace {
EnabledList<Canvas>& Registry() {
    static EnabledList<Canvas> all(32);
    return all;
}

template <class T>
T* EnabledComponent(const GameObject& o) {
    for (const auto& c : o.Components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->enabled()) return t;
    return nullptr;
}

// Column (0 left, 1 centre, 2 right) and row (0 upper, 1 middle, 2 lower) of an alignment.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }
} // namespace

SB_REGISTER(Canvas, Component)
void Canvas::Bind(ClassBinder<Canvas>& b) {
    b.Field<&Canvas::referenceResolution>("referenceResolution")
        .Field<&Canvas::matchWidthOrHeight>("matchWidthOrHeight")
        .Range(0, 1)
        .Field<&Canvas::sortingOrder>("sortingOrder");
}

void Canvas::OnEnable() { Registry().Add(this); }
void Canvas::OnDisable() { Registry().Remove(this); }

const std::vector<Canvas*>& Canvas::Sorted() {
    static std::vector<Canvas*> sorted(32);
    sorted.assign(Registry().Items().begin(), Registry().Items().end());
    InsertionSortBy(sorted, [](const Canvas* c) { return c->sortingOrder; });
    return sorted;
}

float Canvas::ScaleFactor(Vec2 screen) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * Clamp01(matchWidthOrHeight));
}

void Canvas::Layout(Vec2 screen) {
    elements.clear();
    if (elements.capacity() < 256) elements.reserve(256);
    const float scale = ScaleFactor(screen);
    const Mat4 root = glm::scale(Mat4(1.0f), Vec3(scale, scale, 1.0f));
    Visit(gameObject(), root, Vec2(0.0f), screen / scale, Groups{});
}

void Canvas::Visit(GameObject& object, const Mat4& toScreen, Vec2 rectMin, Vec2 rectMax, Groups groups) {
    if (CanvasGroup* g = EnabledComponent<CanvasGroup>(object)) {
        if (g->ignoreParentGroups) groups = Groups{};
        groups.alpha *= Clamp01(g->alpha);
        groups.interactable = groups.interactable && g->interactable;
        groups.blocks = groups.blocks && g->blocksRaycasts;
    }
    UiElement e;
    e.object = &object;
    e.graphic = EnabledComponent<Graphic>(object);
    e.toScreen = toScreen;
    e.rectMin = rectMin;
    e.rectMax = rectMax;
    e.alpha = groups.alpha;
    e.blocksRaycasts = groups.blocks;
    e.interactable = groups.interactable;
    if (Button* b = EnabledComponent<Button>(object); b && e.graphic && b->Target() == e.graphic) e.tint = b->Tint(groups.interactable);
    elements.push_back(e);
    PlaceChildren(object, toScreen, rectMin, rectMax, groups);
}

void Canvas::PlaceChildren(GameObject& object, const Mat4& toScreen, Vec2 rectMin, Vec2 rectMax, const Groups& groups) {
    const auto& kids = object.transform().children();
    auto placeOf = [&](const GameObject& kid, Vec2& pivot) {
        if (const RectTransform* rt = kid.GetComponent<RectTransform>()) {
            pivot = rt->pivot;
            return rt->PlaceIn(rectMin, rectMax);
        }
        pivot = Vec2(0.5f); // no placement of its own: fill the parent
        return RectTransform::Placement{rectMax - rectMin, (rectMin + rectMax) * 0.5f};
    };
    auto skip = [](const GameObject& kid) { return !kid.activeSelf() || EnabledComponent<Canvas>(kid) != nullptr; };

    const HorizontalLayoutGroup* row = EnabledComponent<HorizontalLayoutGroup>(object);
    Vec2 innerMin = rectMin, innerMax = rectMax;
    float cursor = 0;
    if (row) {
        innerMin += Vec2(row->paddingLeft, row->paddingBottom);
        innerMax -= Vec2(row->paddingRight, row->paddingTop);
        float total = 0;
        int count = 0;
        for (Transform* t : kids) {
            if (skip(t->gameObject())) continue;
            Vec2 pivot;
            total += placeOf(t->gameObject(), pivot).size.x;
            ++count;
        }
        if (count > 1) total += row->spacing * static_cast<float>(count - 1);
        const int column = Column(row->childAlignment);
        cursor = column == 0 ? innerMin.x : column == 1 ? (innerMin.x + innerMax.x - total) * 0.5f : innerMax.x - total;
    }
    for (Transform* t : kids) {
        GameObject& kid = t->gameObject();
        if (skip(kid)) continue;
        Vec2 pivot;
        RectTransform::Placement p = placeOf(kid, pivot);
        if (row) {
            p.pivotPosition.x = cursor + p.size.x * pivot.x;
            cursor += p.size.x + row->spacing;
            const int r = Row(row->childAlignment);
            p.pivotPosition.y = r == 0   ? innerMax.y - p.size.y * (1.0f - pivot.y)
                                : r == 1 ? (innerMin.y + innerMax.y) * 0.5f + p.size.y * (pivot.y - 0.5f)
                                         : innerMin.y + p.size.y * pivot.y;
        }
        const Mat4 m = toScreen * glm::translate(Mat4(1.0f), Vec3(p.pivotPosition, 0.0f)) * glm::mat4_cast(t->localRotation) *
                       glm::scale(Mat4(1.0f), t->localScale);
        Visit(kid, m, -pivot * p.size, (Vec2(1.0f) - pivot) * p.size, groups);
    }
}

} // namespace sb
