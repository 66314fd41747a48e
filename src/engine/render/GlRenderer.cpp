/*
 * Builds the GL programs, buffers and textures, then uses them to turn the scene into a frame.
 * Init must succeed before anything is drawn. Draw sorts the cameras, and for each one gathers the
 * visible meshes into a sorted list, draws them and then the particles; canvases follow at window
 * size, and DrawImmediate adds its labels on top. Particles, canvases and labels share one sprite
 * batch, so each user clears it, fills it and flushes it before the next. GL state is remembered
 * between meshes to skip repeated calls, and is therefore reset for each camera.
 */
#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/EnabledList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MipChain.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiGeometry.h"

namespace sb {
namespace {

// Attribute locations 0 and 1 must match those set in Upload. View depth grows away from the
// camera here, so with fog from 10 to 50 a vertex at depth 20 gets (50 - 20) / 40 = 0.75: three
// quarters of its own colour stays. With start and end both 50, depth 49 gives 1e6 and depth 51
// gives -1e6, which the fragment shader clamps to no fog and full fog.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform vec2 uGradient; // mesh bottom y, 1 / mesh height
uniform vec4 uColor;
uniform vec4 uTopColor;
uniform float uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform highp vec4 uFog; // start, end
out vec3 vColor;
#ifdef SOFT_EDGE
out float vRadius;
#endif
#ifdef FOG
out highp float vFog;
#endif
// Colour, light and fog per vertex, so a fragment pays for two varyings and
// one blend (the fill of a big surface is most of a frame on a software
// renderer). The big surfaces (ground, track) are flat, where per-vertex light
// is exact; so is the colour, light times gradient, wherever one of the two is
// even over a triangle (unlit, no gradient, or flat faces). The fog term is
// linear in view depth, so interpolating it unclamped and clamping per fragment
// is exact too.
// Lit colour = base · mix(1, ambient + light · max(n·−l, 0), lit), base the
// gradient from the colour at the mesh's bottom to the top colour at its top.
// Linear fog as RenderSettings::FogFactor: f = clamp((end − d) / (end − start)), d
// the view depth; with start = end a step at the end (a very steep ramp here).
void main() {
    vec4 view = uView * (uModel * vec4(aPosition, 1.0));
    float diffuse = max(dot(normalize(uNormalMatrix * aNormal), -uLightDir), 0.0);
    vec3 light = mix(vec3(1.0), uAmbient + uLightColor * diffuse, uLit);
    float blend = clamp((aPosition.y - uGradient.x) * uGradient.y, 0.0, 1.0);
    vColor = mix(uColor.rgb, uTopColor.rgb, blend) * light;
#ifdef SOFT_EDGE
    vRadius = length(aPosition.xz);
#endif
#ifdef FOG
    highp float span = uFog.y - uFog.x;
    vFog = span > 0.0 ? (uFog.y - view.z) / span : (uFog.y - view.z) * 1e6;
#endif
    gl_Position = uProjection * view;
}
)";

// The inputs under SOFT_EDGE and FOG exist only if the vertex shader was built with the same
// defines, which Link ensures by giving both stages one string. With a soft edge, a fragment at
// radius 0.25 keeps 1 - 2 * 0.25 = half of the opacity. Fog changes the colour only, so a
// transparent surface keeps its alpha in the fog.
const char* kMeshFragment = R"(
in vec3 vColor;
#ifdef SOFT_EDGE
in float vRadius;
#endif
#ifdef FOG
in highp float vFog;
uniform vec3 uFogColor;
#endif
uniform float uOpacity;
out vec4 fragColor;
void main() {
#ifdef SOFT_EDGE
    // A soft edge fades from the centre (full) to radius 0.5 (none). A program of
    // its own: every fragment of the plain one would pay for it otherwise.
    float alpha = uOpacity * clamp(1.0 - 2.0 * vRadius, 0.0, 1.0);
#else
    float alpha = uOpacity;
#endif
#ifdef FOG
    fragColor = vec4(mix(uFogColor, vColor, clamp(vFog, 0.0, 1.0)), alpha);
#else
    fragColor = vec4(vColor, alpha);
#endif
}
)";

