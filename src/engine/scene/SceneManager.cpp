#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace sb {
namespace {
SceneManager* current = nullptr;
}

SceneManager::SceneManager() { current = this; }

void SceneManager::MakeCurrent() { current = this; }
SceneManager::~SceneManager() {
    if (current == this) current = nullptr;
}

SceneManager& SceneManager::Current() {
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
    pendingIndex = index;
}

int SceneManager::AddLoadedListener(LoadedListener listener) {
    listeners.push_back({nextListenerId, std::move(listener)});
    return nextListenerId++;
}

void SceneManager::RemoveLoadedListener(int id) {
    for (auto& l : listeners)
        if (l.id == id) l.fn = nullptr; // a listener may remove itself while notices go out
}

bool SceneManager::ProcessPendingLoad(World& world) {
    if (pendingIndex < 0) return false;
    int index = pendingIndex;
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
    activeIndex = index;
    if (!ok) {
        Log::Error("Scene \"" + scenes[static_cast<size_t>(index)].name + "\" did not load");
        return false;
    }
    for (size_t i = 0; i < listeners.size(); ++i)
        if (listeners[i].fn) {
            auto fn = listeners[i].fn; // the listener may unregister itself
            fn(index);
        }
    std::erase_if(listeners, [](const Listener& l) { return !l.fn; });
    return true;
}

} // namespace sb
