/*
 * Keeps a numbered list of scene builders and turns a request for one into an unload, a build and
 * a round of notices. LoadScene only notes an index; ProcessPendingLoad takes it later and
 * LoadSceneNow does the work on the World. Listeners are called where they are stored, so changes
 * to their lists during the notices are held back until it is harmless to move them.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace sb {
namespace {
SceneManager* current = nullptr;
}

SceneManager::SceneManager() {
    current = this;
    listeners.reserve(8);
    added.reserve(4);
}

void SceneManager::MakeCurrent() { current = this; }
SceneManager::~SceneManager() {
    if (current == this) current = nullptr;
}

SceneManager& SceneManager::Current() {
    // The constructor sets current only on the first call; the assignment covers later ones, after
    // another manager has come and gone.
    if (!current) {
        static SceneManager fallback;
        current = &fallback;
    }
    return *current;
}

int SceneManager::AddScene(std::string name, Builder build) {
    scenes.push_back({std::move(name), std::move(build)});
    return static_cast<int>(scenes.size()) - 1;
}

void SceneManager::LoadScene(int index) {
    if (index < 0 || index >= SceneCount()) {
        Log::Error("Scene index " + std::to_string(index) + " is not in the scene list");
        return;
    }
    // A later request replaces an earlier one: 3 and then 5 before the frame ends loads 5 alone.
    pendingIndex = index;
}

int SceneManager::AddLoadedListener(LoadedListener listener) {
    (notifying ? added : listeners).push_back({nextListenerId, std::move(listener)});
    return nextListenerId++;
}

void SceneManager::RemoveLoadedListener(int id) {
    auto match = [id](const Listener& l) { return l.id == id; };
    if (!notifying) {
        std::erase_if(listeners, match);
        return;
    }
    // A listener may remove itself while notices go out.
    for (auto* list : {&listeners, &added})
        for (Listener& l : *list)
            if (match(l)) l.removed = true;
}

bool SceneManager::ProcessPendingLoad(World& world) {
    if (pendingIndex < 0) return false;
    int index = pendingIndex;
    // Cleared before the load, so a LoadScene made from inside it stays pending for the next call.
    pendingIndex = -1;
    return LoadSceneNow(world, index);
}

bool SceneManager::LoadSceneNow(World& world, int index) {
    if (index < 0 || index >= SceneCount()) {
        Log::Error("Scene index " + std::to_string(index) + " is not in the scene list");
        return false;
    }
    ++loadCount;
    world.UnloadScene();
    world.BeginBuild(++nextHandle);
    bool ok = scenes[static_cast<size_t>(index)].build(world);
    world.EndBuild();
    // Set for a failed build too, as the old scene is already gone.
    activeIndex = index;
    if (!ok) {
        Log::Error("Scene \"" + scenes[static_cast<size_t>(index)].name + "\" did not load");
        return false;
    }
    // A listener that loads a scene itself hears that load's notices inside these; the
    // outermost notices settle the lists, once no listener runs.
    const bool outermost = !notifying;
    notifying = true;
    for (size_t i = 0;; ++i) {
        // With two listeners of which the first adds a third, i reaches 2, the third is moved over
        // and the loop goes on to call it.
        if (i == listeners.size()) {
            if (!outermost || added.empty()) break;
            for (Listener& l : added) listeners.push_back(std::move(l)); // heard in this round too
            added.clear();
        }
        Listener& l = listeners[i];
        if (!l.removed && l.fn) l.fn(index);
    }
    if (outermost) {
        notifying = false;
        std::erase_if(listeners, [](const Listener& l) { return l.removed; });
    }
    return true;
}

} // namespace sb
