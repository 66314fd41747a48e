#pragma once
#include <string>

namespace sb {

struct SocialAccount {
    std::string appId;
    std::string clientToken; // a secret: never logged
};
struct AnalyticsAccount {
    std::string gameKey;
    std::string secretKey; // a secret: never logged
};

// The outside services' account identifiers. They are settings of the machine the
// game is deployed on, never part of the code or the content: <data folder>/services.json,
//   {"facebookAppId": "...", "facebookClientToken": "...",
//    "analyticsGameKey": "...", "analyticsSecretKey": "..."}
// Every key is optional; a missing file leaves them all empty (the local stand-ins need none).
struct ServiceAccounts {
    static constexpr const char* kFileName = "services.json";

    SocialAccount social;
    AnalyticsAccount analytics;

    // A file that does not parse, or a key that is not text, is logged with the
    // file and key, and that value stays empty.
    static ServiceAccounts Load(const std::string& directory);
};

} // namespace sb