// Serves screen and world quads alike: the interface passes an orthographic matrix in screen
// units, the particles pass projection times view. Locations 0 to 2 must match the attribute setup
// in Init.
const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#ifdef FLAT
    fragColor = vColor;
#else
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
#endif
}
)";

// Returns 0 on failure, with the driver's log in error and the shader object already deleted. The
// source goes in as two strings because GLSL wants #version ahead of everything else, and one body
// serves both GL flavours.
GLuint Compile(GLenum type, const char* header, const char* body, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* parts[2] = {header, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader did not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds one program from two bodies, or returns 0 with the reason in error. The defines follow
// the #version line and go to both stages, so the outputs of one match the inputs of the other.
GLuint Link(bool gles, const char* vs, const char* fs, std::string& error, const char* defines = "") {
    // Positions need full precision (medium precision loses far geometry to the
    // clip test); colours do not.
    const std::string vh = std::string(gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n") + defines;
    const std::string fh = std::string(gles ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n") + defines;
    GLuint v = Compile(GL_VERTEX_SHADER, vh.c_str(), vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fh.c_str(), fs, error);
    if (!f) {
        // The vertex shader did compile, so it has to be freed here; no program owns it yet.
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Shaders attached to a program are only marked for deletion, and go when the program does.
    // Deleting them now means neither the failure path nor Release has to keep track of them.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shaders did not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void SetColor(GLint location, const Rgba& c) { glUniform4f(location, c.r, c.g, c.b, c.a); }
// Like every glUniform call, it writes to the program in use. A location of -1 is ignored by GL,
// so setting the fog colour on a program built without FOG does nothing.
void SetRgb(GLint location, const Rgba& c) { glUniform3f(location, c.r, c.g, c.b); }

} // namespace

// Room for common scene sizes up front, so that filling the lists each frame does not allocate;
// beyond these counts the vectors simply grow.
GlRenderer::GlRenderer() {
    items.reserve(4096);
    cameras.reserve(16);
}

GlRenderer::~GlRenderer() { Release(); }

// Acts only after a complete Init, and needs the context that owns the objects to be current. The
// names and the ready flag stay as they were, so anyone who goes on using the renderer must reset
// them, as Rebuild does.
void GlRenderer::Release() {
    if (!ready) return;
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    glDeleteVertexArrays(1, &spriteVao);
    glDeleteBuffers(1, &spriteVbo);
    glDeleteTextures(1, &atlas);
    for (const MeshProgram& m : meshPrograms) glDeleteProgram(m.id);
    for (const SpriteProgram& p : spritePrograms) glDeleteProgram(p.id);
    ReleaseSceneTarget();
}

// Zeroing the names makes a second call harmless, and the zero framebuffer tells SceneTarget that
// it must create a new one.
void GlRenderer::ReleaseSceneTarget() {
    if (sceneFramebuffer) glDeleteFramebuffers(1, &sceneFramebuffer);
    if (sceneColor) glDeleteRenderbuffers(1, &sceneColor);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    sceneFramebuffer = sceneColor = sceneDepth = 0;
    sceneWidth = sceneHeight = 0;
}

// Keeps the buffers while the size stays the same and replaces them when it changes. A successful
// creation ends with the window's framebuffer bound, so the caller binds the scene's own.
bool GlRenderer::SceneTarget(int width, int height) {
    // One refusal holds for every later size too, until Rebuild clears the flag; otherwise each
    // frame would try again and log again.
    if (sceneTargetFailed) return false;
    if (sceneFramebuffer && width == sceneWidth && height == sceneHeight) return true;
    ReleaseSceneTarget();
    glGenFramebuffers(1, &sceneFramebuffer);
    glGenRenderbuffers(1, &sceneColor);
    glGenRenderbuffers(1, &sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The window is bound again before the status is looked at, so both outcomes leave the same
    // binding, and the failure path does not delete a framebuffer that is in use.
    glBindFramebuffer(GL_FRAMEBUFFER, windowFramebuffer);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Render scale: the driver refused a " + std::to_string(width) + " x " + std::to_string(height) +
                   " scene buffer (status " + std::to_string(status) + "); the scene draws at full size");
        ReleaseSceneTarget();
        sceneTargetFailed = true;
        return false;
    }
    sceneWidth = width;
    sceneHeight = height;
    return true;
}

void GlRenderer::SetSceneScale(float scale) { sceneScale = std::clamp(scale, 0.25f, 1.0f); }

void GlRenderer::SceneLoaded() {
    if (!chooseScale) return;
    const float before = sceneScale;
    SetSceneScale(chooser.Choose());
    if (sceneScale != before) {
        char line[160];
        std::snprintf(line, sizeof line, "Render scale %.2f -> %.2f (median frame %.1f ms over %zu frames)", before, sceneScale,
                      chooser.LastMedian() * 1000.0f, chooser.LastFrames());
        Log::Info(line);
    }
}

// Stops at the first program that fails. The ready flag is set at the very end, so after a failure
// the draw calls return without touching GL.
bool GlRenderer::Init(bool useGles, std::string& error) {
    gles = useGles;
    GLint bound = 0;
    // Must run while the window's own framebuffer is bound, since whatever is found here becomes
    // the target for the interface and for the stretched scene. Draw leaves that binding in place,
    // so Rebuild finds it as well.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    windowFramebuffer = static_cast<unsigned>(bound);
    // The index is a set of bits: 0 is plain, 1 soft edge, 2 fog, 3 both. DrawMesh puts the same
    // bits together to pick a program.
    for (int i = 0; i < kMeshPrograms; ++i) {
        const std::string defines = std::string(i & kSoftEdgeProgram ? "#define SOFT_EDGE 1\n" : "") + (i & kFoggedProgram ? "#define FOG 1\n" : "");
        meshPrograms[i].id = Link(gles, kMeshVertex, kMeshFragment, error, defines.c_str());
        if (!meshPrograms[i].id) return false;
    }
    for (int textured = 0; textured < 2; ++textured) {
        // Index 0 is flat and index 1 textured; FlushSprites relies on this order.
        spritePrograms[textured].id = Link(gles, kSpriteVertex, kSpriteFragment, error, textured ? "" : "#define FLAT 1\n");
        if (!spritePrograms[textured].id) return false;
    }

    // Uniforms that a variant does not use come back as -1, which later glUniform calls ignore, so
    // all four programs can be set up by the same code.
    for (MeshProgram& m : meshPrograms) {
        auto at = [&](const char* name) { return glGetUniformLocation(m.id, name); };
        m.model = at("uModel");
        m.view = at("uView");
        m.projection = at("uProjection");
        m.normalMatrix = at("uNormalMatrix");
        m.gradient = at("uGradient");
        m.color = at("uColor");
        m.topColor = at("uTopColor");
        m.opacity = at("uOpacity");
        m.lit = at("uLit");
        m.lightDir = at("uLightDir");
        m.lightColor = at("uLightColor");
        m.ambient = at("uAmbient");
        m.fog = at("uFog");
        m.fogColor = at("uFogColor");
    }
    for (SpriteProgram& p : spritePrograms) {
        p.matrix = glGetUniformLocation(p.id, "uMatrix");
        p.texture = glGetUniformLocation(p.id, "uTexture");
    }

    glGenVertexArrays(1, &spriteVao);
    glGenBuffers(1, &spriteVbo);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    // Four bytes per colour, normalized on the way in: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glBindVertexArray(0);

    // One texture for text and flat shapes: the font atlas with its white block,
    // or a single white texel when there is no font.
    glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    // Texels are one byte wide and rows are packed tight. With the default alignment of 4, a row
    // of 5 texels would be read as 8 bytes and the image would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (const Font* font = Font::Default()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->AtlasWidth(), font->AtlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE, font->Atlas().data());
        // The levels made here: glGenerateMipmap on the software renderer took most of the first frame.
        const std::vector<MipLevel> mips = MipChain(font->Atlas().data(), font->AtlasWidth(), font->AtlasHeight());
        // Level 0 is the atlas itself, so the first entry of the chain goes in as level 1.
        for (size_t i = 0; i < mips.size(); ++i)
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), GL_R8, mips[i].width, mips[i].height, 0, GL_RED, GL_UNSIGNED_BYTE,
                         mips[i].texels.data());
        // Three entries in the chain make levels 0 to 3, so the highest level is 3. Without this
        // limit GL expects levels down to 1 x 1, and a chain that ended sooner would leave the
        // texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(mips.size()));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        sprites.whiteUv = font->WhiteUv();
    } else {
        // Sampled at its middle this texel gives 1, so flat shapes keep their vertex alpha.
        const uint8_t white = 255;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        sprites.whiteUv = Vec2(0.5f);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ready = true;
    return true;
}

// Every cached name and size has to be forgotten, since Init makes new objects. The scale, the
// timing switches and the chooser are settings rather than GL objects, and survive.
bool GlRenderer::Rebuild(std::string& error, bool objectsGone) {
    if (!objectsGone) Release();
    meshes.clear();
    for (MeshProgram& m : meshPrograms) m = MeshProgram{};
    for (SpriteProgram& p : spritePrograms) p = SpriteProgram{};
    spriteVao = spriteVbo = atlas = 0;
    // The new buffer starts without storage; a size left over from the old one would make
    // FlushSprites skip the allocation.
    spriteVboBytes = 0;
    sceneFramebuffer = sceneColor = sceneDepth = 0;
    sceneWidth = sceneHeight = 0;
    sceneTargetFailed = false;
    // The remembered state described the old objects, so the next mesh has to set everything
    // again.
    boundMaterial = nullptr;
    materialBound = false;
    boundFrontFace = 0;
    ready = false;
    return Init(gles, error);
}

// Creates the buffers on a mesh's first draw and finds them by id afterwards, so geometry changed
// under the same id is not sent again. The returned reference stays valid as more meshes are
// added, because unordered_map does not move its elements.
const GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
    auto it = meshes.find(mesh.Id());
    if (it != meshes.end()) return it->second;
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    // The vertex array records the index buffer binding, so this must happen while it is bound,
    // and it is unbound below before anything else can alter that record.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.indexCount = static_cast<int>(mesh.indices.size());
    return meshes.emplace(mesh.Id(), g).first->second;
}

// The pointer to member names which time to add to. Times are summed, so two cameras that each
// clear for 1 ms show as 2 ms. The start then moves to now, which makes each pass begin where the
// previous one ended.
void GlRenderer::EndPass(double PassTimes::*slot) {
    if (!measurePasses) return;
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    passTimes.*slot += std::chrono::duration<double, std::milli>(now - passStart).count();
    passStart = now;
}

void GlRenderer::Draw(World&) {
    drawCalls = 0;
    if (!ready) return;
    if (measurePasses) {
        glFinish(); // what came before the frame is not its first pass's
        passTimes = PassTimes{};
        passStart = std::chrono::steady_clock::now();
    }
    if (chooseScale) {
        const auto now = std::chrono::steady_clock::now();
        // The very first frame has no predecessor, so its time since the clock's epoch must not
        // reach the chooser.
        if (lastDraw.time_since_epoch().count() != 0) chooser.AddFrame(std::chrono::duration<float>(now - lastDraw).count());
        lastDraw = now;
    }
    const int width = Screen::width(), height = Screen::height();
    // Rounded per side and kept at 1 or more: 1080 x 1920 at 0.5 becomes 540 x 960, while a side
    // of 1 at 0.25 would round to 0, a size no buffer can use.
    const int sw = std::max(1, static_cast<int>(std::lround(width * sceneScale)));
    const int sh = std::max(1, static_cast<int>(std::lround(height * sceneScale)));
    // When the target is refused this is false, and the same code below draws straight into the
    // window at full size.
    const bool scaled = (sw < width || sh < height) && SceneTarget(sw, sh);
    if (scaled) glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    glViewport(0, 0, scaled ? sw : width, scaled ? sh : height);
    // glClear obeys the depth mask and the scissor test, so both must be open before any camera
    // clears.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);

    // Sorting a copy leaves the cameras' own list in order. The sort is stable, so cameras of
    // equal depth keep their order from that list.
    cameras.assign(Camera::allCameras().begin(), Camera::allCameras().end());
    InsertionSortBy(cameras, [](const Camera* c) { return c->depth; });
    // With no camera nothing else would clear, and the canvases would be drawn over leftover
    // pixels.
    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    EndPass(&PassTimes::clear);
    for (const Camera* c : cameras) DrawCamera(*c);
    if (scaled) {
        // The whole window is covered, so it needs no clear of its own; the interface
        // needs no depth.
        // (A GPU blits for next to nothing; the software renderer pays about a full-screen
        // pass, 10 ms at 1080 x 1920 on one thread, which the chooser finds out and undoes.)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, windowFramebuffer);
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // Sets the read binding too, so that ReadPixels sees the window and not the smaller scene
        // buffer.
        glBindFramebuffer(GL_FRAMEBUFFER, windowFramebuffer);
        glViewport(0, 0, width, height);
        EndPass(&PassTimes::upscale);
    }

    // Canvases over the scene, lowest sorting order first.
    sprites.Clear();
    const Vec2 screen = Screen::size();
    for (Canvas* c : Canvas::Sorted()) {
        // Positions are worked out for the current screen size before the canvas adds its quads,
        // so a resize takes effect in the same frame.
        c->Layout(screen);
        UiGeometry::AppendCanvas(*c, sprites, Font::Default());
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // The origin is the bottom left corner with y pointing up, one unit per unit of
    // Screen::size().
    FlushSprites(glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1.0f, 1.0f));
    EndPass(&PassTimes::interface);
}

// Comes after Draw and relies on the framebuffer and viewport that it left. The draw call count
// and interface time carry on from Draw rather than starting over.
void GlRenderer::DrawImmediate() {
    if (!ready) return;
    if (measurePasses) passStart = std::chrono::steady_clock::now(); // the game's own interface pass ran in between
    sprites.Clear();
    const Vec2 screen = Screen::size();
    UiGeometry::AppendImmediateLabels(sprites, Font::Default(), screen);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    FlushSprites(glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1.0f, 1.0f));
    EndPass(&PassTimes::interface);
}

