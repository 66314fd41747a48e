/*
 * Checks how fast and about which axes a component turns its object, and when it stands still.
 * Speeds are degrees per scaled second. Visibility is asked through two static function seams, one
 * finding a renderer and one judging it; one test replaces both and another uses the registered
 * pair with a real camera and meshes.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/util/RotateObject.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

// Stands in for a renderer whose visibility the test sets.
class FakeRenderer : public Component {
public:
    bool visible = true;
};

class RotateObjectTest : public EngineFixture {
protected:
    // Tests that stand in for the renderer put the registered seams back.
    void TearDown() override {
        // The seams are static and shared by all RotateObject instances, so a replacement left in
        // place would reach later tests.
        RotateObject::findRenderer = shippedFind;
        RotateObject::isVisible = shippedVisible;
        EngineFixture::TearDown();
    }
    // Member initialisers run when the fixture is constructed, before the test body can replace a
    // seam, so these hold the registered functions.
    const decltype(RotateObject::findRenderer) shippedFind = RotateObject::findRenderer;
    const decltype(RotateObject::isVisible) shippedVisible = RotateObject::isVisible;
    // Turns about y alone at 90 degrees a second, so a 0.25 second step adds 22.5 degrees.
    RotateObject* Spinner(GameObject* g) {
        auto* r = g->AddComponent<RotateObject>();
        r->RotationSpeedX = 0;
        r->RotationSpeedY = 90;
        r->RotationSpeedZ = 0;
        return r;
    }
    static float Yaw(const GameObject* g) { return g->transform().localEulerAngles().y; }
};

TEST_F(RotateObjectTest, TurnsAboutItsLocalAxesByScaledTime) {
    GameObject* g = Make("spinner");
    g->transform().SetLocalEulerAngles(Vec3(0, 0, 90)); // local y now points along world -x
    auto* r = Spinner(g);
    r->RotationSpeedY = 0;
    r->RotationSpeedX = 90;
    Time::timeScale = 0.5f;
    Step(1, 0.25f); // 0.125 scaled seconds: 11.25 degrees about local x
    // The turn is multiplied on the right, which applies it in the object's own axes; in the other
    // order it would be about the parent's x.
    const Quat expected = Euler(Vec3(0, 0, 90)) * Euler(Vec3(11.25f, 0, 0));
    EXPECT_NEAR(glm::abs(glm::dot(g->transform().localRotation(), expected)), 1.0f, 1e-6f);
    Time::timeScale = 0;
    const Quat frozen = g->transform().localRotation();
    Step(5, 0.25f);
    EXPECT_EQ(g->transform().localRotation(), frozen);
}

TEST_F(RotateObjectTest, AHiddenRendererHoldsItStill) {
    RotateObject::findRenderer = [](GameObject& g) -> Component* { return g.GetComponent<FakeRenderer>(); };
    // The cast holds because the seam above returns nothing but FakeRenderer components, so the
    // two must be replaced together.
    RotateObject::isVisible = [](const Component& c) { return static_cast<const FakeRenderer&>(c).visible; };
    GameObject* shown = Make("shown");
    auto* renderer = shown->AddComponent<FakeRenderer>();
    Spinner(shown);
    GameObject* bare = Make("bare"); // no renderer: always turns
    Spinner(bare);

    Step(1, 0.25f);
    EXPECT_NEAR(Yaw(shown), 22.5f, 1e-3f);
    EXPECT_NEAR(Yaw(bare), 22.5f, 1e-3f);
    renderer->visible = false;
    Step(1, 0.25f);
    // Hiding pauses the turn where it was instead of resetting it, while the bare object goes on
    // from 22.5 to 45.
    EXPECT_NEAR(Yaw(shown), 22.5f, 1e-3f);
    EXPECT_NEAR(Yaw(bare), 45.0f, 1e-3f);
}

TEST_F(RotateObjectTest, TheRegisteredSeamsHoldAMeshNoCameraSees) {
    Make("Main Camera")->AddComponent<Camera>(); // at the origin, looking along +z
    auto box = [&](const char* name, float z) {
        GameObject* g = Make(name);
        g->transform().SetLocalPosition(Vec3(0, 0, z));
        g->AddComponent<MeshFilter>()->shape = MeshShape::Box;
        g->AddComponent<MeshRenderer>();
        Spinner(g);
        return g;
    };
    GameObject* ahead = box("ahead", 10);
    // Behind the camera, and so outside its view: the mesh exists and is enabled like the other,
    // yet it must not turn.
    GameObject* behind = box("behind", -10);
    Step(1, 0.25f);
    EXPECT_NEAR(Yaw(ahead), 22.5f, 1e-3f);
    EXPECT_NEAR(Yaw(behind), 0.0f, 1e-3f);
}

} // namespace
} // namespace sb::test
