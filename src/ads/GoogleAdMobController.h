// The one place that talks to the advertising SDK: the banner, the interstitial, the rewarded
// video, their events and the daily click limits.
#pragma once

#include <memory>

#include "platform/ads_sdk.h"
#include "platform/controller.h"

namespace vx {

class OperationRegistry;

class GoogleAdMobController : public Controller, public SingleInstance<GoogleAdMobController> {
  public:
    static constexpr const char* kClassName = "GoogleAdMobController";
    GoogleAdMobController() { TakeInstance(this); }
    const char* className() const override { return kClassName; }

    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewardedAd;

    AdRequest CreateAdRequest();
    void RequestBanner();
    void RequestInterstitial();
    void ShowInterstitial();
    void CreateAndLoadRewardedAd();
    void ShowRewardedAd();
    // The banner's delayed show: waits `delay` seconds of real time, then shows the banner.
    // The caller starts it on one of its controllers.
    FrameTask ShowBannerAfter(float delay);

    static void Register(OperationRegistry& ops);
};

}  // namespace vx
