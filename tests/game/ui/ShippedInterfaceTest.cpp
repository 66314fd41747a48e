// The shipped interface at the screen shapes players hold: 9:16, a tall 9:19.5
// phone with a notch, a 3:4 tablet and a landscape window. Each screen is laid
// out and drawn to triangles; what it draws (the ink of labels, icons, buttons,
// bars and dots) must stay on screen, clear of the notch, and apart from its
// neighbours, and every label must keep a 4.5:1 contrast against what lies
// behind it, whatever the scene shows through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteBatch.h"
#include "engine/scene/Transform.h"
#include "engine/settings/MemorySettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Interface.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"
#include "engine/content/helpers/ContentTestSupport.h"
#include "game/flow/GameManager.h"
#include "game/projectile/Shuriken.h"
#include "game/ui/GameplayObjectiveDotController.h"
#include "game/ui/ObjectiveDot.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

// WCAG 2.1: relative luminance of an sRGB colour and the contrast of two.
float Channel(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(const Rgba& c) { return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b); }
float Contrast(const Rgba& a, const Rgba& b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
// Blending as the renderer does: in the stored (sRGB) values.
Rgba Over(const Rgba& top, const Rgba& below) {
    const float a = Clamp01(top.a);
    return Rgba{top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1};
}

TEST(ContrastRatio, MatchesTheStandardsFigures) {
    EXPECT_NEAR(Contrast(Rgba{1, 1, 1, 1}, Rgba{0, 0, 0, 1}), 21.0f, 1e-3f);
    EXPECT_NEAR(Contrast(Rgba{1, 1, 1, 1}, Rgba{1, 1, 1, 1}), 1.0f, 1e-6f);
    EXPECT_NEAR(Contrast(Rgba{0.4627f, 0.4627f, 0.4627f, 1}, Rgba{1, 1, 1, 1}), 4.54f, 0.01f); // #767676 on white
}

struct Shape {
    const char* name;
    int width, height;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

// One thing drawn: its object, its screen box (pixels, y up) and what it is.
struct Ink {
    const UiElement* element;
    Vec4 box; // min x, min y, max x, max y
    bool foreground;
};

class ShippedInterfaceTest : public EngineFixture, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SettingsStore::SetCurrent(std::make_unique<MemorySettingsStore>());
        SettingsStore::Current().SetInt("HasData", 1);
        SettingsStore::Current().SetInt("MaxObjectives", 4);
        Screen::SetSize(GetParam().width, GetParam().height);
        library = std::make_unique<ContentLibrary>(&world());
        std::vector<ContentError> errors;
        ASSERT_TRUE(library->Open(ShippedContent(), errors)) << Describe(errors);
        const int index = engine->scenes.AddScene("scenes/Main.json", [this](World& w) { return library->BuildScene(w, "scenes/Main.json", sceneErrors); });
        ASSERT_TRUE(engine->scenes.LoadSceneNow(world(), index)) << Describe(sceneErrors);
        canvas = &world().Find("Canvas")->GetComponent<Canvas>()->gameObject();
        for (Transform* t : canvas->transform().children()) panels.push_back(&t->gameObject());
        // The banners and the gauge are shown as the test says, not as play would.
        world().FindObjectOfType<GameManager>()->SetEnabled(false);
        // A level of four objectives, one done; the gauge half full.
        GameplayObjectiveDotController* dots = world().FindObjectOfType<GameplayObjectiveDotController>(true);
        dots->Init(4);
        dots->OnObjectiveComplete();
        Find("HUD/Fever Gauge Back/Fever Gauge")->GetComponent<Image>()->fillAmount = 0.5f;
    }
    void TearDown() override {
        library.reset();
        Screen::SetSize(540, 960);
        SettingsStore::SetCurrent(nullptr);
        EngineFixture::TearDown();
    }
    // Only this panel (and the named children under it) shown, its fade-in done.
    void Show(const std::string& panel, const std::vector<std::string>& children = {}) {
        for (GameObject* p : panels) p->SetActive(p->name == panel);
        for (GameObject* o : shownChildren) o->SetActive(false);
        shownChildren.clear();
        GameObject* shown = Find(panel);
        for (const std::string& c : children) {
            shownChildren.push_back(Find(panel + "/" + c));
            shownChildren.back()->SetActive(true);
        }
        ASSERT_NE(shown, nullptr);
        Step(45); // fades and pops of 0.3–0.6 s
        for (const std::string& c : children) ASSERT_TRUE(Find(panel + "/" + c)->activeSelf()) << c;
    }
    GameObject* Find(const std::string& path) {
        GameObject* o = canvas;
        size_t start = 0;
        while (o && start <= path.size()) {
            const size_t end = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, end - start);
            GameObject* next = nullptr;
            for (Transform* t : o->transform().children())
                if (t->gameObject().name == name) next = &t->gameObject();
            o = next;
            start = end + 1;
        }
        return o;
    }
    static bool Under(const GameObject* o, const GameObject* ancestor) {
        for (const Transform* t = o->transform().parent(); t; t = t->parent())
            if (&t->gameObject() == ancestor) return true;
        return false;
    }
    // What the canvas draws, element by element, in drawing order.
    std::vector<Ink> Draw() {
        Interface::LayoutAll();
        std::vector<Ink> out;
        const Canvas* c = canvas->GetComponent<Canvas>();
        for (const UiElement& e : c->Elements()) {
            SpriteBatch b(1 << 14);
            UiGeometry::AppendElement(e, b, Font::Default());
            if (b.Empty()) continue;
            Vec4 box(1e9f, 1e9f, -1e9f, -1e9f);
            for (const SpriteVertex& v : b.Vertices())
                box = Vec4(std::min(box.x, v.position.x), std::min(box.y, v.position.y), std::max(box.z, v.position.x), std::max(box.w, v.position.y));
            out.push_back({&e, box, IsForeground(e)});
        }
        return out;
    }
    // Labels, icons, buttons, bars and dots; not the shades, bands and cards they stand on.
    static bool IsForeground(const UiElement& e) {
        if (e.kind == UiElement::Kind::Text) return true;
        if (e.kind == UiElement::Kind::Slider) return true;
        const auto* img = dynamic_cast<const Image*>(e.graphic);
        if (!img) return false;
        return img->IsIcon() || img->fillMethod != FillMethod::None || e.object->GetComponent<Button>() || e.object->GetComponent<ObjectiveDot>();
    }
    float Scale() const { return canvas->GetComponent<Canvas>()->ScaleFactor(Screen::size()); }

    void ExpectOnScreenAndApart(const std::vector<Ink>& inks) {
        const Vec2 screen = Screen::size();
        SafeArea notch;
        const Screen::Insets in = notch.InsetsFor(screen, Screen::safeInsets());
        for (const Ink& a : inks) {
            if (!a.foreground) continue;
            const std::string name = a.element->object->name;
            EXPECT_GE(a.box.x, -1) << name << " leaves the screen on the left";
            EXPECT_LE(a.box.z, screen.x + 1) << name << " leaves the screen on the right";
            EXPECT_GE(a.box.y, in.bottom - 1) << name << " sits under the home bar or off the bottom";
            EXPECT_LE(a.box.w, screen.y - in.top + 1) << name << " sits under the notch or off the top";
            for (const Ink& b : inks) {
                if (&b == &a || !b.foreground || a.element > b.element) continue;
                const GameObject *oa = a.element->object, *ob = b.element->object;
                if (Under(oa, ob) || Under(ob, oa)) continue; // a label on its button
                const float dx = std::min(a.box.z, b.box.z) - std::max(a.box.x, b.box.x);
                const float dy = std::min(a.box.w, b.box.w) - std::max(a.box.y, b.box.y);
                EXPECT_FALSE(dx > 1 && dy > 1) << name << " overlaps " << ob->name;
            }
        }
    }
    // Every label against the layers drawn under it over a white and a black scene.
    void ExpectReadable(const std::vector<Ink>& inks) {
        for (size_t i = 0; i < inks.size(); ++i) {
            const auto* text = dynamic_cast<const Text*>(inks[i].element->graphic);
            if (!text || text->text.empty()) continue;
            for (const Rgba scene : {Rgba{1, 1, 1, 1}, Rgba{0, 0, 0, 1}}) {
                Rgba behind = scene;
                for (size_t j = 0; j < i; ++j) {
                    const Ink& under = inks[j];
                    const auto* img = dynamic_cast<const Image*>(under.element->graphic);
                    const Vec4 a = inks[i].box, b = under.box;
                    if (!img || img->IsIcon() || a.x < b.x - 1 || a.z > b.z + 1 || a.y < b.y - 1 || a.w > b.w + 1) continue;
                    Rgba c = img->color;
                    if (img->verticalGradient) { // the gradient's colour at the label's lowest ink
                        const float k = b.w > b.y ? Clamp01((a.y - b.y) / (b.w - b.y)) : 1.0f;
                        const Rgba& lo = img->bottomColor;
                        c = Rgba{lo.r + (c.r - lo.r) * k, lo.g + (c.g - lo.g) * k, lo.b + (c.b - lo.b) * k, lo.a + (c.a - lo.a) * k};
                    }
                    c.a *= under.element->alpha * under.element->tint.a;
                    behind = Over(c, behind);
                }
                if (text->plateColor.a > 0) behind = Over(text->plateColor, behind);
                const Rgba ink = Over(text->color, behind);
                EXPECT_GE(Contrast(ink, behind), 4.5f)
                    << "\"" << text->text << "\" (" << inks[i].element->object->name << ") over a " << (scene.r > 0 ? "white" : "black") << " scene";
            }
        }
    }

    std::unique_ptr<ContentLibrary> library;
    std::vector<ContentError> sceneErrors;
    GameObject* canvas = nullptr;
    std::vector<GameObject*> panels;
    std::vector<GameObject*> shownChildren;
};

