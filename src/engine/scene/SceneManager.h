#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sb {

class World;

// The scene list, loading by index and the scene-loaded notice.
class SceneManager {
public:
    // Builds a scene's objects into the world; false when it could not (it has logged why).
    using Builder = std::function<bool(World&)>;
    using LoadedListener = std::function<void(int sceneIndex)>;

    static SceneManager& Current();
    // This scene list the process's current one again.
    void MakeCurrent();

    int AddScene(std::string name, Builder build);
    int SceneCount() const { return static_cast<int>(scenes.size()); }
    const std::string& SceneName(int index) const { return scenes.at(static_cast<size_t>(index)).name; }
    int ActiveSceneIndex() const { return activeIndex; }

    // Asks for a load; it happens at the end of the frame, replacing the current scene.
    void LoadScene(int index);
    bool HasPendingLoad() const { return pendingIndex >= 0; }

    // Listeners hear of each completed load, after every creation hook ran.
    int AddLoadedListener(LoadedListener listener);
    void RemoveLoadedListener(int id);

    // Runs a pending load now: the frame calls this last. Returns true when one ran.
    bool ProcessPendingLoad(World& world);
    // Loads at once (start-up and tests).
    bool LoadSceneNow(World& world, int index);
    // Loads run so far (failed ones too): a benchmark tells the frames that load from the rest by it.
    int64_t LoadCount() const { return loadCount; }

    SceneManager();
    ~SceneManager();

private:
    struct Entry {
        std::string name;
        Builder build;
    };
    struct Listener {
        int id;
        LoadedListener fn;
        bool removed = false;
    };
    std::vector<Entry> scenes;
    // Called where they are, not copied for the call: while notices go out a listener
    // added waits in `added` (the list must not move under the one running) and one
    // removed is only marked; both lists settle after the notices.
    std::vector<Listener> listeners;
    std::vector<Listener> added;
    bool notifying = false;
    int activeIndex = -1;
    int pendingIndex = -1;
    int nextListenerId = 1;
    int nextHandle = 1;
    int64_t loadCount = 0;
};

} // namespace sb
