// The 5x5 board, four in a row: turns, the window test, the match score and the computer opponent.
#include "game/GameManagerX4.h"

#include "platform/operations.h"

namespace vx {

void GameManagerX4::Register(OperationRegistry&) {}

}  // namespace vx
