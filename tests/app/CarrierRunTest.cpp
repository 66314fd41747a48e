// The shipped game headless: a press held for five seconds with an upward
// flick in the middle drives the carrier, the blades and the camera.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {
namespace fs = std::filesystem;

class CarrierRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("spinblade-carrier-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "hold.txt") << "# press, flick up, keep holding, let go\n"
                                           "1 press 0.5 0.4\n"
                                           "3 move 0.5 0.6\n"
                                           "6 release\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    nlohmann::json Run(const std::string& name) {
        fs::path data = dir / ("data-" + name), report = dir / (name + ".json");
        std::string cmd = "SPINBLADE_DATA_DIR='" + data.string() + "' '" SPINBLADE_BINARY "' --headless --seconds 6 --seed 9 "
                          "--input '" + (dir / "hold.txt").string() + "' --report '" + report.string() + "' 2>/dev/null";
        int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
        std::ifstream in(report);
        return nlohmann::json::parse(in, nullptr, false);
    }
    fs::path dir;
};

TEST_F(CarrierRunTest, HoldFlickAndReleaseDriveTheCarrierAndRepeatExactly) {
    nlohmann::json r = Run("first");
    ASSERT_TRUE(r.is_object());
    const auto& b = r["bullet"];
    EXPECT_GT(b["position"][2].get<float>(), 5.0f) << "pushed down the track";
    EXPECT_GT(b["totalDistanceTravelled"].get<int>(), 0);
    EXPECT_GT(r["fever"].get<float>(), 0.0f);
    // A finger that only holds may meet an obstacle on the shipped track: one blade a life left.
    EXPECT_GE(b["projectileLife"].get<int>(), 1);
    EXPECT_EQ(b["blades"], b["projectileLife"]);
    EXPECT_EQ(b["leadBladeLocalPosition"], b["leadBladeRankPosition"]) << "back in its rank after the flick";
    EXPECT_NEAR(r["camera"]["fieldOfView"].get<float>(), 75.0f, 1.5f) << "eased towards maxFOV by the end of the hold";
    EXPECT_EQ(Run("second"), r) << "same seed, same script, same report";
}

} // namespace
