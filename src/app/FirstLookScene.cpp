/*
 * Builds a fixed demonstration scene in code: a 3D part with camera, fog, shapes and particles,
 * and a canvas laid over it. BuildFirstLookScene opens a build on the world, lets BuildWorld and
 * then BuildCanvas fill it, and closes it again. The Make helpers create one object each and
 * return a pointer for further settings. Materials belong to the FirstLookAssets passed in, while
 * the objects belong to the world, so the caller has to keep the assets for as long as the scene
 * exists.
 */
#include "app/FirstLookScene.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneRenderSettings.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace sb::app {
namespace {

// Turns its object about its own up axis (the blade's spin).
class Spin : public Component {
public:
    float degreesPerSecond = 360;

protected:
    // Scaling by the frame time keeps the speed the same at any frame rate: 360 degrees a second
    // is 6 degrees in a frame of 1/60 s.
    void Update() override { transform().Rotate(Vec3(0, degreesPerSecond * Time::deltaTime, 0)); }
};

// The immediate-mode label path, as the frame-time display uses it.
class CornerLabel : public Component {
protected:
    void OnGUI() override {
        const Vec2 s = ImmediateGui::ScreenSize();
        LabelStyle style;
        // About 2% of the screen height, in whole numbers: a height of 960 gives 1920 / 50 = 38.
        // The label's box is made exactly as high.
        style.fontSize = static_cast<int>(s.y * 2) / 50;
        style.color = Rgba{0, 0, 0.5f, 1};
        ImmediateGui::DrawLabel(ScreenRect{0, 0, s.x, static_cast<float>(style.fontSize)}, "first look", style);
    }
};

// The assets own the material and the caller gets a bare pointer. It stays valid while the vector
// grows, because only the unique_ptr moves, not the material it points to.
Material* MakeMaterial(FirstLookAssets& assets, const char* name, Rgba color) {
    auto m = std::make_unique<Material>();
    m->name = name;
    m->SetMainColor(color);
    assets.materials.push_back(std::move(m));
    return assets.materials.back().get();
}

// The material is passed as a bare pointer and may be shared between shapes. The object is
// returned so that callers can turn it or add components.
GameObject* MakeShape(World& w, const char* name, MeshShape shape, Material* material, Vec3 position, Vec3 scale,
                      Transform* parent = nullptr) {
    GameObject* o = w.CreateGameObject(name, parent);
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalScale(scale);
    o->AddComponent<MeshFilter>()->shape = shape;
    o->AddComponent<MeshRenderer>()->SetMaterial(material);
    return o;
}

// Ties an element to one anchor point and offsets it from there. The calls below pair a top anchor
// (y 1) with negative y offsets and a bottom anchor (y 0) with positive ones, so elements move
// inwards from their edge.
RectTransform* Place(GameObject* o, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    auto* r = o->AddComponent<RectTransform>();
    r->SetAnchors(anchor);
    r->SetPivot(pivot);
    r->SetAnchoredPosition(Vec3(position, 0.0f));
    r->SetSizeDelta(size);
    return r;
}

// Gives the object no RectTransform settings; the caller does that next, through Place for a fixed
// size or SetStretch to fill the parent. MakeText leaves it to the caller in the same way.
Image* MakeImage(World& w, const char* name, Transform* parent, Rgba color) {
    auto* img = w.CreateGameObject(name, parent)->AddComponent<Image>();
    img->color = color;
    return img;
}

Text* MakeText(World& w, const char* name, Transform* parent, const char* text, float size, Rgba color) {
    auto* t = w.CreateGameObject(name, parent)->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    return t;
}

void BuildWorld(World& w, FirstLookAssets& assets) {
    // Used for both the background and the fog, so that distant shapes fade into the sky; with two
    // different colours they would stand out as silhouettes.
    const Rgba sky{0.62f, 0.80f, 0.96f, 1};
    GameObject* cam = w.CreateGameObject("Main Camera");
    cam->transform().SetLocalPosition(Vec3(0, 3.2f, -6.5f));
    cam->transform().SetLocalRotation(Euler(14, 0, 0));
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = sky;
    camera->farClipPlane = 200;

    auto* settings = w.CreateGameObject("Render Settings")->AddComponent<SceneRenderSettings>();
    settings->fogColor = sky;
    // The camera stands at z -6.5, so the target at z 32 is about 38.5 away and, with linear fog,
    // (38.5 - 6) / 42 or roughly three quarters faded. The blade, about 7 away, stays almost
    // clear.
    settings->fogStartDistance = 6;
    settings->fogEndDistance = 48;

    MakeShape(w, "Ground", MeshShape::Plane, MakeMaterial(assets, "Ground", Rgba{0.42f, 0.62f, 0.40f, 1}), Vec3(0, 0, 35), Vec3(1.2f, 1, 8));
    // Taking a box as one unit high before scaling, the track reaches from y 0 to 0.1. Boxes A, B
    // and C stand on that: B has its centre at 0.85 and a height of 1.5, so its underside is at
    // 0.1. A new height needs a new y as well.
    MakeShape(w, "Track", MeshShape::Box, MakeMaterial(assets, "Track", Rgba{0.85f, 0.82f, 0.76f, 1}), Vec3(0, 0.05f, 35), Vec3(4, 0.1f, 80));

    // Red and purple are each shared by two shapes, so changing the material through one changes
    // the other.
    Material* red = MakeMaterial(assets, "Obstacle", Rgba{0.90f, 0.25f, 0.22f, 1});
    Material* purple = MakeMaterial(assets, "Obstacle Purple", Rgba{0.55f, 0.30f, 0.85f, 1});
    MakeShape(w, "Box A", MeshShape::Box, red, Vec3(-1.2f, 0.6f, 5), Vec3(1, 1, 1))->transform().SetLocalRotation(Euler(0, 25, 0));
    MakeShape(w, "Box B", MeshShape::Box, purple, Vec3(1.3f, 0.85f, 10), Vec3(0.8f, 1.5f, 0.8f));
    MakeShape(w, "Box C", MeshShape::Box, red, Vec3(0, 0.5f, 17), Vec3(3, 0.8f, 0.6f));
    MakeShape(w, "Pole", MeshShape::Cylinder, purple, Vec3(-1.4f, 1.2f, 24), Vec3(0.4f, 1.2f, 0.4f));
    // The alpha of 0.45 makes this the one see-through material of the scene.
    Material* glass = MakeMaterial(assets, "Glass", Rgba{0.3f, 0.9f, 1.0f, 0.45f});
    MakeShape(w, "Glass Box", MeshShape::Box, glass, Vec3(1.6f, 0.7f, 3), Vec3(0.9f, 1.4f, 0.9f));

    Material* target = MakeMaterial(assets, "Target", Rgba{1.0f, 0.78f, 0.10f, 1});
    MakeShape(w, "Target", MeshShape::Sphere, target, Vec3(0, 1.6f, 32), Vec3(3));

    Material* blade = MakeMaterial(assets, "Blade", Rgba{0.55f, 0.60f, 0.70f, 1});
    blade->SetColor("_TopColor", Rgba{0.95f, 0.97f, 1.0f, 1});
    GameObject* b = MakeShape(w, "Blade", MeshShape::Blade, blade, Vec3(0, 1.4f, 0.5f), Vec3(1.6f));
    b->GetComponent<MeshFilter>()->bladeThickness = 0.08f;
    b->transform().SetLocalRotation(Euler(-60, 0, 0)); // tip the flat star towards the camera
    // The spin is about the object's own up axis, so the tilt set above stays while the star
    // turns.
    b->AddComponent<Spin>();

    GameObject* lines = w.CreateGameObject("Speed Lines");
    lines->transform().SetLocalPosition(Vec3(0, 1.6f, 14));
    // Turned half round so that the lines fly back towards the camera. At speed 16 for 0.9 s they
    // cover 14.4 units, from z 14 to about -0.4, and end before they reach the camera.
    lines->transform().SetLocalRotation(Euler(0, 180, 0));
    auto* ps = lines->AddComponent<ParticleSystem>();
    // With a lifetime of 0.9 s, about 80 * 0.9 = 72 lines are alive at once.
    ps->emissionRate = 80;
    ps->startLifetime = 0.9f;
    ps->startSpeed = 16;
    ps->startSize = 0.04f;
    ps->lengthScale = 30;
    ps->shapeRadius = 3;
    ps->shapeAngle = 4;
    ps->simulationSpace = SimulationSpace::World;
    ps->startColor = Rgba{1, 1, 1, 0.8f};
}

void BuildCanvas(World& w) {
    GameObject* root = w.CreateGameObject("Canvas");
    root->AddComponent<Canvas>();
    Transform* ui = &root->transform();

    Text* level = MakeText(w, "Level Label", ui, "Level 1", 84, Rgba{1, 1, 1, 1});
    Place(&level->gameObject(), Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -70), Vec2(700, 130));

