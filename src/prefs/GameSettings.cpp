// The settings screen: sound on and off, the reset of the game and the exit.
#include "prefs/GameSettings.h"

#include "platform/operations.h"

namespace vx {

void GameSettings::Register(OperationRegistry&) {}

}  // namespace vx