TEST_P(ShippedInterfaceTest, EachScreenStaysOnScreenApartAndReadable) {
    struct Case {
        const char* panel;
        std::vector<std::string> children;
        size_t least = 3; // elements drawn at the least
    };
    const std::vector<Case> cases{{"Title", {}},
                                  {"HUD", {"Danger Banner"}},
                                  {"HUD", {"Fever Banner"}},
                                  {"HUD", {"Bonus Banner"}},
                                  {"Level Complete", {"Box/New Best"}},
                                  {"Level Failed", {"Box/New Best"}},
                                  {"Daily End", {"Box/New Best"}},
                                  {"Replay Label", {}, 1},
                                  {"Turn Banner", {}, 1},
                                  {"Pause Panel", {}},
                                  {"Hold Hint", {}},
                                  {"Count In", {"Label"}, 1}};
    // The count-in and the records say something only in play; give them their longest words.
    Find("Count In/Label")->GetComponent<Text>()->text = "READY";
    for (const char* best : {"Title/Best", "Level Complete/Box/Best", "Level Failed/Box/Best"})
        Find(best)->GetComponent<Text>()->text = "Best: 12345";
    Find("Daily End/Box/Score")->GetComponent<Text>()->text = "Score: 12345";
    Find("Daily End/Box/Best")->GetComponent<Text>()->text = "Best today: 12345";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + (c.children.empty() ? "" : " with " + c.children[0]));
        Show(c.panel, c.children);
        const std::vector<Ink> inks = Draw();
        ASSERT_GE(inks.size(), c.least);
        ExpectOnScreenAndApart(inks);
        ExpectReadable(inks);
    }
}

