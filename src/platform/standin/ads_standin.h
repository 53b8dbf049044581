// The stand-in advertising SDK used off Android: test ads that load without a network, a record
// of what the game asked of it, and the events a test, the driver or a person at the window
// asks for. Like a mobile SDK it raises every event on a thread of its own, one that runs only
// while there are events to raise; the events wait in a queue until the frame loop takes them
// (DeliverEvents), in the order raised.
//
// Supports: one banner, interstitial and rewarded video at a time (the latest made of each
// kind); auto mode (every requested ad loads on the frame after its request) and manual mode
// (only Raise loads); showing raises the opening event of an interstitial or a video; the
// person's taps of the window (TapAd, CloseAd, FinishVideo); without a thread of its own
// (EventThread::None, for a backend without threads such as the browser's), the events are
// queued on the frame loop's thread directly, in the same order. Limits: never opens a link and
// never touches the network; Raise, the ad objects and DeliverEvents belong to the frame loop's
// thread. Depends on: the standard library's threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/ads_sdk.h"

namespace vx {

enum class AdKind { Banner, Interstitial, Rewarded };

class StandInAdsSdk : public AdsSdk {
  public:
    enum class EventThread { Own, None };
    // auto: every requested ad is loaded on the frame after its request; manual: only `Raise`.
    explicit StandInAdsSdk(bool autoLoad, EventThread thread = EventThread::Own);
    ~StandInAdsSdk() override;
    StandInAdsSdk(const StandInAdsSdk&) = delete;
    StandInAdsSdk& operator=(const StandInAdsSdk&) = delete;

    void Initialize(std::function<void()> onComplete) override;
    void SetiOSAppPauseOnBackground(bool pause) override { iosPause_ = pause; }
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, int width,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
    void DeliverEvents() override;

    // Raises `event` for the current ad of `kind` from the SDK's thread; the next frame
    // delivers it. False when there is no current ad of that kind.
    bool Raise(AdKind kind, AdEvent event);

    // Called (on the SDK's thread, or on the caller's without one) whenever an event is queued
    // for the frame loop, so a loop asleep until its next input wakes for it; null: none.
    // Once this returns, the old one is never called again.
    void SetEventWake(std::function<void()> wake);
    // Events raised or on their way that the next DeliverEvents hands to the game.
    bool EventsWaiting() const;

    // What a person does to a shown test ad. A tap on the body of the banner or the
    // interstitial is a click that takes the user out of the game: it leaves the application,
    // and the ad closes once the user is back. A tap on the video does nothing. False when
    // the ad is not on screen.
    bool TapAd(AdKind kind);
    // The close control of a shown interstitial, or of a video once it has paid out.
    bool CloseAd(AdKind kind);
    // The shown video has played to its end: it pays out once.
    bool FinishVideo();

    struct AdState {
        std::string adUnitId;
        int width = 0;
        AdPosition position = AdPosition::Top;
        bool loaded = false;
        bool shown = false;
        bool destroyed = false;
        bool rewardPaid = false;     // the video of this showing has paid out
        std::uint64_t showings = 0;  // raised by every show, so a viewer can tell a new one
        AdRequest lastRequest;
    };
    bool initialised() const { return initialised_; }
    bool iosPause() const { return iosPause_; }
    // The current ad of a kind, or null before the first one is made.
    const AdState* current(AdKind kind) const;
    int requests(AdKind kind) const { return requests_[static_cast<int>(kind)]; }
    // The thread that raised the latest event (no thread's id before the first, or without a
    // thread of its own).
    std::thread::id sdkThread() const;
    bool ownThread() const { return thread_ == EventThread::Own; }
    // Bumps whenever an ad appears, changes or goes, so a viewer knows to redraw.
    std::uint64_t revision() const { return revision_; }

    struct Ad;

  private:
    struct Pending {
        std::shared_ptr<Ad> ad;
        AdEvent event;
    };
    std::shared_ptr<Ad> Make(AdKind kind, const std::string& adUnitId);
    void Load(const std::shared_ptr<Ad>& ad, const AdRequest& request);
    // Hands the event to the SDK's thread, which queues it for the frame loop.
    void Post(std::shared_ptr<Ad> ad, AdEvent event);
    // Waits until the SDK's thread has queued everything posted so far.
    void Flush();
    void Work();

    bool autoLoad_;
    bool initialised_ = false;
    bool iosPause_ = false;
    std::function<void()> onInitialised_;
    int requests_[3] = {0, 0, 0};
    std::shared_ptr<Ad> current_[3];
    std::deque<std::shared_ptr<Ad>> pendingLoads_;  // auto mode: loaded on the next frame
    std::uint64_t revision_ = 0;

    // Between the frame loop and the SDK's thread: what to raise, and what has been raised.
    mutable std::mutex mutex_;
    std::condition_variable flushed_;
    std::deque<Pending> toRaise_;
    std::deque<Pending> raised_;
    std::uint64_t posted_ = 0, queued_ = 0;
    // A thread raises the events while any wait to be raised, and ends when none is left; the
    // frame loop starts one when it posts to an SDK with none at work.
    EventThread thread_;
    bool working_ = false;
    std::thread::id raiser_;
    std::thread worker_;
    std::function<void()> wake_;

    friend class StandInAdObject;
};

const char* AdKindName(AdKind kind);
bool ParseAdKind(const std::string& text, AdKind& out);
bool ParseAdEvent(const std::string& text, AdEventType& out);

}  // namespace vx
