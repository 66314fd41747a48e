#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace sb {

struct LoginResult;

// Starts the social network SDK when its scene is created (once per run; later
// scene loads only report an app activation), pauses the game while the SDK's
// own interface covers it, and offers a login for a button to call.
class FacebookSDK : public Component {
    SB_CLASS(FacebookSDK)
public:
    // The line beside the login button that tells the player how the login went (may be empty).
    Ref<Text> loginStatusText;

    // Asks the player to log in with "public_profile" and "email"; the answer shows in loginStatusText.
    void LoginButton();
    // The answer as the player reads it: "Logged in", "Login cancelled" or "Couldn't log in: " and why.
    static std::string LoginAnswer(const LoginResult& result);

    // The SDK's callbacks. They touch no state of the component, so they stay safe
    // when the SDK calls them after the scene that asked has gone.
    static void InitCallBack();
    // Time scale 1 when the game is shown again, 0 while hidden; what it was before is not restored.
    static void OnHideUnity(bool isGameShown);
    // The result is not used by the game.
    static void AuthCallback(const LoginResult& result);

protected:
    void Awake() override;
};

} // namespace sb
