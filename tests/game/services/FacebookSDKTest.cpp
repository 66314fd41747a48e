// The social SDK is initialised once per run; later scene loads only report an
// activation; a failed initialisation is logged and retried by the next scene;
// the SDK's interface pauses the game; the login asks for two permissions.
#include <memory>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/services/FacebookSDK.h"
#include "game/services/LocalSocialSDK.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

// Runs the FacebookSDK component against a LocalSocialSDK that counts calls and can fail an
// initialisation or hold back its answers. The SDK is installed once per test and outlives the
// scenes, so its counters span several LoadScene calls. Held answers let a test replace the scene
// between a request and its callback.
class FacebookSDKTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto owned = std::make_unique<LocalSocialSDK>();
        // Taken before the move: SocialSDK owns the object afterwards and the test only borrows
        // it.
        sdk = owned.get();
        SocialSDK::Install(std::move(owned));
    }
    void TearDown() override {
        SocialSDK::Install(std::make_unique<LocalSocialSDK>());
        // The time scale is static, and the hide callback test changes it.
        Time::timeScale = 1;
        EngineFixture::TearDown();
    }
    // One scene load: a fresh scene object with the component.
    FacebookSDK* LoadScene() {
        // Destroys the previous component, so a pointer from an earlier LoadScene must not be used
        // after this.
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
    // One failed call and one retry; a failure does not count as the run's initialisation.
    EXPECT_EQ(sdk->initCalls, 2);
    EXPECT_EQ(sdk->activations, 1);
}

TEST_F(FacebookSDKTest, ASceneLoadedBeforeTheFirstInitialisationFinishedStartsAnother) {
    sdk->holdInit = true;
    LoadScene();
    LoadScene(); // the first component is gone; its callback must still be safe
    // The first initialisation is still pending, so the second scene finds the SDK uninitialised
    // and asks again.
    EXPECT_EQ(sdk->initCalls, 2);
    sdk->FinishInit();
    // Both pending callbacks are answered, and the one from the unloaded scene still counts as an
    // activation.
    EXPECT_EQ(sdk->activations, 2);
}

TEST_F(FacebookSDKTest, TheHideCallbackSetsTheTimeScaleAndDoesNotRestoreAPause) {
    LoadScene();
    Time::timeScale = 0.5f; // a slowed transition, or a pause
    sdk->ShowGame(false);
    EXPECT_EQ(Time::timeScale, 0.0f);
    sdk->ShowGame(true);
    // The scale goes 0.5, 0, 1: showing the game sets full speed, not the value from before the
    // hide.
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(FacebookSDKTest, LoginAsksForTheProfileAndEmailInThatOrder) {
    FacebookSDK* f = LoadScene();
    f->LoginButton();
    ASSERT_EQ(sdk->loginRequests.size(), 1u);
    EXPECT_EQ(sdk->loginRequests[0], (std::vector<std::string>{"public_profile", "email"}));
    EXPECT_FALSE(sdk->IsLoggedIn()) << "the result is ignored";
}

struct AnswerCase {
    const char* name;
    LoginResult result;
    const char* line;
    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
};
class LoginAnswers : public FacebookSDKTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(LoginAnswers, ShowInTheLineBesideTheButton) {
    FacebookSDK* f = LoadScene();
    f->loginStatusText = Make("Login Status")->AddComponent<Text>();
    // Without the hold the answer could replace the "Logging in..." line before it is checked.
    sdk->holdLogin = true;
    sdk->loginAnswer = GetParam().result;
    f->LoginButton();
    EXPECT_EQ(f->loginStatusText->text, "Logging in...");
    sdk->FinishLogin();
    EXPECT_EQ(f->loginStatusText->text, GetParam().line);
    EXPECT_TRUE(Logged(std::string("Login: ") + GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginAnswers,
    ::testing::Values(AnswerCase{"TheStandIn", LocalSocialSDK().loginAnswer, "Couldn't log in: no social network on this device"},
                      AnswerCase{"Granted", {false, "", {"public_profile", "email"}}, "Logged in"},
                      AnswerCase{"Cancelled", {true, "", {}}, "Login cancelled"},
                      AnswerCase{"Failed", {false, "network unreachable", {}}, "Couldn't log in: network unreachable"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FacebookSDKTest, AnAnswerAfterTheSceneHasGoneTouchesNothing) {
    FacebookSDK* f = LoadScene();
    f->loginStatusText = Make("Login Status")->AddComponent<Text>();
    sdk->holdLogin = true;
    f->LoginButton();
    // Unloads the component and its status text while the login is still pending.
    LoadScene(); // home or restart before the answer
    sdk->FinishLogin();
    // The text is gone, so the log is where the answer can still be seen. No answer was set, so
    // the default refusal arrives.
    EXPECT_TRUE(Logged("Login: Couldn't log in"));
}

} // namespace
} // namespace sb::test
