#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Interface.h"
#include "engine/ui/RectTransform.h"

namespace sb {

class Button;
class CanvasGroup;
class Graphic;
class HorizontalLayoutGroup;
class RectTransform;
class SafeArea;

// One laid-out element of a canvas: where it is and how its groups treat it.
struct UiElement {
    GameObject* object = nullptr;
    Graphic* graphic = nullptr; // the enabled graphic on the object, if any
    Mat4 toScreen{1.0f};        // element coordinates (origin at the pivot, canvas units) to screen pixels (y up)
    Mat4 fromScreen{1.0f};      // its inverse, for the hit test (graphics only)
    bool collapsed = false;     // zero scale: contains no point
    Vec2 rectMin{0.0f}, rectMax{0.0f}; // the element's rectangle in element coordinates
    float alpha = 1.0f;         // product of the canvas groups above
    bool blocksRaycasts = true; // every group above blocks
    bool interactable = true;   // every group above is interactable
    Rgba tint{1, 1, 1, 1};      // the button state's tint when the graphic is a button's target
    // What the graphic is, found once with the tree, so drawing need not ask each frame.
    enum class Kind : uint8_t { Unknown, Image, Slider, Text, Other };
    Kind kind = Kind::Unknown;
    static Kind KindOf(const Graphic* graphic);
};

// The root of a screen-space interface. Its tree is laid out against a
// reference resolution and scaled to the screen: scale = 2^lerp(log2(w/refW),
// log2(h/refH), matchWidthOrHeight), the common engines' "scale with screen
// size" rule, so 0 follows the width, 1 the height. Canvases draw over the 3D
// scene in sortingOrder, lowest first.
// Its layout values are set through the setters, so it sees the change.
class Canvas : public Component {
    SB_CLASS(Canvas)
public:
    const Vec2& referenceResolution() const { return referenceResolutionValue; }
    void SetReferenceResolution(Vec2 value) { SetLayoutValue(referenceResolutionValue, value); }
    float matchWidthOrHeight() const { return matchWidthOrHeightValue; }
    void SetMatchWidthOrHeight(float value) { SetLayoutValue(matchWidthOrHeightValue, value); }
    // In a landscape window (wider than tall) this match is used instead, when it
    // is 0..1: 1 keeps a portrait layout's height on screen; below 0 means none.
    float landscapeMatchWidthOrHeight() const { return landscapeMatchValue; }
    void SetLandscapeMatchWidthOrHeight(float value) { SetLayoutValue(landscapeMatchValue, value); }
    int sortingOrder = 0;

    float ScaleFactor(Vec2 screenSize) const;
    // Lays the tree out for a screen of that size (pixels) into Elements(),
    // parents before children, in drawing order. Nothing is recomputed when
    // neither the tree nor any value the layout reads changed since last time.
    void Layout(Vec2 screenSize);
    // Times the elements were actually recomputed (benchmarks and tests read it).
    int LayoutCount() const { return layoutCount; }
    const std::vector<UiElement>& Elements() const { return elements; }

    // Enabled canvases of live objects, in sortingOrder (then enable order).
    static const std::vector<Canvas*>& Sorted();

    void OnFieldsWritten() override { Interface::Touch(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Vec2 referenceResolutionValue{1080.0f, 1920.0f};
    float matchWidthOrHeightValue = 0.5f;
    float landscapeMatchValue = -1;

    struct Groups {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocks = true;
    };
    // One object of the laid-out tree with the components the layout reads,
    // found once per change of the tree rather than every frame.
    struct Node {
        GameObject* object = nullptr;
        CanvasGroup* group = nullptr;
        Graphic* graphic = nullptr;
        UiElement::Kind kind = UiElement::Kind::Unknown;
        Button* button = nullptr;
        const Graphic* buttonTarget = nullptr; // the button's targetGraphic as found
        bool tintsGraphic = false;             // the button's target is this graphic
        const RectTransform* rect = nullptr;
        const HorizontalLayoutGroup* row = nullptr;
        const SafeArea* safe = nullptr;
        int firstChild = -1, nextSibling = -1;
        int parent = -1, end = -1; // end: the index after the last node under this one
        bool operator==(const Node&) const = default;
    };
    int BuildNode(GameObject& object, int parent);
    // The values the layout reads, in node order; false when the tree must be rebuilt.
    bool GatherInputs(Vec2 screen);
    // Lays out again only the nodes whose values changed with all under them (and their
    // siblings, in a row); false when the canvas's own values or its root's changed,
    // which only a whole layout redoes.
    bool LayoutChanged();
    void Visit(int node, const Mat4& toScreen, Vec2 rectMin, Vec2 rectMax, Groups groups);
    void PlaceChildren(const Node& node, const Mat4& toScreen, Vec2 rectMin, Vec2 rectMax, const Groups& groups);
    // A child outside a row, in its parent's rectangle; then any child at its placement.
    void PlaceChild(int k, const Mat4& toScreen, Vec2 rectMin, Vec2 rectMax, const Groups& groups);
    void Place(int k, Vec2 size, Vec2 pivotPosition, Vec2 pivot, const Mat4& toScreen, const Groups& groups);
    static RectTransform::Placement PlacementOf(const Node& kid, Vec2 rectMin, Vec2 rectMax, Vec2& pivot);

    std::vector<UiElement> elements;
    std::vector<Node> nodes, lastNodes;
    std::vector<float> inputs, lastInputs;
    std::vector<uint32_t> inputStarts; // where each node's values begin in inputs
    uint64_t builtTreeVersion = ~0ull;
    uint64_t seenVersion = ~0ull; // the interface's version number at the last Layout
    Vec2 seenScreen{-1.0f};
    int layoutCount = 0;
    float layoutScale = 1; // canvas units to pixels in the layout under way
    Vec2 layoutScreen{0.0f};
};

} // namespace sb
