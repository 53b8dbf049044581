// The scores screen: the six stored tallies of won and lost matches.
#include "prefs/ScoreManager.h"

#include "platform/operations.h"

namespace vx {

void ScoreManager::Register(OperationRegistry&) {}

}  // namespace vx
