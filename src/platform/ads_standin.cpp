// The stand-in advertising SDK.
#include "platform/ads_standin.h"

#include <thread>

namespace vx {

// Imitates an advertising SDK in memory. Each Create call pairs a game-facing object with an Ad
// record and makes that record the current one of its kind. Load requests and raised events only
// queue up; DeliverEvents later turns pending loads into Loaded events, updates each record and
// then calls its handler. The game-facing object and the queues share ownership of the record, so
// its state can outlive the object the game held.
struct StandInAdsSdk::Ad {
    AdKind kind;
    StandInAdsSdk* sdk;
    AdState state;
    AdEventHandler* handler = nullptr;  // the game-facing object's onEvent
    // Weak because the object already owns this record; a strong pointer back would form a cycle
    // and neither would be freed. The handler points inside that object, so this must be locked
    // before the handler is used.
    std::weak_ptr<void> owner;          // that object; the handler is valid while it lives
    bool loadRequested = false;
};

namespace {

class Banner : public BannerView {
  public:
    Banner(StandInAdsSdk* sdk, std::shared_ptr<StandInAdsSdk::Ad> ad,
           std::function<void(const AdRequest&)> load)
        : sdk_(sdk), ad_(std::move(ad)), load_(std::move(load)) {}
    void LoadAd(const AdRequest& request) override { load_(request); }
    void Show() override { ad_->state.shown = true; }
    void Hide() override { ad_->state.shown = false; }
    void Destroy() override {
        ad_->state.destroyed = true;
        ad_->state.shown = false;
    }
    StandInAdsSdk* sdk_;
    std::shared_ptr<StandInAdsSdk::Ad> ad_;
    std::function<void(const AdRequest&)> load_;
};

class Interstitial : public InterstitialAd {
  public:
    Interstitial(std::shared_ptr<StandInAdsSdk::Ad> ad, std::function<void(const AdRequest&)> load)
        : ad_(std::move(ad)), load_(std::move(load)) {}
    void LoadAd(const AdRequest& request) override { load_(request); }
    bool IsLoaded() const override { return ad_->state.loaded && !ad_->state.destroyed; }
    // Only marks the ad as shown, and does nothing unless it is loaded. No Opening or Closed event
    // follows from it; those come through Raise.
    void Show() override {
        if (IsLoaded()) ad_->state.shown = true;
    }
    void Destroy() override {
        ad_->state.destroyed = true;
        ad_->state.shown = false;
    }
    std::shared_ptr<StandInAdsSdk::Ad> ad_;
    std::function<void(const AdRequest&)> load_;
};

class Rewarded : public RewardedAd {
  public:
    Rewarded(std::shared_ptr<StandInAdsSdk::Ad> ad, std::function<void(const AdRequest&)> load)
        : ad_(std::move(ad)), load_(std::move(load)) {}
    void LoadAd(const AdRequest& request) override { load_(request); }
    bool IsLoaded() const override { return ad_->state.loaded; }
    void Show() override {
        if (IsLoaded()) ad_->state.shown = true;
    }
    std::shared_ptr<StandInAdsSdk::Ad> ad_;
    std::function<void(const AdRequest&)> load_;
};

}  // namespace

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
    }
    return "?";
}

// Compares against AdKindName, so the two stay in step. The match is exact, and out is left
// untouched on failure.
bool ParseAdKind(const std::string& text, AdKind& out) {
    for (AdKind k : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
        if (text == AdKindName(k)) {
            out = k;
            return true;
        }
    }
    return false;
}

bool ParseAdEvent(const std::string& text, AdEventType& out) {
    static const std::pair<const char*, AdEventType> names[] = {
        {"loaded", AdEventType::Loaded},           {"failed", AdEventType::FailedToLoad},
        {"opening", AdEventType::Opening},         {"closed", AdEventType::Closed},
        {"left", AdEventType::LeftApplication},    {"failedtoshow", AdEventType::FailedToShow},
        {"reward", AdEventType::UserEarnedReward},
    };
    for (const auto& [name, type] : names) {
        if (text == name) {
            out = type;
            return true;
        }
    }
    return false;
}

// The flag is set at once, but the callback waits for the next DeliverEvents. A second call before
// then replaces the first callback.
void StandInAdsSdk::Initialize(std::function<void()> onComplete) {
    initialised_ = true;
    onInitialised_ = std::move(onComplete);
}

