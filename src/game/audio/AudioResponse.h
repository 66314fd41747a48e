#pragma once
#include <cstdint>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/ClickListener.h"
#include "game/flow/EventPayload.h"

namespace sb {

// Plays a clip when a channel raises (wired in content like ClickResponse), or
// when the button on the same object is clicked. A looping clip (a wind while
// holding) starts with StartLoop, keeps sounding while it is called again and
// fades out with StopLoop; with a speed source its volume and pitch follow
// that body's speed.
class AudioResponse : public ClickListener {
    SB_CLASS(AudioResponse)
public:
    Ref<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    float pitchJitter = 0;   // each play's pitch varies by up to ± this fraction
    float pitchStep = 0;     // semitones up per step (PlayStep) or per repeat within repeatWindow
    float repeatWindow = 0;  // seconds; 0 never climbs
    float vibration = 0;     // seconds of vibration with each play; 0 none
    Ref<Rigidbody> speedSource;
    float fullSpeed = 60;    // speed at which a loop sounds at full volume and highest pitch

    void Play();
    // Plays step n of a rising series (the payload's int at 0, 1 the first): pitch
    // rises by pitchStep semitones a step.
    void PlayStep(const EventPayload& data);
    void StartLoop();
    void StopLoop();
    void OnClick(Button& button) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PlayAt(float semitones);
    float Jitter();

    Audio::Handle loopVoice;
    double lastPlay = -1e9;
    int repeats = 0;
    uint32_t jitterState = 0x9e3779b9u;
};

} // namespace sb
