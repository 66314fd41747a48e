#include "game/audio/SoundSwitch.h"

#include "engine/reflect/EnumInfo.h"
#include "game/audio/SoundDirector.h"

namespace sb {
namespace {
const PreferenceKey<bool>& KeyOf(SoundSetting s) {
    switch (s) {
    case SoundSetting::Music: return kMusicOn;
    case SoundSetting::Vibration: return kVibrationOn;
    case SoundSetting::Sound: break;
    }
    return kSoundOn;
}
} // namespace

const EnumInfo& EnumInfoOf(SoundSetting) {
    static const EnumInfo info = MakeEnumInfo<SoundSetting>(
        "SoundSetting",
        {{"Sound", SoundSetting::Sound}, {"Music", SoundSetting::Music}, {"Vibration", SoundSetting::Vibration}});
    return info;
}

SB_REGISTER(SoundSwitch, ClickListener)
void SoundSwitch::Bind(ClassBinder<SoundSwitch>& b) {
    b.Field<&SoundSwitch::setting>("setting", "Sound, Music or Vibration")
        .Field<&SoundSwitch::label>("label")
        .Field<&SoundSwitch::onText>("onText")
        .Field<&SoundSwitch::offText>("offText");
}

bool SoundSwitch::IsOn() const { return Preferences::Current().Get(KeyOf(setting)); }

void SoundSwitch::Awake() { ShowState(); }

void SoundSwitch::OnClick(Button&) {
    Preferences::Current().Set(KeyOf(setting), !IsOn());
    SoundDirector::ApplyPreferences();
    ShowState();
}

void SoundSwitch::ShowState() {
    if (Text* t = label.Get()) t->text = IsOn() ? onText : offText;
}

} // namespace sb
