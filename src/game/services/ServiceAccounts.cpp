/*
 * Reads the account identifiers from one small JSON file into a plain struct. Each failure returns
 * or skips with the affected strings still empty, so the caller needs no error path.
 */
#include "game/services/ServiceAccounts.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/RegularFile.h"

namespace sb {

ServiceAccounts ServiceAccounts::Load(const std::string& directory) {
    ServiceAccounts out;
    const std::string file = directory + "/" + kFileName;
    std::string text, error;
    bool missing = false;
    // A few identifiers: a file this large is not one.
    if (!ReadRegularFile(file, 64 * 1024, text, error, &missing)) {
        if (!missing) Log::Error("Service accounts \"" + file + "\": " + error + "; the identifiers stay empty");
        return out;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // either: the one test below covers both cases.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        Log::Error("Service accounts \"" + file + "\": not a JSON object; the identifiers stay empty");
        return out;
    }
    auto read = [&](const char* key, std::string& into) {
        // Only an absent key is passed over silently; one that is present but null is not text and
        // gets logged.
        if (!doc.contains(key)) return;
        if (!doc[key].is_string()) {
            Log::Error("Service accounts \"" + file + "\": \"" + key + "\" must be text; it stays empty");
            return;
        }
        into = doc[key].get<std::string>();
    };
    read("facebookAppId", out.social.appId);
    read("facebookClientToken", out.social.clientToken);
    read("analyticsGameKey", out.analytics.gameKey);
    read("analyticsSecretKey", out.analytics.secretKey);
    return out;
}

} // namespace sb
