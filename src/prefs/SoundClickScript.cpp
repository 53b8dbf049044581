// The game's SoundPlayers: click, moves, results, warning, and the two music tracks with their fade.
#include "prefs/SoundClickScript.h"

#include "platform/operations.h"

namespace vx {

void SoundClickScript::Register(OperationRegistry&) {}

}  // namespace vx
