// Placeholder bodies until the ad pause lands.
#include "ads/AdController.h"

#include "platform/operations.h"

namespace vx {

void AdController::Start() {}
void AdController::WriteState(StateWriter&) const {}
void AdController::PreventPlaying() {}
FrameTask AdController::AllowPlaying(float) { co_return; }
void AdController::Register(OperationRegistry&) {}

}  // namespace vx
