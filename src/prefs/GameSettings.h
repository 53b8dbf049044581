// The settings screen: sound on and off, the reset of the game and the exit.
#pragma once

#include "platform/surface.h"

namespace vx {

class OperationRegistry;

class GameSettings : public DeclaredController<GameSettings>, public SingleInstance<GameSettings> {
  public:
    static constexpr const char* kClassName = "GameSettings";
    GameSettings() { TakeInstance(this); }
    const char* className() const override { return kClassName; }

    // Applies the stored sound setting ("sound": 1 on, 0 off, absent: on and stored).
    void Start() override;
    void ChangeSound();
    // Deletes every stored key and reloads the intro scene, as on a first launch.
    void ResetGame();
    void ExitGame();
    // The master volume of the stored setting, for a scene that plays before this controller
    // starts (the intro): 0 when stored off, 1 when on or absent, unchanged otherwise. Stores
    // nothing.
    static void ApplyStoredMasterVolume();

    // The fields the scene binds, the operations and the state fields.
    static const Surface<GameSettings>& Declared();
};

}  // namespace vx
