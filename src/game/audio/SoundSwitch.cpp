/*
 * Shows one of the player's sound switches on a button and flips it on a click. The stored
 * preference is the source of the state: nothing here keeps a copy, so the look is read afresh
 * from it when the component wakes and after a click.
 */
#include "game/audio/SoundSwitch.h"

#include "engine/reflect/EnumInfo.h"
#include "game/audio/SoundDirector.h"

namespace sb {
namespace {
// Sound leaves the switch by break, so it and a value outside the enum both end at kSoundOn.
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
        .Field<&SoundSwitch::offText>("offText")
        .Field<&SoundSwitch::icon>("icon")
        .Field<&SoundSwitch::onIcon>("onIcon")
        .Field<&SoundSwitch::offIcon>("offIcon")
        .Field<&SoundSwitch::iconOnColor>("iconOnColor")
        .Field<&SoundSwitch::iconOffColor>("iconOffColor")
        .Field<&SoundSwitch::face>("face", "The button's own image, dimmed while off")
        .Field<&SoundSwitch::faceOnColor>("faceOnColor")
        .Field<&SoundSwitch::faceOffColor>("faceOffColor");
}

bool SoundSwitch::IsOn() const { return Preferences::Current().Get(KeyOf(setting)); }

void SoundSwitch::Awake() { ShowState(); }

void SoundSwitch::OnClick(Button&) {
    // The new value is stored before the mixer is told, because ApplyPreferences and ShowState
    // take the state from the preferences.
    Preferences::Current().Set(KeyOf(setting), !IsOn());
    SoundDirector::ApplyPreferences();
    ShowState();
}

void SoundSwitch::ShowState() {
    const bool on = IsOn();
    // A part whose reference is empty is skipped, so a button may have just a label or just an
    // icon.
    if (Text* t = label.Get()) t->text = on ? onText : offText;
    if (Image* i = icon.Get()) {
        i->shape = on ? onIcon : offIcon;
        i->color = on ? iconOnColor : iconOffColor;
    }
    if (Image* f = face.Get()) f->color = on ? faceOnColor : faceOffColor;
}

} // namespace sb
