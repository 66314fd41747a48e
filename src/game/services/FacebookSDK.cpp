/*
 * Connects a scene component to the process-wide social SDK and turns login results into text.
 * Awake either reports an activation or starts Init, whose completion arrives in InitCallBack; a
 * login's answer goes to the log through AuthCallback and to the screen through LoginAnswer.
 */
#include "game/services/FacebookSDK.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/services/SocialSDK.h"

namespace sb {

SB_REGISTER(FacebookSDK, Component)
void FacebookSDK::Bind(ClassBinder<FacebookSDK>& b) {
    b.Field<&FacebookSDK::loginStatusText>("loginStatusText", "Tells the player how the login went")
        .Operation("LoginButton", &FacebookSDK::LoginButton);
}

void FacebookSDK::Awake() {
    SocialSDK& sdk = SocialSDK::Current();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    // An SDK that completes inside Init, as LocalSocialSDK does, has already run InitCallBack when
    // this returns.
    sdk.Init(&FacebookSDK::InitCallBack, &FacebookSDK::OnHideUnity);
}

void FacebookSDK::InitCallBack() {
    SocialSDK& sdk = SocialSDK::Current();
    if (sdk.IsInitialized()) sdk.ActivateApp();
    else Log::Error("Failed to Initialize the Facebook SDK");
}

void FacebookSDK::OnHideUnity(bool isGameShown) { Time::timeScale = isGameShown ? 1.0f : 0.0f; }

void FacebookSDK::LoginButton() {
    if (Text* line = loginStatusText.Get()) line->text = "Logging in...";
    // The answer may come after this scene has gone (home, restart): the line is looked up then.
    Ref<Text> line = loginStatusText;
    SocialSDK::Current().LogInWithReadPermissions({"public_profile", "email"}, [line](const LoginResult& result) {
        AuthCallback(result);
        if (Text* shown = line.Get()) shown->text = LoginAnswer(result);
    });
}

std::string FacebookSDK::LoginAnswer(const LoginResult& result) {
    // Tested before the cancelled flag because a result may carry both: LocalSocialSDK's default
    // answer does, and reads "Couldn't log in: no social network on this device".
    if (!result.error.empty()) return "Couldn't log in: " + result.error;
    if (result.cancelled) return "Login cancelled";
    return "Logged in";
}

void FacebookSDK::AuthCallback(const LoginResult& result) { Log::Info("Login: " + LoginAnswer(result)); }

} // namespace sb
