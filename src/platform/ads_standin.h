// The stand-in advertising SDK used off Android: it loads ads without a network, records what
// the game asked of it and raises the events a test asks for. Events are raised on a thread of
// the stand-in's own, like a real SDK's, queued, and handed to the game on the next frame.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ads_sdk.h"

namespace vx {

enum class AdKind { Banner, Interstitial, Rewarded };

class StandInAdsSdk : public AdsSdk {
  public:
    // auto: every requested ad is loaded on the frame after its request; manual: only `Raise`.
    explicit StandInAdsSdk(bool autoLoad) : autoLoad_(autoLoad) {}

    void Initialize(std::function<void()> onComplete) override;
    void SetiOSAppPauseOnBackground(bool pause) override { iosPause_ = pause; }
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, int width,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
    void DeliverEvents() override;

    // Raises `type` for the current ad of `kind` from another thread; delivered next frame.
    // False when there is no current ad of that kind.
    bool Raise(AdKind kind, AdEvent event);

    struct AdState {
        std::string adUnitId;
        bool loaded = false;
        bool shown = false;
        bool destroyed = false;
        AdRequest lastRequest;
    };
    bool initialised() const { return initialised_; }
    bool iosPause() const { return iosPause_; }
    // The current ad of a kind, or null before the first one is made.
    const AdState* current(AdKind kind) const;
    int requests(AdKind kind) const { return requests_[static_cast<int>(kind)]; }

    // The stand-in's objects; public so the SDK's pieces can reach one another.
    struct Ad;

  private:
    void Queue(std::shared_ptr<Ad> ad, AdEvent event, bool fromOtherThread);
    void Loaded(const std::shared_ptr<Ad>& ad);

    bool autoLoad_;
    bool initialised_ = false;
    bool iosPause_ = false;
    std::function<void()> onInitialised_;
    int requests_[3] = {0, 0, 0};
    std::shared_ptr<Ad> current_[3];
    std::deque<std::shared_ptr<Ad>> pendingLoads_;  // auto mode: loaded on the next frame

    struct Pending {
        std::shared_ptr<Ad> ad;
        AdEvent event;
    };
    std::mutex mutex_;
    std::deque<Pending> events_;
    friend struct StandInAdObjects;
};

const char* AdKindName(AdKind kind);
bool ParseAdKind(const std::string& text, AdKind& out);
bool ParseAdEvent(const std::string& text, AdEventType& out);

}  // namespace vx