    auto* progress = w.CreateGameObject("Progress", ui)->AddComponent<Slider>();
    Place(&progress->gameObject(), Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -230), Vec2(760, 34));
    progress->color = Rgba{1.0f, 0.85f, 0.15f, 1};
    progress->SetValue(0.6f);

    GameObject* dots = w.CreateGameObject("Objective Dots", ui);
    Place(dots, Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -300), Vec2(600, 70));
    // The group arranges the dots in a row, so each dot is placed at 0 and brings only its size.
    auto* row = dots->AddComponent<HorizontalLayoutGroup>();
    row->SetSpacing(30);
    row->SetChildAlignment(TextAnchor::MiddleCenter);
    for (int i = 0; i < 3; ++i) {
        // Two full dots and a faint one show two of three objectives as done.
        Image* dot = MakeImage(w, "Dot", &dots->transform(), i < 2 ? Rgba{1, 1, 1, 1} : Rgba{1, 1, 1, 0.35f});
        dot->shape = ImageShape::Ellipse;
        Place(&dot->gameObject(), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(52, 52));
    }

    // The dark disc is the parent and the coloured one is stretched over it, so where the 0.7 fill
    // stops, the back shows through. The fever bar below is built in the same way.
    Image* gaugeBack = MakeImage(w, "Fever Gauge Back", ui, Rgba{0, 0, 0, 0.35f});
    gaugeBack->shape = ImageShape::Ellipse;
    Place(&gaugeBack->gameObject(), Vec2(0, 0), Vec2(0, 0), Vec2(60, 240), Vec2(220, 220));
    Image* gauge = MakeImage(w, "Fever Gauge", &gaugeBack->gameObject().transform(), Rgba{1, 0.647f, 0, 1});
    gauge->shape = ImageShape::Ellipse;
    gauge->fillMethod = FillMethod::Radial;
    gauge->fillOrigin = 2;
    gauge->fillAmount = 0.7f;
    gauge->gameObject().AddComponent<RectTransform>()->SetStretch();

    Image* barBack = MakeImage(w, "Fever Bar Back", ui, Rgba{0, 0, 0, 0.35f});
    Place(&barBack->gameObject(), Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 110), Vec2(820, 44));
    Image* bar = MakeImage(w, "Fever Bar", &barBack->gameObject().transform(), Rgba{1, 0.92f, 0.016f, 1});
    bar->fillMethod = FillMethod::Horizontal;
    // Fills 0.45 of the 820 units, which is 369.
    bar->fillAmount = 0.45f;
    bar->gameObject().AddComponent<RectTransform>()->SetStretch();

    Image* button = MakeImage(w, "Pause Button", ui, Rgba{0.16f, 0.45f, 0.95f, 1});
    Place(&button->gameObject(), Vec2(1, 0), Vec2(1, 0), Vec2(-60, 250), Vec2(320, 130));
    // The button sits on the same object as its image; the caption is a child that fills it.
    button->gameObject().AddComponent<Button>();
    Text* label = MakeText(w, "Label", &button->gameObject().transform(), "PAUSE", 54, Rgba{1, 1, 1, 1});
    label->gameObject().AddComponent<RectTransform>()->SetStretch();

    GameObject* hint = w.CreateGameObject("Hint", ui);
    Place(hint, Vec2(0.5f), Vec2(0.5f), Vec2(0, -120), Vec2(900, 100));
    // The group's alpha applies to what is under it, so the hint text shows at 0.6 although its
    // own colour is opaque.
    hint->AddComponent<CanvasGroup>()->SetAlpha(0.6f);
    Text* hintText = MakeText(w, "Hint Text", &hint->transform(), "Hold to push, swipe to dodge", 52, Rgba{0.1f, 0.1f, 0.2f, 1});
    hintText->gameObject().AddComponent<RectTransform>()->SetStretch();

    // Made outside the canvas, because it draws itself in OnGUI.
    w.CreateGameObject("Corner Label")->AddComponent<CornerLabel>();
}

} // namespace

void BuildFirstLookScene(World& world, FirstLookAssets& assets) {
    // The objects are created between BeginBuild and EndBuild, under the handle of the current
    // scene; anything added to this scene belongs between the two calls.
    world.BeginBuild(world.CurrentSceneHandle());
    BuildWorld(world, assets);
    BuildCanvas(world);
    world.EndBuild();
}

bool HasSomethingToDraw(const World& world) {
    return world.FindObjectOfType<Camera>() != nullptr || world.FindObjectOfType<Canvas>() != nullptr;
}

} // namespace sb::app
