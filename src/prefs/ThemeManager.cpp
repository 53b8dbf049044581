// The colour themes: which is applied, their unlock rules and the rewarded video for the purple one.
#include "prefs/ThemeManager.h"

#include "platform/operations.h"

namespace vx {

void ThemeManager::Register(OperationRegistry&) {}

}  // namespace vx
