// Account identifiers come from the data folder's services.json; a bad value is
// named with its file and key, and never echoed.
#include <filesystem>
#include <fstream>

#include "game/services/ServiceAccounts.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

// Runs ServiceAccounts::Load on a new temporary folder for each test, so a services.json written
// by one test never reaches another. A test writes the file, loads it, then checks both the
// returned fields and `errors`, the message list inherited from the fixture. That list grows
// through a test, so a later count includes the earlier refusals.
class ServiceAccountsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dir = ::testing::TempDir() + "accounts-XXXXXX";
        // mkdtemp writes the folder's real name over the six X's in the string's own buffer, so
        // `dir` must be passed itself and holds the true path only from here on.
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        EngineFixture::TearDown();
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before Load runs; an earlier file is overwritten.
    void Write(const std::string& text) { std::ofstream(dir + "/services.json") << text; }
    std::string dir;
};

TEST_F(ServiceAccountsTest, ReadsEveryIdentifierAndLeavesMissingOnesEmpty) {
    EXPECT_TRUE(ServiceAccounts::Load(dir).social.appId.empty()) << "no file";
    Write(R"({"facebookAppId": "1234", "facebookClientToken": "tok", "analyticsGameKey": "gk"})");
    ServiceAccounts a = ServiceAccounts::Load(dir);
    EXPECT_EQ(a.social.appId, "1234");
    EXPECT_EQ(a.social.clientToken, "tok");
    EXPECT_EQ(a.analytics.gameKey, "gk");
    EXPECT_TRUE(a.analytics.secretKey.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ServiceAccountsTest, ABadValueIsNamedWithItsFileAndKeyAndNotEchoed) {
    Write(R"({"facebookAppId": "1234", "analyticsSecretKey": 987654})");
    ServiceAccounts a = ServiceAccounts::Load(dir);
    EXPECT_EQ(a.social.appId, "1234");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("services.json\": \"analyticsSecretKey\" must be text"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].find("987654"), std::string::npos);
    Write("{not json");
    EXPECT_TRUE(ServiceAccounts::Load(dir).social.appId.empty());
    EXPECT_EQ(errors.size(), 2u);
    // The file has to go first, since a folder cannot be made under a name a file still holds.
    std::filesystem::remove(dir + "/services.json");
    std::filesystem::create_directory(dir + "/services.json");
    EXPECT_TRUE(ServiceAccounts::Load(dir).social.appId.empty());
    ASSERT_EQ(errors.size(), 3u) << "a folder in its place is refused, not read";
}

} // namespace
} // namespace sb::test
