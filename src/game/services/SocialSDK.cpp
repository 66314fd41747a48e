/*
 * Owns the one SDK of the process and creates a local one when none is installed.
 */
#include "game/services/SocialSDK.h"

#include "engine/settings/FileSettingsStore.h"
#include "game/services/LocalSocialSDK.h"
#include "game/services/ServiceAccounts.h"

namespace sb {

namespace {
std::unique_ptr<SocialSDK>& Installed() {
    static std::unique_ptr<SocialSDK> sdk;
    return sdk;
}
} // namespace

SocialSDK& SocialSDK::Current() {
    auto& sdk = Installed();
    if (!sdk) sdk = std::make_unique<LocalSocialSDK>(ServiceAccounts::Load(FileSettingsStore::DefaultDirectory()).social);
    return *sdk;
}

// Destroys the SDK held before, so a reference from Current() must not be kept across this call.
void SocialSDK::Install(std::unique_ptr<SocialSDK> sdk) { Installed() = std::move(sdk); }

} // namespace sb
