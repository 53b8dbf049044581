// The ad SDK's controller. Until the ads land its operations make no request and show nothing.
#include "ads/GoogleAdMobController.h"

#include "platform/operations.h"

namespace vx {

AdRequest GoogleAdMobController::CreateAdRequest() {
    return {};
}
void GoogleAdMobController::RequestBanner() {}
void GoogleAdMobController::RequestInterstitial() {}
void GoogleAdMobController::ShowInterstitial() {}
void GoogleAdMobController::CreateAndLoadRewardedAd() {}
void GoogleAdMobController::ShowRewardedAd() {}
FrameTask GoogleAdMobController::ShowBannerAfter(float) {
    co_return;
}
void GoogleAdMobController::Register(OperationRegistry&) {}

}  // namespace vx
