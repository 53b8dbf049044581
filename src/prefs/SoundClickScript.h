// The single holder of the game's sounds: seven effects and two music tracks, the button click
// that keeps quiet under a warning, and the fade between the menu and the game music.
#pragma once

#include "platform/audio.h"
#include "platform/surface.h"

namespace vx {

class OperationRegistry;

class SoundClickScript : public DeclaredController<SoundClickScript>,
                         public SingleInstance<SoundClickScript> {
  public:
    static constexpr const char* kClassName = "SoundClickScript";
    SoundClickScript() { TakeInstance(this); }
    const char* className() const override { return kClassName; }

    SoundPlayer* player1Sound = nullptr;
    SoundPlayer* player2Sound = nullptr;
    SoundPlayer* warningSound = nullptr;
    SoundPlayer* winnerSound = nullptr;
    SoundPlayer* equalSound = nullptr;
    SoundPlayer* clickSound = nullptr;
    SoundPlayer* switchSound = nullptr;
    SoundPlayer* gameMenuMusic = nullptr;
    SoundPlayer* gameMainMusic = nullptr;

    void SoundClick();
    // Plays one of the holder's sounds, when the holder and that sound exist (a scene or a
    // test may lack either): `SoundClickScript::Play(&SoundClickScript::warningSound)`.
    static void Play(SoundPlayer* SoundClickScript::*sound);
    // Fades `soundToStop` out and `soundToPlay` in; the caller starts it on its own controller.
    FrameTask PlayMusicWithTransition(SoundPlayer* soundToPlay, SoundPlayer* soundToStop);

    // The fields the scene binds, the operations and the state fields.
    static const Surface<SoundClickScript>& Declared();
};

}  // namespace vx
