/*
 * Ties an object's mesh to its material and answers where it is and whether a camera sees it.
 * Calling material() gives the renderer a private copy, taken from its prepared ones first, then
 * from a process-wide store, and only then newly made. The destructor feeds that store while
 * recycling is enabled. Mesh lookups go through a cached MeshFilter, and bounds and visibility
 * build on them.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/EnabledList.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRecycler.h"
#include "engine/scene/Transform.h"

namespace sb {
namespace {
EnabledList<MeshRenderer>& Registry() {
    static EnabledList<MeshRenderer> all(2048);
    return all;
}
} // namespace

SB_REGISTER(MeshRenderer, Component)
void MeshRenderer::Bind(ClassBinder<MeshRenderer>& b) { b.Field<&MeshRenderer::sharedMaterial>("sharedMaterial"); }

void MeshRenderer::OnEnable() { Registry().Add(this); }
void MeshRenderer::OnDisable() { Registry().Remove(this); }
const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry().Items(); }

namespace {
// Copies of the renderers that went, without an identity, with the room of their lists
// and names: a scene's reload copies its materials into them.
constexpr size_t kMostKeptCopies = 256;
std::vector<std::unique_ptr<Material>>& KeptCopies() {
    // Never freed: renderers may go as late as the process's own end.
    static auto* kept = [] {
        auto* list = new std::vector<std::unique_ptr<Material>>();
        // Room for the full cap that the destructor enforces, so handing a copy back never has to
        // grow this list.
        list->reserve(kMostKeptCopies);
        return list;
    }();
    return *kept;
}

// A copy from the store still holds the values of its former use, so the caller must run FillCopy
// on it.
std::unique_ptr<Material> TakeKeptCopy() {
    auto& kept = KeptCopies();
    if (kept.empty()) return ObjectRecycler::MakeWithoutIdentity<Material>();
    auto copy = std::move(kept.back());
    kept.pop_back();
    return copy;
}

// `into` gets every field of `from` (the defaults without one) and the copy's name.
void FillCopy(const Material* from, Material& into) {
    if (from) {
        from->CopyTo(into);
        // CopyTo has just set the source's name, so "Steel" becomes "Steel (Instance)".
        into.name.append(" (Instance)");
    } else {
        static const Material* defaults = ObjectRecycler::MakeWithoutIdentity<Material>().release();
        defaults->CopyTo(into);
        into.name = "Default (Instance)";
    }
}
} // namespace

MeshRenderer::~MeshRenderer() {
    auto& kept = KeptCopies();
    // Copies that were prepared but never handed out are kept as well as the used ones.
    for (auto* list : {&instances, &prepared})
        for (auto& copy : *list) {
            if (!ObjectRecycler::Enabled() || kept.size() >= kMostKeptCopies) continue; // freed with the list
            ObjectRecycler::Retire(*copy);
            kept.push_back(std::move(copy));
        }
}

void MeshRenderer::PrepareCopy(const Material* like) {
    std::unique_ptr<Material> copy = ObjectRecycler::Enabled() ? TakeKeptCopy() : ObjectRecycler::MakeWithoutIdentity<Material>();
    FillCopy(like, *copy);
    prepared.push_back(std::move(copy));
    // Makes room for every prepared copy now, so that material() can move them over without
    // allocating: one instance and two prepared reserve three places.
    instances.reserve(instances.size() + prepared.size());
}

Material* MeshRenderer::material() {
    Material* current = sharedMaterial.Get();
    // Looks through all the copies, not just the newest: setting another material and later going
    // back to an old copy finds that copy again. An empty reference matches none and leads to a
    // copy of the defaults.
    for (const auto& own : instances)
        if (own.get() == current) return current;
    std::unique_ptr<Material> copy;
    if (!prepared.empty()) {
        copy = std::move(prepared.back());
        prepared.pop_back();
    } else {
        copy = ObjectRecycler::Enabled() ? TakeKeptCopy() : ObjectRecycler::MakeWithoutIdentity<Material>();
    }
    ObjectRecycler::Revive(*copy); // its identity now, as one made here takes
    // Filled even when it was prepared, because the material in use may have changed since, or
    // differ from `like`.
    FillCopy(current, *copy);
    sharedMaterial = Ref<Material>(copy.get());
    instances.push_back(std::move(copy));
    return instances.back().get();
}

const Mesh* MeshRenderer::mesh() const {
    // A lookup that found no filter is cached too. Only the filter is remembered, not its mesh, so
    // a changed shape or custom mesh shows at once.
    if (filterTreeVersion != GameObject::TreeVersion()) {
        filter = GetComponent<MeshFilter>();
        filterTreeVersion = GameObject::TreeVersion();
    }
    return filter ? filter->mesh() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = mesh();
    const Mat4 toWorld = transform().localToWorldMatrix();
    Bounds out;
    if (!m) {
        out.center = Vec3(toWorld[3]);
        return out;
    }
    // The box of the eight transformed corners of the mesh's own box.
    const Vec3 mn = m->bounds().Min(), mx = m->bounds().Max();
    // The first corner replaces these zeros; otherwise the world origin would be drawn into the
    // box.
    Vec3 lo(0.0f), hi(0.0f);
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose min or max per axis: i = 5 is binary 101, so max x, min
        // y, max z. All eight are needed, as rotation can make any of them the extreme.
        const Vec3 p = Vec3(toWorld * Vec4(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z, 1.0f));
        lo = i == 0 ? p : glm::min(lo, p);
        hi = i == 0 ? p : glm::max(hi, p);
    }
    out.SetMinMax(lo, hi);
    return out;
}

bool MeshRenderer::isVisible() const {
    if (!isActiveAndEnabled() || !mesh()) return false;
    const Bounds b = bounds();
    for (const Camera* c : Camera::allCameras())
        if (c->CanSee(b)) return true;
    return false;
}

} // namespace sb
