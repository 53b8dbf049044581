// The advertising SDK as the game sees it: a top banner, interstitials and rewarded videos, and
// their events. Events may be raised on the SDK's own thread; the SDK object queues them and
// hands them to the game on the frame loop (DeliverEvents), so handlers never race the game.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vx {

struct AdRequest {
    bool tagForChildDirectedTreatment = false;
    std::map<std::string, std::string> extras;
};

enum class AdEventType {
    Loaded,
    FailedToLoad,
    Opening,
    Closed,
    LeftApplication,
    FailedToShow,
    UserEarnedReward
};

struct AdEvent {
    AdEventType type = AdEventType::Loaded;
    std::string message;     // failed to load / failed to show
    std::string rewardType;  // user earned reward
    double rewardAmount = 0;
};

using AdEventHandler = std::function<void(const AdEvent&)>;

enum class AdPosition { Top, Bottom };
// The SDK's marker for "as wide as the screen".
inline constexpr int kFullWidth = -1;

class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    AdEventHandler onEvent;
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    AdEventHandler onEvent;
};

class RewardedAd {
  public:
    virtual ~RewardedAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    AdEventHandler onEvent;
};

class AdsSdk {
  public:
    virtual ~AdsSdk() = default;
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
    // An anchored adaptive banner size for portrait, `width` wide (kFullWidth: the screen).
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, int width,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
    // Hands the events raised since the last call to their handlers, on the calling thread.
    virtual void DeliverEvents() = 0;
};

}  // namespace vx
