// Real frames through SDL's offscreen driver (EGL and Mesa's software
// renderer): no display is needed.
#include "engine/render/GlRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/Screen.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include <cmath>

#include "support/EngineFixture.h"

namespace sb {
namespace {

struct Pixel {
    int r, g, b;
};

class GlRendererTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions o;
        o.vsync = false;
        std::string error;
        ASSERT_TRUE(platform.Open(o, error)) << error;
        engine->renderer = platform.Renderer();
        camera = Make("Main Camera")->AddComponent<Camera>();
        camera->backgroundColor = Rgba{0, 0, 0, 1};
        RenderSettings::Reset();
        RenderSettings::ambientLight = Rgba{1, 1, 1, 1};
    }
    void TearDown() override {
        engine.reset(); // the scene goes before the GL context
        RenderSettings::Reset();
        EngineFixture::TearDown();
    }
    // An unlit wall facing the camera, its front face at distance z.
    MeshRenderer* Wall(Rgba color, float z, float size = 100) {
        GameObject* o = Make("Wall");
        o->transform().SetLocalPosition(Vec3(0, 0, z + 0.005f));
        o->transform().SetLocalScale(Vec3(size, size, 0.01f));
        o->AddComponent<MeshFilter>()->shape = MeshShape::Box;
        auto* r = o->AddComponent<MeshRenderer>();
        Material* m = r->material();
        m->lit = false;
        m->SetMainColor(color);
        return r;
    }
    // Draws one frame and reads the pixel at (x, y), y counted from the top.
    Pixel At(int x, int y) {
        Frame();
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return Pixel{pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    void Frame() {
        Step();
        ASSERT_TRUE(platform.Gl()->ReadPixels(width, height, pixels));
    }
    static void ExpectPixel(Pixel p, Pixel want, int tolerance = 2) {
        EXPECT_NEAR(p.r, want.r, tolerance);
        EXPECT_NEAR(p.g, want.g, tolerance);
        EXPECT_NEAR(p.b, want.b, tolerance);
    }

    SdlPlatform platform;
    Camera* camera = nullptr;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

TEST_F(GlRendererTest, LinearFogIsPureFogColourAtTheEndDistance) {
    RenderSettings::fog = true;
    RenderSettings::fogColor = Rgba{0, 0, 1, 1};
    RenderSettings::fogStartDistance = 10;
    RenderSettings::fogEndDistance = 20;
    MeshRenderer* wall = Wall(Rgba{1, 0, 0, 1}, 20);
    ExpectPixel(At(270, 480), {0, 0, 255});
    // The corner too: fog goes by depth, not by distance from the eye.
    ExpectPixel(At(10, 10), {0, 0, 255});
    { Vec3 p = wall->transform().localPosition(); p.z = 15.005f; wall->transform().SetLocalPosition(p); }
    ExpectPixel(At(270, 480), {128, 0, 128});
    { Vec3 p = wall->transform().localPosition(); p.z = 10.005f; wall->transform().SetLocalPosition(p); }
    ExpectPixel(At(270, 480), {255, 0, 0});
    // The level ramps' far setting: still exact at 400 units.
    RenderSettings::fogStartDistance = 0;
    RenderSettings::fogEndDistance = 400;
    { Vec3 p = wall->transform().localPosition(); p.z = 400.005f; wall->transform().SetLocalPosition(p); }
    ExpectPixel(At(270, 480), {0, 0, 255});
    // Without fog far walls keep their colour (and are not lost to precision).
    RenderSettings::fog = false;
    { Vec3 p = wall->transform().localPosition(); p.z = 500; wall->transform().SetLocalPosition(p); }
    ExpectPixel(At(270, 480), {255, 0, 0});
}

TEST_F(GlRendererTest, AnUnfoggedMaterialKeepsItsColourInTheFog) {
    RenderSettings::fog = true;
    RenderSettings::fogColor = Rgba{0, 0, 1, 1};
    RenderSettings::fogStartDistance = 0;
    RenderSettings::fogEndDistance = 20;
    MeshRenderer* sky = Wall(Rgba{1, 0, 0, 1}, 50);
    ExpectPixel(At(270, 480), {0, 0, 255});
    sky->material()->fogged = false;
    ExpectPixel(At(270, 480), {255, 0, 0});
}

// A disc facing the camera, 8 units across at 10 units: its opacity falls
// linearly from the centre to the rim (the plain program draws no such edge).
TEST_F(GlRendererTest, ASoftEdgedDiscFadesFromItsCentreToItsRim) {
    GameObject* o = Make("Shadow");
    o->transform().SetLocalPosition(Vec3(0, 0, 10));
    o->transform().SetLocalEulerAngles(Vec3(-90, 0, 0));
    o->transform().SetLocalScale(Vec3(8, 1, 8));
    o->AddComponent<MeshFilter>()->shape = MeshShape::Disc;
    auto* r = o->AddComponent<MeshRenderer>();
    Material* m = r->material();
    m->lit = false;
    m->softEdge = true;
    m->SetMainColor(Rgba{1, 1, 1, 1});
    Frame();
    const int centre = At(270, 480).r;
    EXPECT_GE(centre, 240);
    // 4 units of radius over tan(30°)·10 units of half height: the rim is ≈ 333 px from the centre.
    const float rim = 4.0f / (std::tan(30.0f * 3.14159265f / 180.0f) * 10.0f) * 480.0f;
    EXPECT_NEAR(At(270, 480 - static_cast<int>(rim * 0.5f)).r, 128, 12) << "half way out, half as opaque";
    EXPECT_LE(At(270, 480 - static_cast<int>(rim * 0.95f)).r, 20);
    EXPECT_EQ(At(5, 5).r, 0);
    m->softEdge = false; // the plain program: flat to the rim
    EXPECT_GE(At(270, 480 - static_cast<int>(rim * 0.9f)).r, 250);
}

TEST_F(GlRendererTest, TransparentSurfacesBlendBackToFrontOverOpaqueOnes) {
    Wall(Rgba{0, 1, 0, 1}, 30);
    // Listed near first, so only sorting by distance gets the blend right.
    Wall(Rgba{1, 0, 0, 0.5f}, 5, 2);
    Wall(Rgba{0, 0, 1, 0.5f}, 8, 2);
    // Blue over green, then red over that.
    ExpectPixel(At(270, 480), {128, 64, 64}, 3);
    ExpectPixel(At(5, 5), {0, 255, 0}); // outside the small walls

    Wall(Rgba{1, 1, 1, 0.5f}, 40); // behind the opaque wall: hidden
    ExpectPixel(At(5, 5), {0, 255, 0});
}

TEST_F(GlRendererTest, ABackgroundSurfaceDrawsLastYetDepthStillDecidesWhatShows) {
    // Nearest first by centre, the big background wall would draw first; drawn last it
    // must still hide what lies behind it and show behind what lies in front.
    Wall(Rgba{1, 0, 0, 1}, 20, 2)->material()->background = false;    // behind the background wall
    Wall(Rgba{0, 0, 1, 1}, 4, 0.2f)->material()->background = false;  // in front of it
    Wall(Rgba{0, 1, 0, 1}, 10)->material()->background = true;
    ExpectPixel(At(5, 5), {0, 255, 0});
    ExpectPixel(At(270, 480), {0, 0, 255});
    ExpectPixel(At(270 + 30, 480), {0, 255, 0}); // on the red wall (42 px across each side), not the blue (21)
}

TEST_F(GlRendererTest, MeasuredPassesAreTimedOnlyWhileAsked) {
    Wall(Rgba{0, 1, 0, 1}, 10);
    Wall(Rgba{1, 0, 0, 0.5f}, 5, 2);
    GlRenderer& gl = *platform.Gl();
    Frame();
    EXPECT_EQ(gl.LastPassTimes().opaque, 0.0);
    gl.MeasurePasses(true);
    Frame();
    const GlRenderer::PassTimes t = gl.LastPassTimes();
    EXPECT_GT(t.clear, 0.0);
    EXPECT_GT(t.opaque, 0.0);
    EXPECT_GT(t.transparent, 0.0);
    EXPECT_GT(t.interface, 0.0);
    gl.MeasurePasses(false);
}

TEST_F(GlRendererTest, TheTopColourBlendsUpTheMeshAndItsAlphaIsTheOpacity) {
    MeshRenderer* wall = Wall(Rgba{1, 0, 0, 1}, 10, 8);
    Material* m = wall->material();
    m->SetColor("_TopColor", Rgba{0, 0, 1, 1});
    // The wall spans the view's height at 10 units with a 60° view: tan(30°)·10 ≈ 5.8 > 4.
    const Pixel low = At(270, 480 + 200), high = At(270, 480 - 200);
    EXPECT_GT(low.r, low.b);
    EXPECT_GT(high.b, high.r);
    m->SetColor("_TopColor", Rgba{1, 0, 0, 0.5f});
    m->SetMainColor(Rgba{1, 0, 0, 1});
    ExpectPixel(At(270, 480), {128, 0, 0});
}

TEST_F(GlRendererTest, CanvasesDrawOverTheSceneUpTheRightWay) {
    Wall(Rgba{0, 1, 0, 1}, 10);
    GameObject* root = Make("Canvas");
    root->AddComponent<Canvas>();
    GameObject* box = Make("Corner", &root->transform());
    auto* r = box->AddComponent<RectTransform>();
    r->SetAnchors(Vec2(0, 1)); // top-left
    r->SetPivot(Vec2(0, 1));
    r->SetSizeDelta(Vec2(100, 100));                        // 50 x 50 pixels
    box->AddComponent<Image>()->color = Rgba{1, 0, 0, 1};
    ExpectPixel(At(25, 25), {255, 0, 0});
    ExpectPixel(At(25, 75), {0, 255, 0});
    ExpectPixel(At(25, 960 - 25), {0, 255, 0});

    GameObject* label = Make("Label", &root->transform());
    label->AddComponent<RectTransform>()->SetStretch();
    auto* t = label->AddComponent<Text>();
    t->text = "SPINBLADE";
    t->fontSize = 120;
    t->color = Rgba{1, 1, 1, 1};
    Frame();
    int white = 0;
    for (int y = 440; y < 520; ++y)
        for (int x = 0; x < 540; ++x) white += pixels[(static_cast<size_t>(y) * 540 + x) * 4] > 200;
    EXPECT_GT(white, 1000) << "the label's glyphs are drawn in the middle of the screen";
}

class Labeller : public Component {
protected:
    void OnGUI() override {
        LabelStyle s;
        s.fontSize = 40;
        s.color = Rgba{1, 1, 0, 1};
        ImmediateGui::DrawLabel(ScreenRect{0, 0, 540, 40}, "00.0 ms (60 fps)", s);
    }
};

TEST_F(GlRendererTest, AScaledSceneFillsTheWindowUnderAnInterfaceAtFullSize) {
    Wall(Rgba{0, 1, 0, 1}, 10);
    Wall(Rgba{0, 0, 1, 1}, 5, 0.5f); // a small blue square in the middle
    GameObject* root = Make("Canvas");
    root->AddComponent<Canvas>();
    GameObject* box = Make("Corner", &root->transform());
    auto* r = box->AddComponent<RectTransform>();
    r->SetAnchors(Vec2(0, 1));
    r->SetPivot(Vec2(0, 1));
    r->SetSizeDelta(Vec2(6, 6)); // 3 x 3 pixels: a scaled interface would blur or lose it
    box->AddComponent<Image>()->color = Rgba{1, 0, 0, 1};
    Frame();
    const std::vector<uint8_t> full = pixels;
    platform.Gl()->SetSceneScale(0.5f);
    EXPECT_FLOAT_EQ(platform.Gl()->SceneScale(), 0.5f);
    ExpectPixel(At(539, 959), {0, 255, 0}); // the far corner: stretched all the way
    ExpectPixel(At(270, 480), {0, 0, 255});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const size_t i = (static_cast<size_t>(y) * width + x) * 4;
            EXPECT_EQ(pixels[i], full[i]) << x << ", " << y;
            EXPECT_EQ(pixels[i + 1], full[i + 1]) << x << ", " << y;
        }
    platform.Gl()->SetSceneScale(1.0f);
}

TEST_F(GlRendererTest, TheChosenScaleChangesAtASceneLoadNeverBetween) {
    Wall(Rgba{0, 1, 0, 1}, 10);
    GlRenderer& gl = *platform.Gl();
    gl.chooser.budgetSeconds = 1e-6f; // every frame overruns it
    gl.chooser.minFrames = 3;
    gl.ChooseSceneScale(true);
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_FLOAT_EQ(gl.SceneScale(), 1.0f) << "frames alone never change it";
    gl.SceneLoaded();
    EXPECT_FLOAT_EQ(gl.SceneScale(), 0.5f);
    EXPECT_TRUE(Logged("Render scale 1.00 -> 0.50"));
    ExpectPixel(At(539, 959), {0, 255, 0});
    gl.ChooseSceneScale(false);
    gl.SetSceneScale(1.0f);
}

TEST_F(GlRendererTest, ImmediateLabelsDrawAtTheTopLeft) {
    Make("Label")->AddComponent<Labeller>();
    Frame();
    int top = 0, bottom = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 270; ++x) {
            top += pixels[(static_cast<size_t>(y) * 540 + x) * 4 + 1] > 200;
            bottom += pixels[(static_cast<size_t>(959 - y) * 540 + x) * 4 + 1] > 200;
        }
    EXPECT_GT(top, 300);
    EXPECT_EQ(bottom, 0);
    EXPECT_EQ(ImmediateGui::LabelCount(), 1u);
}

TEST_F(GlRendererTest, ARebuiltRendererDrawsTheSameFrameWithNewObjects) {
    Wall(Rgba{1, 0, 0, 1}, 20, 4);
    Make("Label")->AddComponent<Labeller>();
    Frame();
    const std::vector<uint8_t> before = pixels;
    std::string error;
    // The old objects are deleted, as a lost context would have them gone:
    // any still used afterwards would draw nothing.
    ASSERT_TRUE(platform.Gl()->Rebuild(error)) << error;
    Frame();
    EXPECT_TRUE(pixels == before) << "the frame after the rebuild differs";
    // A mesh first drawn after the rebuild uploads as before.
    Wall(Rgba{0, 0, 1, 1}, 10, 2);
    ExpectPixel(At(270, 480), {0, 0, 255});
}

} // namespace
} // namespace sb
