// The ad counters and the pause of play around an interstitial.
#include "ads/AdController.h"

#include "platform/operations.h"

namespace vx {

void AdController::Register(OperationRegistry&) {}

}  // namespace vx
