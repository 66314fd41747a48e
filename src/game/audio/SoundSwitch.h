#pragma once
#include <string>

#include "engine/ui/ClickListener.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sb {

enum class SoundSetting : int32_t { Sound = 0, Music = 1, Vibration = 2 };
const EnumInfo& EnumInfoOf(SoundSetting);

// A button that turns one of the player's sound switches on or off: kept in
// the preferences, applied at once, its label, icon and face showing the state.
class SoundSwitch : public ClickListener {
    SB_CLASS(SoundSwitch)
public:
    SoundSetting setting = SoundSetting::Sound;
    Ref<Text> label;
    std::string onText = "SOUND ON";
    std::string offText = "SOUND OFF";
    // The icon takes onIcon or offIcon; while off it and the face take their dimmed colours.
    Ref<Image> icon;
    ImageShape onIcon = ImageShape::Sound;
    ImageShape offIcon = ImageShape::SoundOff;
    Rgba iconOnColor{1, 1, 1, 1};
    Rgba iconOffColor{1, 1, 1, 0.45f};
    Ref<Image> face;
    Rgba faceOnColor{0.12f, 0.37f, 0.82f, 1};
    Rgba faceOffColor{0.16f, 0.18f, 0.26f, 0.92f};

    bool IsOn() const;
    void OnClick(Button& button) override;

protected:
    void Awake() override;

private:
    void ShowState();
};

} // namespace sb