void GlRenderer::DrawCamera(const Camera& camera) {
    // A solid colour clears colour and depth; any other setting but Nothing clears depth alone, so
    // a later camera draws over the earlier picture without being hidden by it.
    if (camera.clearFlags != CameraClearFlags::Nothing) {
        const Rgba& bg = camera.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(camera.clearFlags == CameraClearFlags::SolidColor ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
    }
    EndPass(&PassTimes::clear);
    const Mat4 view = camera.worldToCameraMatrix();
    const Mat4 projection = camera.projectionMatrix();

    items.clear();
    for (MeshRenderer* r : MeshRenderer::All()) {
        const Mesh* mesh = r->mesh();
        // Nothing to draw, and leaving it out here also means Upload never meets an empty index
        // list.
        if (!mesh || mesh->indices.empty()) continue;
        const Bounds b = r->bounds();
        if (!camera.CanSee(b)) continue;
        const Material* mat = r->sharedMaterial.Get();
        const bool transparent = mat && mat->DrawsTransparent();
        // Depth is the view-space z of the bounds' centre and grows with distance. A renderer
        // without a material counts as opaque, and a transparent one loses its background mark, so
        // the sort sees three separate groups.
        items.push_back({r, mesh, mat, r->transform().localToWorldMatrix(), (view * Vec4(b.center, 1.0f)).z, transparent,
                         mat && mat->background && !transparent});
    }
    // Opaque front to back (early depth rejection), background surfaces last of them (a
    // box's centre says little of how much of a ground quad is hidden), then transparent
    // back to front.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        // Opaque at 8 and 3, background at 5, transparent at 4 and 9 come out as 3, 8, background
        // 5, then 9, 4. std::sort is not stable, so items of equal depth may come in either order.
        if (a.transparent != b.transparent) return !a.transparent;
        if (a.background != b.background) return !a.background;
        return a.transparent ? a.depth > b.depth : a.depth < b.depth;
    });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // A zero direction cannot be normalized; light from straight above stands in for it.
    const Vec3 light = glm::length(RenderSettings::lightDirection) > 0 ? glm::normalize(RenderSettings::lightDirection) : Vec3(0, -1, 0);
    // Uniform values belong to a program, so each of the four gets the camera's and the light's,
    // whichever the meshes then use.
    for (const MeshProgram& p : meshPrograms) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.view, 1, GL_FALSE, glm::value_ptr(view));
        glUniformMatrix4fv(p.projection, 1, GL_FALSE, glm::value_ptr(projection));
        glUniform3f(p.lightDir, light.x, light.y, light.z);
        SetRgb(p.lightColor, RenderSettings::lightColor);
        SetRgb(p.ambient, RenderSettings::ambientLight);
        SetRgb(p.fogColor, RenderSettings::fogColor);
    }
    glUseProgram(meshPrograms[0].id);
    boundProgram = 0;

    // Consecutive items of one material share its uniforms.
    materialBound = false;
    // Zero is neither winding, so the first mesh always sets its own.
    boundFrontFace = 0;
    bool blending = false;
    for (const DrawItem& item : items) {
        // The sort put all transparent items last, so this switch happens at most once. The depth
        // test stays on while writing stops: opaque surfaces still hide transparent ones, but
        // these do not cut holes in each other.
        if (item.transparent && !blending) {
            EndPass(&PassTimes::opaque);
            blending = true;
            glEnable(GL_BLEND);
            // Alpha has factors of its own so that an opaque target stays opaque: 0.5 over 1 gives
            // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        DrawMesh(item);
    }
    EndPass(blending ? &PassTimes::transparent : &PassTimes::opaque);
    DrawParticles(camera);
    EndPass(&PassTimes::particles);
    // The next camera's depth clear needs the mask open again.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::DrawMesh(const DrawItem& item) {
    // Stands in for a missing material, so the code below has no null case; made once, on first
    // use.
    static const Material plain;
    const Material& m = item.material ? *item.material : plain;
    const int program = (m.softEdge ? kSoftEdgeProgram : 0) | (RenderSettings::fog && m.fogged ? kFoggedProgram : 0);
    if (program != boundProgram) {
        glUseProgram(meshPrograms[program].id);
        boundProgram = program;
        materialBound = false; // the other program holds the uniforms of its own last material
    }
    const MeshProgram& p = meshPrograms[program];
    const GpuMesh& g = Upload(*item.mesh);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(item.model));
    // Keeps normals at right angles to the surface under uneven scale: doubling y halves the
    // normal's y. The shader normalizes the result.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(item.model));
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    const Bounds& lb = item.mesh->bounds();
    // A mesh from y = -0.5 to 0.5 sends (-0.5, 1), so a vertex at 0.25 blends 0.75 of the way to
    // the top colour. A flat mesh sends 0 for the factor and shows the base colour throughout.
    glUniform2f(p.gradient, lb.Min().y, lb.size.y > 1e-6f ? 1.0f / lb.size.y : 0.0f);
    // A null material is a valid value to remember, so the pointer alone cannot tell "nothing set
    // yet"; the flag does.
    if (!materialBound || item.material != boundMaterial) {
        const Rgba base = m.color();
        SetColor(p.color, base);
        SetColor(p.topColor, m.HasProperty("_TopColor") ? m.GetColor("_TopColor") : base);
        glUniform1f(p.opacity, m.DrawsTransparent() ? Clamp01(m.opacity()) : 1.0f);
        glUniform1f(p.lit, m.lit ? 1.0f : 0.0f);
        glUniform4f(p.fog, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, 0.0f, 0.0f);
        boundMaterial = item.material;
        materialBound = true;
    }
    // A mirroring scale turns the winding around.
    const GLenum front = glm::determinant(glm::mat3(item.model)) < 0 ? GL_CCW : GL_CW;
    if (front != boundFrontFace) {
        glFrontFace(front);
        boundFrontFace = front;
    }
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    ++drawCalls;
}

