// The one place that talks to the advertising SDK: banner, interstitial, rewarded video, daily click limits.
#include "ads/GoogleAdMobController.h"

#include "platform/operations.h"

namespace vx {

void GoogleAdMobController::Register(OperationRegistry&) {}

}  // namespace vx
