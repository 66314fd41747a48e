/*
 * Runs each callback inside the call that brought it or, while a hold flag is set, queues it until
 * FinishInit or FinishLogin. failInit and loginAnswer are read when a request completes, not when
 * it is made.
 */
#include "game/services/LocalSocialSDK.h"

namespace sb {

void LocalSocialSDK::Init(InitComplete onInitComplete, HideCallback onHide) {
    ++initCalls;
    hide = std::move(onHide);
    if (holdInit) {
        pending.push_back(std::move(onInitComplete));
        return;
    }
    Complete(onInitComplete);
}

void LocalSocialSDK::Complete(const InitComplete& onInitComplete) {
    if (!failInit) initialized = true;
    if (onInitComplete) onInitComplete();
}

void LocalSocialSDK::FinishInit() {
    std::vector<InitComplete> done;
    // The queue is emptied before the callbacks run, so one that calls Init again while holdInit
    // is set joins the next batch and does not grow the vector being walked.
    done.swap(pending);
    for (const InitComplete& c : done) Complete(c);
}

void LocalSocialSDK::ShowGame(bool isGameShown) {
    if (hide) hide(isGameShown);
}

void LocalSocialSDK::LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback) {
    loginRequests.push_back(permissions);
    if (holdLogin) {
        pendingLogins.push_back(std::move(callback));
        return;
    }
    if (callback) callback(loginAnswer);
}

void LocalSocialSDK::FinishLogin() {
    std::vector<LoginCallback> done;
    done.swap(pendingLogins);
    for (const LoginCallback& c : done)
        if (c) c(loginAnswer);
}

} // namespace sb