std::shared_ptr<BannerView> StandInAdsSdk::CreateBanner(const std::string& adUnitId, int,
                                                        AdPosition) {
    auto ad = std::make_shared<Ad>(Ad{AdKind::Banner, this, {}, nullptr, {}, false});
    ad->state.adUnitId = adUnitId;
    // The callback keeps a plain pointer to the SDK, so the SDK must outlive any object that may
    // still call LoadAd. A new request clears loaded until a Loaded event is delivered; without
    // autoLoad_ that takes a Raise.
    auto view = std::make_shared<Banner>(this, ad, [this, ad](const AdRequest& r) {
        ++requests_[0];
        ad->state.lastRequest = r;
        ad->state.loaded = false;
        if (autoLoad_) pendingLoads_.push_back(ad);
    });
    ad->handler = &view->onEvent;
    ad->owner = view;
    // The slot number must equal the AdKind value, since current, Raise and requests index by it.
    // Replacing the slot redirects later Raise calls, while events already queued stay with the
    // old ad.
    current_[0] = ad;
    return view;
}

std::shared_ptr<InterstitialAd> StandInAdsSdk::CreateInterstitial(const std::string& adUnitId) {
    auto ad = std::make_shared<Ad>(Ad{AdKind::Interstitial, this, {}, nullptr, {}, false});
    ad->state.adUnitId = adUnitId;
    auto obj = std::make_shared<Interstitial>(ad, [this, ad](const AdRequest& r) {
        ++requests_[1];
        ad->state.lastRequest = r;
        ad->state.loaded = false;
        if (autoLoad_) pendingLoads_.push_back(ad);
    });
    ad->handler = &obj->onEvent;
    ad->owner = obj;
    current_[1] = ad;
    return obj;
}

std::shared_ptr<RewardedAd> StandInAdsSdk::CreateRewardedAd(const std::string& adUnitId) {
    auto ad = std::make_shared<Ad>(Ad{AdKind::Rewarded, this, {}, nullptr, {}, false});
    ad->state.adUnitId = adUnitId;
    auto obj = std::make_shared<Rewarded>(ad, [this, ad](const AdRequest& r) {
        ++requests_[2];
        ad->state.lastRequest = r;
        ad->state.loaded = false;
        if (autoLoad_) pendingLoads_.push_back(ad);
    });
    ad->handler = &obj->onEvent;
    ad->owner = obj;
    current_[2] = ad;
    return obj;
}

// The pointer leads into the Ad record, so do not keep it across the creation of another ad of the
// same kind.
const StandInAdsSdk::AdState* StandInAdsSdk::current(AdKind kind) const {
    const auto& ad = current_[static_cast<int>(kind)];
    return ad ? &ad->state : nullptr;
}

void StandInAdsSdk::Queue(std::shared_ptr<Ad> ad, AdEvent event, bool fromOtherThread) {
    auto push = [this, ad, event]() {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back({ad, event});
    };
    if (fromOtherThread) {
        // Joining at once means the event is queued when this returns, so successive calls keep
        // their order. The caller must not hold mutex_, or the new thread could never finish.
        std::thread(push).join();
    } else {
        push();
    }
}

bool StandInAdsSdk::Raise(AdKind kind, AdEvent event) {
    auto ad = current_[static_cast<int>(kind)];
    if (!ad) return false;
    Queue(ad, std::move(event), true);
    return true;
}

void StandInAdsSdk::DeliverEvents() {
    if (onInitialised_) {
        // Moved out and cleared before the call, so it runs once and may itself call Initialize
        // without losing the new callback.
        auto done = std::move(onInitialised_);
        onInitialised_ = nullptr;
        // Runs before pendingLoads_ is taken, so an ad requested inside this callback in auto mode
        // is loaded by this same call.
        done();
    }
    // Loads asked for on an earlier frame complete now.
    std::deque<std::shared_ptr<Ad>> loads;
    loads.swap(pendingLoads_);
    // Loads join behind events already raised. If an ad was requested and FailedToLoad then raised
    // before this call, the failure is delivered first and Loaded second, leaving loaded true.
    for (auto& ad : loads) Queue(ad, AdEvent{AdEventType::Loaded, "", "", 0}, false);

    std::deque<Pending> events;
    {
        // The lock covers only the swap. Handlers run without it, so one that raises an event does
        // not deadlock, and that event waits for the next call.
        std::lock_guard<std::mutex> lock(mutex_);
        events.swap(events_);
    }
    for (Pending& p : events) {
        AdState& s = p.ad->state;
        switch (p.event.type) {
            case AdEventType::Loaded:
                s.loaded = true;
                break;
            case AdEventType::FailedToLoad:
                s.loaded = false;
                break;
            case AdEventType::Opening:
                s.shown = true;
                break;
            case AdEventType::Closed:
                s.shown = false;
                // A shown interstitial or video is used up once closed.
                if (p.ad->kind != AdKind::Banner) s.loaded = false;
                break;
            default:
                break;
        }
        // An ad whose object the game has let go has nobody to tell.
        std::shared_ptr<void> alive = p.ad->owner.lock();
        // State is updated even when no handler runs, and before one does, so a Loaded handler
        // already sees IsLoaded as true. The locked pointer keeps the object alive if the handler
        // drops the game's last reference.
        if (alive && *p.ad->handler && !s.destroyed) (*p.ad->handler)(p.event);
    }
}

}  // namespace vx
