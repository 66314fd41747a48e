#include "engine/scene/SceneManager.h"

#include <string>
#include <utility>
#include <vector>

#include "support/EngineFixture.h"

namespace sb::test {
namespace {

class SceneManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->scenes.AddScene("empty", [](World&) { return true; });
    }
    bool Load() { return engine->scenes.LoadSceneNow(world(), 0); }
    std::vector<std::string> heard;
};

// Listeners are called where they are kept: one that removes itself, adds another or
// loads a scene while the notices go out must leave the lists whole.
TEST_F(SceneManagerTest, ListenersMayRemoveThemselvesAddOthersAndLoadAgainWhileTheyAreNotified) {
    SceneManager& scenes = engine->scenes;
    int once = 0;
    once = scenes.AddLoadedListener([&](int) {
        heard.push_back("once");
        scenes.RemoveLoadedListener(once);
        for (int i = 0; i < 20; ++i) // more than the list has room for
            scenes.AddLoadedListener([&, i](int) { heard.push_back("added" + std::to_string(i)); });
    });
    bool reloaded = false;
    scenes.AddLoadedListener([&](int) {
        heard.push_back("reloader");
        if (!std::exchange(reloaded, true)) Load();
    });
    const int later = scenes.AddLoadedListener([&](int) { heard.push_back("later"); });

    ASSERT_TRUE(Load());
    // The reload's notices come inside the first's; the ones added join at the end of the
    // outermost round.
    std::vector<std::string> expected{"once", "reloader", "reloader", "later", "later"};
    for (int i = 0; i < 20; ++i) expected.push_back("added" + std::to_string(i));
    EXPECT_EQ(heard, expected);

    heard.clear();
    scenes.RemoveLoadedListener(later);
    ASSERT_TRUE(Load());
    expected = {"reloader"};
    for (int i = 0; i < 20; ++i) expected.push_back("added" + std::to_string(i));
    EXPECT_EQ(heard, expected) << "the one that removed itself and the one removed are gone";
}

} // namespace
} // namespace sb::test
