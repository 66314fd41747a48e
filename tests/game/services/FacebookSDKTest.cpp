// The social SDK is initialised once per run; later scene loads only report an
// activation; a failed initialisation is logged and retried by the next scene;
// the SDK's interface pauses the game; the login asks for two permissions.
#include <memory>

#include "engine/core/Time.h"
#include "game/services/FacebookSDK.h"
#include "game/services/LocalSocialSDK.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

class FacebookSDKTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto owned = std::make_unique<LocalSocialSDK>();
        sdk = owned.get();
        SocialSDK::Install(std::move(owned));
    }
    void TearDown() override {
        SocialSDK::Install(std::make_unique<LocalSocialSDK>());
        Time::timeScale = 1;
        EngineFixture::TearDown();
    }
    // One scene load: a fresh scene object with the component.
    FacebookSDK* LoadScene() {
        world().UnloadScene();
        FacebookSDK* f = Make("Facebook SDK")->AddComponent<FacebookSDK>();
        Step(1);
        return f;
    }
    LocalSocialSDK* sdk = nullptr;
};

TEST_F(FacebookSDKTest, TheFirstSceneInitialisesAndLaterScenesOnlyActivate) {
    LoadScene();
    EXPECT_EQ(sdk->initCalls, 1);
    EXPECT_EQ(sdk->activations, 1) << "from InitCallBack";
    LoadScene();
    EXPECT_EQ(sdk->initCalls, 1);
    EXPECT_EQ(sdk->activations, 2) << "directly on creation";
    EXPECT_TRUE(errors.empty());
}

TEST_F(FacebookSDKTest, AFailedInitialisationIsLoggedAndTheNextSceneTriesAgain) {
    sdk->failInit = true;
    LoadScene();
    EXPECT_EQ(errors, (std::vector<std::string>{"Failed to Initialize the Facebook SDK"}));
    EXPECT_EQ(sdk->activations, 0);
    sdk->failInit = false;
    LoadScene();
    EXPECT_EQ(sdk->initCalls, 2);
    EXPECT_EQ(sdk->activations, 1);
}

TEST_F(FacebookSDKTest, ASceneLoadedBeforeTheFirstInitialisationFinishedStartsAnother) {
    sdk->holdInit = true;
    LoadScene();
    LoadScene(); // the first component is gone; its callback must still be safe
    EXPECT_EQ(sdk->initCalls, 2);
    sdk->FinishInit();
    EXPECT_EQ(sdk->activations, 2);
}

TEST_F(FacebookSDKTest, TheHideCallbackSetsTheTimeScaleAndDoesNotRestoreAPause) {
    LoadScene();
    Time::timeScale = 0.5f; // a slowed transition, or a pause
    sdk->ShowGame(false);
    EXPECT_EQ(Time::timeScale, 0.0f);
    sdk->ShowGame(true);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(FacebookSDKTest, LoginAsksForTheProfileAndEmailInThatOrder) {
    FacebookSDK* f = LoadScene();
    f->LoginButton();
    ASSERT_EQ(sdk->loginRequests.size(), 1u);
    EXPECT_EQ(sdk->loginRequests[0], (std::vector<std::string>{"public_profile", "email"}));
    EXPECT_FALSE(sdk->IsLoggedIn()) << "the result is ignored";
}

} // namespace
} // namespace sb::test
