#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sb {

struct LoginResult {
    bool cancelled = false;
    std::string error; // empty on success
    std::vector<std::string> grantedPermissions;
};

// The social network SDK as the game uses it: these five calls and nothing else.
class SocialSDK {
public:
    using InitComplete = std::function<void()>;
    // Whether the game is shown (false while the SDK's own interface covers it).
    using HideCallback = std::function<void(bool isGameShown)>;
    using LoginCallback = std::function<void(const LoginResult&)>;

    virtual ~SocialSDK() = default;
    // True once an initialisation of this run has succeeded; stays true across scene loads.
    virtual bool IsInitialized() const = 0;
    // Calls onInitComplete once when the initialisation has finished, well or not;
    // onHide whenever the SDK's interface starts or stops covering the game.
    virtual void Init(InitComplete onInitComplete, HideCallback onHide) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback) = 0;
    virtual bool IsLoggedIn() const = 0;

    // The process-wide SDK. Until one is installed, a LocalSocialSDK with the
    // account identifiers of the data folder is made on first use.
    static SocialSDK& Current();
    static void Install(std::unique_ptr<SocialSDK> sdk);
};

} // namespace sb