// Gathers the particles of all systems into one batch of world-space quads, drawn with the depth
// test that DrawCamera switched on.
void GlRenderer::DrawParticles(const Camera& camera) {
    sprites.Clear();
    const Vec3 eye = camera.transform().position();
    const Vec3 cameraUp = camera.transform().up();
    for (const ParticleSystem* ps : ParticleSystem::All()) {
        for (const ParticleSystem::Particle& pt : ps->Particles()) {
            const Vec3 pos = ps->WorldPosition(pt);
            const Vec3 vel = ps->WorldVelocity(pt);
            const float speed = glm::length(vel);
            // A quad facing the camera, its long side along the velocity.
            const Vec3 along = speed > 1e-5f ? vel / speed : cameraUp;
            Vec3 side = glm::cross(along, eye - pos);
            const float sideLen = glm::length(side);
            // The particle moves straight towards or away from the eye, so the cross product gives
            // no side direction and dividing by its length would blow up.
            if (sideLen < 1e-6f) continue;
            side *= (pt.size * 0.5f) / sideLen;
            // Half the quad's length: size 0.2, length scale 2, speed 3 and velocity scale 0.1
            // give (0.4 + 0.3) * 0.5 = 0.35 each way from the centre.
            const Vec3 half = along * ((pt.size * ps->lengthScale + speed * ps->velocityScale) * 0.5f);
            // With a lifetime of 2, age 1.8 leaves 0.2 / 0.4 = half of the alpha; up to age 1.6
            // the factor is clamped to 1.
            Rgba c = pt.color;
            // Fade over the last fifth of the life so particles do not pop out.
            c.a *= Clamp01((pt.lifetime - ps->Age(pt)) / (pt.lifetime * 0.2f));
            sprites.SolidQuad(pos - half - side, pos - half + side, pos + half + side, pos + half - side, PackColor(c));
        }
    }
    if (sprites.Empty()) return;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Particles are tested against the scene's depth but do not write to it, so their quads cannot
    // hide one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    FlushSprites(camera.projectionMatrix() * camera.worldToCameraMatrix());
    glEnable(GL_CULL_FACE);
}

