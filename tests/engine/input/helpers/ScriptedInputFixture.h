#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/input/EventInput.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Screen.h"
#include "support/EngineFixture.h"

namespace sb::test {

// An engine whose input is an event input fed by a script, on a 540 × 960 screen.
class ScriptedInputFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::SetSize(540, 960);
        engine->input = &input;
    }
    void Script(const char* text) {
        InputScript s;
        std::string error;
        ASSERT_TRUE(InputScript::Parse(text, "test", s, error)) << error;
        input.SetScript(std::move(s));
    }
    EventInput input;
};

} // namespace sb::test
