// The hub of the game scene's screens: which Panels are up, the popups, the back key, the game setup and the outside links.
#include "screens/UIManager.h"

#include "platform/operations.h"

namespace vx {

void UIManager::Register(OperationRegistry&) {}

}  // namespace vx
