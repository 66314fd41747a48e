#include "engine/ui/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <typeinfo>

#include "engine/render/EnabledList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"

namespace sb {
namespace {
EnabledList<Canvas>& Registry() {
    static EnabledList<Canvas> all(32);
    return all;
}

// Whether a component is a T, which its type alone settles: dynamic_cast is asked once
// for each type met (a tree built again asks it of every component of every node, for
// seven types, and a cast that fails walks the whole hierarchy).
template <class T>
bool IsA(const Component& c) {
    struct Seen {
        const std::type_info* type;
        bool is;
    };
    static std::array<Seen, 48> seen{};
    static size_t count = 0;
    const std::type_info* type = &typeid(c);
    for (size_t i = 0; i < count; ++i)
        if (seen[i].type == type) return seen[i].is;
    const bool is = dynamic_cast<const T*>(&c) != nullptr;
    if (count < seen.size()) seen[count++] = {type, is};
    return is;
}

template <class T>
T* FirstComponent(const GameObject& o) {
    for (const auto& c : o.Components())
        if (IsA<T>(*c)) return static_cast<T*>(c.get());
    return nullptr;
}

template <class T>
T* EnabledComponent(const GameObject& o) {
    for (const auto& c : o.Components())
        if (IsA<T>(*c)) {
            auto* t = static_cast<T*>(c.get());
            if (t->enabled()) return t;
        }
    return nullptr;
}

// Column (0 left, 1 centre, 2 right) and row (0 upper, 1 middle, 2 lower) of an alignment.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }
} // namespace

UiElement::Kind UiElement::KindOf(const Graphic* g) {
    if (!g) return Kind::Unknown;
    if (IsA<Image>(*g)) return Kind::Image;
    if (IsA<Slider>(*g)) return Kind::Slider;
    if (IsA<Text>(*g)) return Kind::Text;
    return Kind::Other;
}

SB_REGISTER(Canvas, Component)
void Canvas::Bind(ClassBinder<Canvas>& b) {
    b.Field<&Canvas::referenceResolutionValue>("referenceResolution")
        .Field<&Canvas::matchWidthOrHeightValue>("matchWidthOrHeight")
        .Range(0, 1)
        .Field<&Canvas::landscapeMatchValue>("landscapeMatchWidthOrHeight", "Used in a landscape window when 0..1")
        .Range(-1, 1)
        .Field<&Canvas::sortingOrder>("sortingOrder");
}

// Changes to the tree under the canvas count in the watched tree version, and only those.
void Canvas::Awake() { gameObject().WatchSubtree(); }
void Canvas::OnEnable() { Registry().Add(this); }
void Canvas::OnDisable() { Registry().Remove(this); }

const std::vector<Canvas*>& Canvas::Sorted() {
    static std::vector<Canvas*> sorted(32);
    sorted.assign(Registry().Items().begin(), Registry().Items().end());
    InsertionSortBy(sorted, [](const Canvas* c) { return c->sortingOrder; });
    return sorted;
}

float Canvas::ScaleFactor(Vec2 screen) const {
    const Vec2 reference = referenceResolutionValue;
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    const bool landscape = screen.x > screen.y && landscapeMatchValue >= 0;
    return std::exp2(logW + (logH - logW) * Clamp01(landscape ? landscapeMatchValue : matchWidthOrHeightValue));
}

void Canvas::Layout(Vec2 screen) {
    const uint64_t version = Interface::Version();
    if (version == seenVersion && screen == seenScreen && !elements.empty()) return; // nothing it reads has changed
    seenVersion = version;
    seenScreen = screen;
    // Something did, here or in another canvas: the tree and the values tell whether
    // it was here.
    if (builtTreeVersion != GameObject::WatchedTreeVersion() || !GatherInputs(screen)) {
        nodes.swap(lastNodes);
        nodes.clear();
        if (nodes.capacity() < 256) nodes.reserve(256);
        BuildNode(gameObject(), -1);
        builtTreeVersion = GameObject::WatchedTreeVersion();
        GatherInputs(screen);
        if (nodes == lastNodes && inputs == lastInputs && !elements.empty()) return; // the same tree as before
    } else if (inputs == lastInputs && !elements.empty()) {
        return; // nothing the layout reads has changed
    } else if (LayoutChanged()) {
        inputs.swap(lastInputs);
        ++layoutCount;
        return;
    }
    inputs.swap(lastInputs);
    ++layoutCount;
    elements.clear();
    if (elements.capacity() < 256) elements.reserve(256);
    const float scale = ScaleFactor(screen);
    layoutScale = scale;
    layoutScreen = screen;
    const Mat4 root = glm::scale(Mat4(1.0f), Vec3(scale, scale, 1.0f));
    Visit(0, root, Vec2(0.0f), screen / scale, Groups{});
}

bool Canvas::LayoutChanged() {
    // The elements are in node order, one a node, so a node can be placed again from its
    // parent's element: the same calls on the same numbers as a whole layout. A node's
    // values move only what hangs from it, or, in a row, its siblings too. Going down the
    // nodes in order, a parent's element is up to date when a child is placed again, or
    // a later pass places that parent again with all under it (a later sibling of one of
    // its parents, in a row).
    if (elements.size() != nodes.size() || inputs.size() != lastInputs.size() || inputStarts.size() != nodes.size() || nodes.size() < 2)
        return false;
    const auto begin = inputs.begin();
    const auto nodeValues = begin + inputStarts[1]; // the canvas's own values and its root's come first
    if (!std::equal(begin, nodeValues, lastInputs.begin())) return false;
    auto from = nodeValues;
    while (true) {
        from = std::mismatch(from, inputs.end(), lastInputs.begin() + (from - begin)).first;
        if (from == inputs.end()) return true;
        // The node whose values these are: the last that starts at or before them.
        const auto start = std::upper_bound(inputStarts.begin(), inputStarts.end(), static_cast<uint32_t>(from - begin)) - 1;
        const Node& changed = nodes[static_cast<size_t>(start - inputStarts.begin())];
        const Node& parent = nodes[static_cast<size_t>(changed.parent)];
        const UiElement& pe = elements[static_cast<size_t>(changed.parent)];
        const Mat4 toScreen = pe.toScreen;
        const Groups groups{pe.alpha, pe.interactable, pe.blocksRaycasts};
        int done; // the first node after those placed again
        if (parent.row) {
            PlaceChildren(parent, toScreen, pe.rectMin, pe.rectMax, groups);
            done = parent.end;
        } else {
            PlaceChild(static_cast<int>(start - inputStarts.begin()), toScreen, pe.rectMin, pe.rectMax, groups);
            done = changed.end;
        }
        if (static_cast<size_t>(done) >= nodes.size()) return true;
        from = begin + inputStarts[static_cast<size_t>(done)];
    }
}

int Canvas::BuildNode(GameObject& object, int parent) {
    const int index = static_cast<int>(nodes.size());
    Node n;
    n.object = &object;
    n.parent = parent;
    n.group = EnabledComponent<CanvasGroup>(object);
    n.graphic = EnabledComponent<Graphic>(object);
    n.kind = UiElement::KindOf(n.graphic);
    n.button = EnabledComponent<Button>(object);
    object.transform().WatchShape();
    if (n.button) {
        n.buttonTarget = n.button->targetGraphic().Get();
        n.tintsGraphic = n.graphic && n.button->Target() == n.graphic;
    }
    n.rect = FirstComponent<RectTransform>(object);
    n.row = EnabledComponent<HorizontalLayoutGroup>(object);
    n.safe = EnabledComponent<SafeArea>(object);
    nodes.push_back(n);
    int previous = -1;
    for (Transform* t : object.transform().children()) {
        GameObject& kid = t->gameObject();
        if (!kid.activeSelf() || EnabledComponent<Canvas>(kid) != nullptr) continue;
        const int k = BuildNode(kid, index);
        (previous < 0 ? nodes[index].firstChild : nodes[previous].nextSibling) = k;
        previous = k;
    }
    nodes[static_cast<size_t>(index)].end = static_cast<int>(nodes.size());
    return index;
}

bool Canvas::GatherInputs(Vec2 screen) {
    inputs.clear();
    inputStarts.clear();
    // Room for the most values each node can put, for as many nodes as the tree has room
    // for: a larger panel shown the first time in play then finds it there.
    constexpr size_t kCanvasValues = 10, kMostNodeValues = 7 + 11 + 4 + 6 + 3 + 9;
    const size_t room = kCanvasValues + std::max<size_t>(nodes.capacity(), 256) * kMostNodeValues;
    if (inputs.capacity() < room) inputs.reserve(room);
    if (inputStarts.capacity() < nodes.capacity()) inputStarts.reserve(std::max<size_t>(nodes.capacity(), 256));
    auto put = [this](std::initializer_list<float> values) { inputs.insert(inputs.end(), values); };
    const Screen::Insets safe = Screen::safeInsets();
    put({screen.x, screen.y, referenceResolutionValue.x, referenceResolutionValue.y, matchWidthOrHeightValue, landscapeMatchValue, safe.left,
         safe.right, safe.top, safe.bottom});
    for (const Node& n : nodes) {
        inputStarts.push_back(static_cast<uint32_t>(inputs.size()));
        const Transform& t = n.object->transform();
        put({t.localRotation().w, t.localRotation().x, t.localRotation().y, t.localRotation().z, t.localScale().x, t.localScale().y, t.localScale().z});
        if (const RectTransform* r = n.rect)
            put({r->anchorMin().x, r->anchorMin().y, r->anchorMax().x, r->anchorMax().y, r->pivot().x, r->pivot().y, r->anchoredPosition().x,
                 r->anchoredPosition().y, r->anchoredPosition().z, r->sizeDelta().x, r->sizeDelta().y});
        if (const CanvasGroup* g = n.group)
            put({g->alpha(), g->interactable() ? 1.0f : 0.0f, g->blocksRaycasts() ? 1.0f : 0.0f, g->ignoreParentGroups() ? 1.0f : 0.0f});
        if (const HorizontalLayoutGroup* h = n.row)
            put({h->spacing(), h->paddingLeft(), h->paddingRight(), h->paddingTop(), h->paddingBottom(), static_cast<float>(h->childAlignment())});
        if (const SafeArea* a = n.safe) put({a->tallAspect(), a->tallTop(), a->tallBottom()});
        if (const Button* b = n.button) {
            if (b->targetGraphic().Get() != n.buttonTarget) return false; // another target: find it again
            const Rgba on = b->Tint(true), off = b->Tint(false);
            put({on.r, on.g, on.b, on.a, off.r, off.g, off.b, off.a, b->StateScale()});
        }
    }
    return true;
}

void Canvas::Visit(int index, const Mat4& toScreen, Vec2 rectMin, Vec2 rectMax, Groups groups) {
    const Node& n = nodes[static_cast<size_t>(index)];
    if (const CanvasGroup* g = n.group) {
        if (g->ignoreParentGroups()) groups = Groups{};
        groups.alpha *= Clamp01(g->alpha());
        groups.interactable = groups.interactable && g->interactable();
        groups.blocks = groups.blocks && g->blocksRaycasts();
    }
    UiElement e;
    e.object = n.object;
    e.graphic = n.graphic;
    e.kind = n.kind;
    e.toScreen = toScreen;
    e.rectMin = rectMin;
    e.rectMax = rectMax;
    e.alpha = groups.alpha;
    e.blocksRaycasts = groups.blocks;
    e.interactable = groups.interactable;
    if (e.graphic) {
        e.collapsed = std::abs(glm::determinant(glm::mat2(toScreen))) < 1e-12f;
        if (!e.collapsed) e.fromScreen = glm::inverse(toScreen);
    }
    if (n.tintsGraphic) e.tint = n.button->Tint(groups.interactable);
    if (static_cast<size_t>(index) < elements.size()) elements[static_cast<size_t>(index)] = e; // placed again
    else elements.push_back(e);
    PlaceChildren(n, toScreen, rectMin, rectMax, groups);
}

RectTransform::Placement Canvas::PlacementOf(const Node& kid, Vec2 rectMin, Vec2 rectMax, Vec2& pivot) {
    if (const RectTransform* rt = kid.rect) {
        pivot = rt->pivot();
        return rt->PlaceIn(rectMin, rectMax);
    }
    pivot = Vec2(0.5f); // no placement of its own: fill the parent
    return RectTransform::Placement{rectMax - rectMin, (rectMin + rectMax) * 0.5f};
}

void Canvas::PlaceChildren(const Node& node, const Mat4& toScreen, Vec2 rectMin, Vec2 rectMax, const Groups& groups) {
    auto at = [this](int k) -> const Node& { return nodes[static_cast<size_t>(k)]; };
    const HorizontalLayoutGroup* row = node.row;
    if (!row) {
        for (int k = node.firstChild; k >= 0; k = at(k).nextSibling) PlaceChild(k, toScreen, rectMin, rectMax, groups);
        return;
    }
    const Vec2 innerMin = rectMin + Vec2(row->paddingLeft(), row->paddingBottom());
    const Vec2 innerMax = rectMax - Vec2(row->paddingRight(), row->paddingTop());
    float total = 0;
    int count = 0;
    for (int k = node.firstChild; k >= 0; k = at(k).nextSibling) {
        Vec2 pivot;
        total += PlacementOf(at(k), rectMin, rectMax, pivot).size.x;
        ++count;
    }
    if (count > 1) total += row->spacing() * static_cast<float>(count - 1);
    const int column = Column(row->childAlignment());
    float cursor = column == 0 ? innerMin.x : column == 1 ? (innerMin.x + innerMax.x - total) * 0.5f : innerMax.x - total;
    for (int k = node.firstChild; k >= 0; k = at(k).nextSibling) {
        Vec2 pivot;
        RectTransform::Placement p = PlacementOf(at(k), rectMin, rectMax, pivot);
        p.pivotPosition.x = cursor + p.size.x * pivot.x;
        cursor += p.size.x + row->spacing();
        const int r = Row(row->childAlignment());
        p.pivotPosition.y = r == 0   ? innerMax.y - p.size.y * (1.0f - pivot.y)
                            : r == 1 ? (innerMin.y + innerMax.y) * 0.5f + p.size.y * (pivot.y - 0.5f)
                                     : innerMin.y + p.size.y * pivot.y;
        Place(k, p.size, p.pivotPosition, pivot, toScreen, groups);
    }
}

void Canvas::PlaceChild(int k, const Mat4& toScreen, Vec2 rectMin, Vec2 rectMax, const Groups& groups) {
    Vec2 pivot;
    const RectTransform::Placement p = PlacementOf(nodes[static_cast<size_t>(k)], rectMin, rectMax, pivot);
    Place(k, p.size, p.pivotPosition, pivot, toScreen, groups);
}

void Canvas::Place(int k, Vec2 size, Vec2 pivotPosition, Vec2 pivot, const Mat4& toScreen, const Groups& groups) {
    const Node& kid = nodes[static_cast<size_t>(k)];
    const Transform& t = kid.object->transform();
    if (kid.safe) {
        // The rectangle gives up the unsafe edges (pixels, so divided by the canvas scale).
        const Screen::Insets in = kid.safe->InsetsFor(layoutScreen, Screen::safeInsets());
        const float f = layoutScale > 0 ? 1.0f / layoutScale : 1.0f;
        const Vec2 low = pivotPosition - size * pivot + Vec2(in.left, in.bottom) * f;
        const Vec2 high = pivotPosition + size * (Vec2(1.0f) - pivot) - Vec2(in.right, in.top) * f;
        size = glm::max(high - low, Vec2(0.0f));
        pivotPosition = low + size * pivot;
    }
    const float pressed = kid.button ? kid.button->StateScale() : 1.0f;
    const Mat4 m = toScreen * glm::translate(Mat4(1.0f), Vec3(pivotPosition, 0.0f)) * glm::mat4_cast(t.localRotation()) *
                   glm::scale(Mat4(1.0f), t.localScale() * Vec3(pressed, pressed, 1.0f));
    Visit(k, m, -pivot * size, (Vec2(1.0f) - pivot) * size, groups);
}

} // namespace sb