// The 3D blades sit in the middle of the screen, where the cards stand: a card
// must hide them whole, not let a ghost of them show through its face.
TEST_P(ShippedInterfaceTest, ACardHidesTheBladesBehindIt) {
    Step(1);
    std::vector<Shuriken*> blades;
    world().FindObjectsOfType(blades);
    ASSERT_FALSE(blades.empty());
    ASSERT_NE(Camera::main(), nullptr);
    for (const char* panel : {"Pause Panel", "Level Complete", "Level Failed", "Daily End"}) {
        SCOPED_TRACE(panel);
        Show(panel);
        const GameObject* card = Find(std::string(panel) + "/Box");
        ASSERT_NE(card, nullptr);
        bool drawn = false;
        for (const Ink& ink : Draw()) {
            if (ink.element->object != card) continue;
            drawn = true;
            const auto* img = dynamic_cast<const Image*>(ink.element->graphic);
            ASSERT_NE(img, nullptr);
            EXPECT_GE(img->color.a * ink.element->alpha * ink.element->tint.a, 0.999f) << "the card lets the scene through";
            for (const Shuriken* blade : blades) {
                const Vec3 p = Camera::main()->WorldToScreenPoint(blade->transform().position());
                EXPECT_TRUE(p.x > ink.box.x && p.x < ink.box.z && p.y > ink.box.y && p.y < ink.box.w)
                    << blade->gameObject().name << " at " << p.x << ", " << p.y << " is not behind the card";
            }
        }
        EXPECT_TRUE(drawn);
    }
}

// In play the top bar and a banner keep the far end of the track in view: they
// end within 12 % of the height below the safe top edge.
TEST_P(ShippedInterfaceTest, TheTopBarAndABannerCoverAtMostAnEighthOfTheScreenInPlay) {
    Show("HUD", {"Danger Banner"});
    const Vec2 screen = Screen::size();
    const float safeTop = screen.y - SafeArea{}.InsetsFor(screen, Screen::safeInsets()).top;
    float lowest = screen.y;
    for (const Ink& ink : Draw())
        if (ink.box.w >= safeTop - 1 || ink.foreground) lowest = std::min(lowest, ink.box.y); // what hangs from the top
    EXPECT_LE(safeTop - lowest, 0.12f * screen.y + 1) << "covers " << (safeTop - lowest) / screen.y * 100 << " %";
}

INSTANTIATE_TEST_SUITE_P(Screens, ShippedInterfaceTest,
                         ::testing::Values(Shape{"Phone9x16", 540, 960}, Shape{"TallPhone9x19_5", 1080, 2340}, Shape{"Tablet3x4", 768, 1024},
                                           Shape{"Landscape16x9", 960, 540}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sb::test
