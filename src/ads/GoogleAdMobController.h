// The one place that talks to the advertising SDK: the banner, the interstitial, the rewarded
// video, their events and the daily click limits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads_sdk.h"
#include "platform/surface.h"

namespace vx {

class OperationRegistry;

class GoogleAdMobController : public DeclaredController<GoogleAdMobController>,
                              public SingleInstance<GoogleAdMobController> {
  public:
    static constexpr const char* kClassName = "GoogleAdMobController";
    GoogleAdMobController() { TakeInstance(this); }
    const char* className() const override { return kClassName; }

    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewardedAd;

    // Resets the day's click counts on a new day, starts the SDK and requests the banner.
    void Start() override;

    // The day's click limits, from the stored counts and dates: whether the banner (the
    // interstitial) may still be requested and shown today. The banner's request and the
    // screens' banner check read the first; the interstitial's request and the boards' show
    // read the second.
    static bool BannerLimitAllows();
    static bool InterstitialLimitAllows();

    AdRequest CreateAdRequest();
    void RequestBanner();
    void RequestInterstitial();
    void ShowInterstitial();
    void CreateAndLoadRewardedAd();
    void ShowRewardedAd();
    // The banner's delayed show: waits `delay` seconds of real time, then shows the banner,
    // unless the banner was hidden meanwhile (the board screen opened during the wait). The
    // caller starts it on one of its controllers.
    FrameTask ShowBannerAfter(float delay);
    // Hides the banner at once, and drops the delayed shows still waiting.
    void HideBanner();

    // The banner's events.
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const std::string& message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();
    // The interstitial's events.
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();
    // The rewarded video's events.
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleUserEarnedReward(const std::string& type, double amount);
    void HandleRewardedAdClosed();

    // The fields the scene binds, the operations and the state fields.
    static const Surface<GoogleAdMobController>& Declared();

  private:
    std::uint64_t bannerHides_ = 0;
};

}  // namespace vx
