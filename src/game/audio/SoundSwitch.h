#pragma once
#include <string>

#include "engine/ui/ClickListener.h"
#include "engine/ui/Text.h"

namespace sb {

enum class SoundSetting : int32_t { Sound = 0, Music = 1, Vibration = 2 };
const EnumInfo& EnumInfoOf(SoundSetting);

// A button that turns one of the player's sound switches on or off: kept in
// the preferences, applied at once, its label showing the state.
class SoundSwitch : public ClickListener {
    SB_CLASS(SoundSwitch)
public:
    SoundSetting setting = SoundSetting::Sound;
    Ref<Text> label;
    std::string onText = "SOUND ON";
    std::string offText = "SOUND OFF";

    bool IsOn() const;
    void OnClick(Button& button) override;

protected:
    void Awake() override;

private:
    void ShowState();
};

} // namespace sb
