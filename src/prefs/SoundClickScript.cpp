// The game's sounds: the button click that keeps quiet under a warning, and the fade from one
// music to the other.
#include "prefs/SoundClickScript.h"

#include <string>

#include "platform/operations.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace vx {

namespace {

constexpr float kMusicTargetVolume = 0.6f;

}  // namespace

void SoundClickScript::Play(SoundPlayer* SoundClickScript::*sound) {
    if (SoundClickScript* s = instance; s && s->*sound) (s->*sound)->Play();
}

void SoundClickScript::SoundClick() {
    if (warningSound && warningSound->isPlaying()) return;
    if (clickSound) clickSound->Play();
}

// Each stage's volume steps run within one frame, by the frame time of that frame: the fade-in
// runs a frame after the fade-out, and that frame may be much shorter or longer. A step that
// would make no progress (a frame time of 0 while the clock stands still, or a step too small
// for the float) instead sets the stage's target volume at once, so the loop always ends and the
// transition still completes.
FrameTask SoundClickScript::PlayMusicWithTransition(SoundPlayer* soundToPlay,
                                                    SoundPlayer* soundToStop) {
    if (soundToStop) {
        const float frameTime = Clock().deltaTime();
        while (soundToStop->volume() > 0) {
            const float before = soundToStop->volume();
            soundToStop->SetVolume(before - frameTime);
            if (!(soundToStop->volume() < before)) soundToStop->SetVolume(0);
            Log("soundToStop vol : " + FloatText(soundToStop->volume()));
        }
        co_await WaitWhile{[soundToStop] { return soundToStop->volume() > 0; }};
        if (soundToStop->isPlaying()) soundToStop->Stop();
    }
    if (!soundToPlay) co_return;
    const float frameTime = Clock().deltaTime();
    soundToPlay->Play();
    while (soundToPlay->volume() < kMusicTargetVolume) {
        const float before = soundToPlay->volume();
        soundToPlay->SetVolume(before + frameTime);
        if (!(soundToPlay->volume() > before)) soundToPlay->SetVolume(kMusicTargetVolume);
        Log("soundToPlay vol : " + FloatText(soundToPlay->volume()));
    }
}

const Surface<SoundClickScript>& SoundClickScript::Declared() {
    using C = SoundClickScript;
    static const Surface<C> surface{
        .fields = {VX_MEMBER(C, player1Sound), VX_MEMBER(C, player2Sound),
                   VX_MEMBER(C, warningSound), VX_MEMBER(C, winnerSound), VX_MEMBER(C, equalSound),
                   VX_MEMBER(C, clickSound), VX_MEMBER(C, switchSound), VX_MEMBER(C, gameMenuMusic),
                   VX_MEMBER(C, gameMainMusic)},
        .operations = {VX_MEMBER(C, SoundClick)},
    };
    return surface;
}

}  // namespace vx
