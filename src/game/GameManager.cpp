// The 3x3 board: turns, the line test, the match score and the computer opponent.
#include "game/GameManager.h"

#include "platform/operations.h"

namespace vx {

void GameManager::Register(OperationRegistry&) {}

}  // namespace vx
