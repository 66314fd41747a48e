/*
 * Checks that a component fits an edge collider to the borders of the main camera's view. All of
 * the work happens inside AddComponent, so no frame is stepped and the camera has to be ready
 * beforehand. Most cases feed a made-up camera through a static seam; the last uses the registered
 * seam and a real one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Camera.h"
#include "game/util/EdgeCollider2D.h"
#include "game/util/ScreenEdgeCollider.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

class ScreenEdgeColliderTest : public EngineFixture {
protected:
    // Tests that stand in for the camera put the registered seam back.
    void TearDown() override {
        // The seam is static, and a replacement holds a pointer to a test's local camera, so it
        // must not stay in place after the test.
        ScreenEdgeCollider::findMainCamera = shipped;
        EngineFixture::TearDown();
    }
    const decltype(ScreenEdgeCollider::findMainCamera) shipped = ScreenEdgeCollider::findMainCamera;
    // A camera seam answering with this camera (or none when null).
    void UseCamera(const ScreenEdgeCollider::MainCamera* camera) {
        // The pointer is captured, not the camera, so the camera must live as long as the seam may
        // be called.
        ScreenEdgeCollider::findMainCamera = [camera](ScreenEdgeCollider::MainCamera& out) {
            if (!camera) return false;
            out = *camera;
            return true;
        };
    }
};

TEST_F(ScreenEdgeColliderTest, WithoutAnOrthographicMainCameraItLogsAndAddsNothing) {
    struct Case {
        bool hasCamera;
        const char* error;
    };
    // Its orthographic flag is left at the default, which the second case relies on being false.
    ScreenEdgeCollider::MainCamera perspective;
    perspective.screenToWorldPoint = [](Vec3 p) { return p; };
    for (const Case& c : {Case{false, "main camera not found"}, Case{true, "not orthographic"}}) {
        SCOPED_TRACE(c.error);
        errors.clear();
        UseCamera(c.hasCamera ? &perspective : nullptr);
        GameObject* g = Make("Edges");
        g->AddComponent<ScreenEdgeCollider>();
        // An assertion that stops the test, since errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("no edge colliders"), std::string::npos);
        EXPECT_EQ(g->GetComponent<EdgeCollider2D>(), nullptr);
    }
}

TEST_F(ScreenEdgeColliderTest, LaysAClosedLoopThroughTheFourScreenCornersAtTheNearPlane) {
    ScreenEdgeCollider::MainCamera camera;
    camera.orthographic = true;
    camera.pixelWidth = 200;
    camera.pixelHeight = 100;
    camera.nearClipPlane = 0.3f;
    std::vector<float> depths;
    // 100 pixels to the world unit, centred on (5, -2).
    camera.screenToWorldPoint = [&depths](Vec3 p) {
        depths.push_back(p.z);
        return Vec3(5 + (p.x - 100) / 100, -2 + (p.y - 50) / 100, p.z);
    };
    UseCamera(&camera);
    GameObject* g = Make("Edges");
    auto* existing = g->AddComponent<EdgeCollider2D>();
    g->AddComponent<ScreenEdgeCollider>();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(g->GetComponent<EdgeCollider2D>(), existing) << "the collider it has is used";
    // Pixel (0, 0) maps to (5 - 1, -2 - 0.5) = (4, -2.5) and pixel (200, 100) to (6, -1.5). The
    // loop runs bottom left, top left, top right, bottom right, and repeats the first point to
    // close.
    const std::vector<Vec2> loop{{4, -2.5f}, {4, -1.5f}, {6, -1.5f}, {6, -2.5f}, {4, -2.5f}};
    EXPECT_EQ(existing->points, loop);
    // Four conversions for five points: the closing point reuses the first corner, and each corner
    // is converted at the near plane's depth.
    EXPECT_EQ(depths, std::vector<float>(4, 0.3f));
}

TEST_F(ScreenEdgeColliderTest, TheRegisteredSeamReadsTheMainCamera) {
    GameObject* c = Make("Main Camera");
    c->transform().SetLocalPosition(Vec3(1, 2, -10));
    auto* camera = c->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 4; // 8 units tall
    GameObject* g = Make("Edges");
    g->AddComponent<ScreenEdgeCollider>();
    EXPECT_TRUE(errors.empty());
    auto* edge = g->GetComponent<EdgeCollider2D>();
    ASSERT_NE(edge, nullptr);
    ASSERT_EQ(edge->points.size(), 5u);
    // The orthographic size is half the view's height, and the width follows from the aspect: at
    // an aspect of 2 the half width would be 8, with corners at (-7, -2) and (9, 6).
    const float halfWidth = 4 * camera->aspect();
    const Vec2 bottomLeft(1 - halfWidth, 2 - 4), topRight(1 + halfWidth, 2 + 4);
    EXPECT_NEAR(glm::distance(edge->points[0], bottomLeft), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(edge->points[2], topRight), 0, 1e-4f);
}

} // namespace
} // namespace sb::test