// Draws the batch without emptying it. Blending is left on, and the depth and culling state is the
// caller's choice.
void GlRenderer::FlushSprites(const Mat4& matrix) {
    if (sprites.Empty()) return;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const SpriteProgram& p : spritePrograms) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.matrix, 1, GL_FALSE, glm::value_ptr(matrix));
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    // Applies to the program in use, which is the textured one because the loop above ended on it.
    glUniform1i(spritePrograms[1].texture, 0);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    const auto& v = sprites.Vertices();
    const size_t bytes = v.size() * sizeof(SpriteVertex);
    // The buffer only grows, and starts at 1 MiB or more: a 300 KiB batch allocates 1 MiB, a later
    // one of 2 MiB allocates exactly that.
    if (bytes > spriteVboBytes) {
        spriteVboBytes = std::max(bytes, size_t(1) << 20);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), v.data());
    // Flat runs skip the texture fetch, most of a flat fragment's cost on a software renderer.
    const auto& runs = sprites.Runs();
    int bound = 1; // the textured program, last made current above
    for (size_t i = 0; i < runs.size(); ++i) {
        // A run ends where the next begins, the last at the end of the vertices: starts 0, 6 and
        // 18 with 24 vertices draw 6, 12 and 6.
        const size_t end = i + 1 < runs.size() ? runs[i + 1].first : v.size();
        const int program = runs[i].textured ? 1 : 0;
        if (program != bound) {
            glUseProgram(spritePrograms[program].id);
            bound = program;
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(runs[i].first), static_cast<GLsizei>(end - runs[i].first));
        ++drawCalls;
    }
    glBindVertexArray(0);
}

void GlRenderer::Finish() const {
    if (ready) glFinish();
}

bool GlRenderer::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) const {
    if (!ready) return false;
    width = Screen::width();
    height = Screen::height();
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * height);
    // Drops errors left by earlier calls, so the check after the read speaks for the read alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL rows run bottom first; images run top first.
    std::vector<uint8_t> swap(row);
    // Swaps rows from both ends towards the middle: of 5 rows, 0 with 4 and 1 with 3, while row 2
    // is already in place.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + row * y;
        uint8_t* b = rgba.data() + row * (height - 1 - y);
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // Blending can leave other values in the alpha channel, which would make parts of a saved
    // image see-through.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

} // namespace sb
