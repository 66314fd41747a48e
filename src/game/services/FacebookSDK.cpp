#include "game/services/FacebookSDK.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/services/SocialSDK.h"

namespace sb {

SB_REGISTER(FacebookSDK, Component)
void FacebookSDK::Bind(ClassBinder<FacebookSDK>& b) { b.Operation("LoginButton", &FacebookSDK::LoginButton); }

void FacebookSDK::Awake() {
    SocialSDK& sdk = SocialSDK::Current();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    sdk.Init(&FacebookSDK::InitCallBack, &FacebookSDK::OnHideUnity);
}

void FacebookSDK::InitCallBack() {
    SocialSDK& sdk = SocialSDK::Current();
    if (sdk.IsInitialized()) sdk.ActivateApp();
    else Log::Error("Failed to Initialize the Facebook SDK");
}

void FacebookSDK::OnHideUnity(bool isGameShown) { Time::timeScale = isGameShown ? 1.0f : 0.0f; }

void FacebookSDK::LoginButton() {
    SocialSDK::Current().LogInWithReadPermissions({"public_profile", "email"}, &FacebookSDK::AuthCallback);
}

void FacebookSDK::AuthCallback(const LoginResult&) {}

} // namespace sb
