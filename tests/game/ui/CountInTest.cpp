// The count-in: READY from the start of play until the scene's first layout, then GO! for
// its real seconds; play begun once the layout is there shows GO! at once; later layouts
// and a second start show nothing.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Time.h"
#include "game/ui/CountIn.h"
#include "support/EngineFixture.h"

namespace sb::test {
namespace {

class CountInTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        countIn = Make("Count In")->AddComponent<CountIn>();
        GameObject* label = Make("Label", &countIn->transform());
        label->SetActive(false);
        countIn->label = label->AddComponent<Text>();
    }
    void TearDown() override {
        Time::timeScale = 1;
        EngineFixture::TearDown();
    }
    std::optional<std::string> Shown() const {
        if (!countIn->Showing()) return std::nullopt;
        return countIn->label->text;
    }
    CountIn* countIn = nullptr;
};

TEST_F(CountInTest, PlayBeforeTheFirstLayoutReadsReadyThenGoForItsRealSeconds) {
    Step(5);
    EXPECT_EQ(Shown(), std::nullopt) << "nothing on the title";
    countIn->Begin();
    EXPECT_EQ(Shown(), "READY");
    Step(30);
    EXPECT_EQ(Shown(), "READY");
    Time::timeScale = 0.35f; // the level start's slow motion: the go text counts real time
    countIn->LayoutReady();
    EXPECT_EQ(Shown(), "GO!");
    StepSeconds(0.75f);
    EXPECT_EQ(Shown(), "GO!");
    StepSeconds(0.1f);
    EXPECT_EQ(Shown(), std::nullopt);
    // Later layouts and another start show nothing.
    countIn->LayoutReady();
    countIn->Begin();
    EXPECT_EQ(Shown(), std::nullopt);
    EXPECT_FALSE(countIn->label->gameObject().activeSelf());
}

TEST_F(CountInTest, PlayOnceTheLayoutIsThereGoesStraightToGo) {
    countIn->LayoutReady(); // the first layout came while the title was up
    EXPECT_EQ(Shown(), std::nullopt);
    countIn->Begin();
    EXPECT_EQ(Shown(), "GO!");
    StepSeconds(0.85f);
    EXPECT_EQ(Shown(), std::nullopt);
}

TEST_F(CountInTest, WithoutALabelItSaysSoOnceAndStaysQuiet) {
    countIn->label = nullptr;
    countIn->Begin();
    countIn->LayoutReady();
    StepSeconds(1);
    EXPECT_EQ(errors, (std::vector<std::string>{"CountIn on \"Count In\" has no label"}));
}

} // namespace
} // namespace sb::test
