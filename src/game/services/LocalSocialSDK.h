#pragma once
#include "game/services/ServiceAccounts.h"
#include "game/services/SocialSDK.h"

namespace sb {

// Stands in for the social network on machines without one. It initialises at
// once (calling the init-complete callback inside Init, as the real SDK calls it
// when it is done), counts app activations and answers a login with loginAnswer
// (by default: no social network on this device). Tests can make initialisation
// fail, or hold it until FinishInit, and hold a login's answer until FinishLogin.
class LocalSocialSDK final : public SocialSDK {
public:
    explicit LocalSocialSDK(SocialAccount account = {}) : account(std::move(account)) {}

    bool failInit = false;  // the next initialisations fail
    bool holdInit = false;  // the next initialisations wait for FinishInit
    bool holdLogin = false; // logins wait for FinishLogin
    LoginResult loginAnswer{true, "no social network on this device", {}};
    int initCalls = 0;
    int activations = 0;
    std::vector<std::vector<std::string>> loginRequests;

    bool IsInitialized() const override { return initialized; }
    void Init(InitComplete onInitComplete, HideCallback onHide) override;
    void ActivateApp() override { ++activations; }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback) override;
    bool IsLoggedIn() const override { return false; }

    // Completes the initialisations held so far, oldest first.
    void FinishInit();
    // Answers the logins held so far with loginAnswer, oldest first.
    void FinishLogin();
    // The SDK's interface covers (false) or uncovers (true) the game.
    void ShowGame(bool isGameShown);

    const SocialAccount& Account() const { return account; }

private:
    void Complete(const InitComplete& onInitComplete);

    SocialAccount account;
    bool initialized = false;
    HideCallback hide;
    std::vector<InitComplete> pending;
    std::vector<LoginCallback> pendingLogins;
};

} // namespace sb
