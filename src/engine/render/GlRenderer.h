#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/SceneScaleChooser.h"
#include "engine/render/SpriteBatch.h"

namespace sb {

class Camera;
class Material;
class Mesh;
class MeshRenderer;

// Draws the world through OpenGL ES 3.0 (or desktop GL 3.3 core, the same
// shaders with another header): every enabled camera in depth order, opaque
// meshes front to back (background ones after the rest), transparent ones back
// to front, particles, then the
// canvases and the immediate-mode labels on top. Needs the context current on
// the calling thread for its whole life.
class GlRenderer : public RenderSystem {
public:
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False (with the reason) when the shaders do not build.
    bool Init(bool gles, std::string& error);

    // After the context was lost and given back: lets go of the GL objects and
    // makes them anew, meshes again as they are drawn. With objectsGone (a
    // restored WebGL context) the old names are only forgotten, since deleting
    // another context's objects is an error there. False (with the reason)
    // when the shaders do not build.
    bool Rebuild(std::string& error, bool objectsGone = false);

    void Draw(World& world) override;
    void DrawImmediate() override;
    // With the automatic scale on, the chooser's scale for the next level takes over here.
    void SceneLoaded() override;

    // The 3D scene's render scale: its colour and depth buffers are this fraction of the
    // window's size on each side (clamped to 0.25..1), stretched to the window before the
    // interface is drawn over it at full size. 1 draws straight into the window.
    void SetSceneScale(float scale);
    float SceneScale() const { return sceneScale; }
    // On: frames are timed as they are drawn and the scale is chosen anew at every scene
    // load (between levels) by `chooser`. Off by default: runs with a fixed frame time
    // (screenshots) must draw the same picture on every machine.
    void ChooseSceneScale(bool on) { chooseScale = on; }
    SceneScaleChooser chooser;

    // The frame drawn so far (call before the buffers are swapped): width ×
    // height RGBA pixels, top row first, alpha forced to opaque.
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) const;

    // Waits until the GPU has finished the frame (benchmarks time the whole frame).
    void Finish() const;

    // Draw calls of the last frame (meshes, batches); benchmarks report it.
    int LastDrawCalls() const { return drawCalls; }

    // Milliseconds the last frame spent in each pass, while MeasurePasses is on.
    struct PassTimes {
        double clear = 0, opaque = 0, transparent = 0, particles = 0, upscale = 0, interface = 0;
    };
    // On: every pass is finished (glFinish) and timed before the next starts. The
    // waits cost a little and stall the driver's queue: for benchmarks, never play.
    void MeasurePasses(bool on) { measurePasses = on; }
    const PassTimes& LastPassTimes() const { return passTimes; }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    struct DrawItem {
        MeshRenderer* renderer;
        const Mesh* mesh;
        const Material* material;
        Mat4 model;
        float depth;
        bool transparent;
        bool background; // Material::background, opaque only
    };
    struct MeshProgram {
        unsigned id = 0;
        int model, view, projection, normalMatrix, gradient, color, topColor, opacity, lit, lightDir, lightColor, ambient, fog, fogColor;
    };
    struct SpriteProgram {
        unsigned id = 0;
        int matrix, texture;
    };

    void Release();
    // The offscreen colour and depth buffers at the scene's scaled size; false (and
    // drawing at full size) when the driver refuses them.
    bool SceneTarget(int width, int height);
    void ReleaseSceneTarget();
    const GpuMesh& Upload(const Mesh& mesh);
    void DrawCamera(const Camera& camera);
    void DrawMesh(const DrawItem& item);
    void DrawParticles(const Camera& camera);
    void FlushSprites(const Mat4& matrix);
    // While measuring: finishes the pass drawn since the last call and adds its time to `slot`.
    void EndPass(double PassTimes::*slot);

    // Mesh programs by what they do beyond the plain colour: soft edges (Material::softEdge), fog.
    static constexpr int kSoftEdgeProgram = 1, kFoggedProgram = 2, kMeshPrograms = 4;
    MeshProgram meshPrograms[kMeshPrograms];
    SpriteProgram spritePrograms[2]; // flat, textured (SpriteRun::textured)
    unsigned spriteVao = 0, spriteVbo = 0;
    size_t spriteVboBytes = 0;
    unsigned atlas = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::vector<DrawItem> items;
    std::vector<const Camera*> cameras;
    SpriteBatch sprites;
    int drawCalls = 0;
    // State the last mesh draw of this camera left set, so the next sets only what differs.
    const Material* boundMaterial = nullptr;
    bool materialBound = false;
    unsigned boundFrontFace = 0;
    int boundProgram = 0;
    bool ready = false;
    bool gles = false; // as Init was told, for Rebuild
    bool measurePasses = false;
    float sceneScale = 1;
    bool chooseScale = false;
    std::chrono::steady_clock::time_point lastDraw{};
    unsigned windowFramebuffer = 0; // what was bound at Init: the window's (not always 0)
    unsigned sceneFramebuffer = 0, sceneColor = 0, sceneDepth = 0;
    int sceneWidth = 0, sceneHeight = 0;
    bool sceneTargetFailed = false; // said once; the scene then draws at full size
    PassTimes passTimes;
    std::chrono::steady_clock::time_point passStart;
};

} // namespace sb
