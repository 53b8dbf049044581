// The advertising SDK as the game sees it: a top banner, interstitials and rewarded videos, and
// their events. A mobile SDK raises its events on a thread of its own; the SDK layer queues
// them and hands them to the game on the frame loop (DeliverEvents), in the order raised, so
// the game's handlers never run beside the frame loop.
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

// One handler per event of an ad; an empty one ignores the event. Banners and interstitials
// raise no reward and no failure to show; rewarded videos never leave the application.
struct AdEventHandlers {
    std::function<void()> onLoaded;
    std::function<void(const std::string& message)> onFailedToLoad;
    std::function<void()> onOpening;
    std::function<void()> onClosed;
    std::function<void()> onLeftApplication;
    std::function<void(const std::string& message)> onFailedToShow;
    std::function<void(const std::string& type, double amount)> onUserEarnedReward;

    // Calls the handler of `event`, if any.
    void Dispatch(const AdEvent& event) const {
        switch (event.type) {
            case AdEventType::Loaded:
                if (onLoaded) onLoaded();
                break;
            case AdEventType::FailedToLoad:
                if (onFailedToLoad) onFailedToLoad(event.message);
                break;
            case AdEventType::Opening:
                if (onOpening) onOpening();
                break;
            case AdEventType::Closed:
                if (onClosed) onClosed();
                break;
            case AdEventType::LeftApplication:
                if (onLeftApplication) onLeftApplication();
                break;
            case AdEventType::FailedToShow:
                if (onFailedToShow) onFailedToShow(event.message);
                break;
            case AdEventType::UserEarnedReward:
                if (onUserEarnedReward) onUserEarnedReward(event.rewardType, event.rewardAmount);
                break;
        }
    }
};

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
    AdEventHandlers events;
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    AdEventHandlers events;
};

class RewardedAd {
  public:
    virtual ~RewardedAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    AdEventHandlers events;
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
    // Hands the events raised since the last call to their handlers, on the calling thread
    // (the frame loop's), in the order raised.
    virtual void DeliverEvents() = 0;
};

}  // namespace vx
