// The stand-in advertising SDK: test ads, their state, and the SDK's own thread that raises
// their events for the frame loop.
#include "platform/standin/ads_standin.h"

#include <utility>

namespace vx {

struct StandInAdsSdk::Ad {
    AdKind kind = AdKind::Banner;
    AdState state;
    AdEventHandlers* handlers = nullptr;  // the game-facing object's
    std::weak_ptr<void> owner;            // that object; the handlers are valid while it lives
};

// The game-facing objects: thin views on the stand-in's record of the ad.
class StandInAdObject {
  public:
    StandInAdObject(StandInAdsSdk* sdk, std::shared_ptr<StandInAdsSdk::Ad> ad)
        : sdk_(sdk), ad_(std::move(ad)) {}

  protected:
    StandInAdsSdk::AdState& state() { return ad_->state; }
    const StandInAdsSdk::AdState& state() const { return ad_->state; }
    void Load(const AdRequest& request) { sdk_->Load(ad_, request); }
    bool Loaded() const { return ad_->state.loaded && !ad_->state.destroyed; }
    // A full-screen ad opens over the game; a second show of an ad on screen does nothing.
    void ShowFullScreen() {
        if (!Loaded() || ad_->state.shown) return;
        ad_->state.shown = true;
        ad_->state.rewardPaid = false;
        ++ad_->state.showings;
        ++sdk_->revision_;
        sdk_->Post(ad_, AdEvent{AdEventType::Opening, "", "", 0});
    }
    void SetShown(bool shown) {
        if (ad_->state.destroyed || ad_->state.shown == shown) return;
        ad_->state.shown = shown;
        if (shown) ++ad_->state.showings;
        ++sdk_->revision_;
    }
    void MarkDestroyed() {
        if (ad_->state.destroyed) return;
        ad_->state.destroyed = true;
        ad_->state.shown = false;
        ++sdk_->revision_;
    }

  private:
    StandInAdsSdk* sdk_;
    std::shared_ptr<StandInAdsSdk::Ad> ad_;
};

namespace {

class Banner : public BannerView, StandInAdObject {
  public:
    using StandInAdObject::StandInAdObject;
    void LoadAd(const AdRequest& request) override { Load(request); }
    // Shown only once a screen asks; before it has loaded there is nothing to show yet, and
    // a destroyed banner stays gone.
    void Show() override { SetShown(true); }
    void Hide() override { SetShown(false); }
    void Destroy() override { MarkDestroyed(); }
};

class Interstitial : public InterstitialAd, StandInAdObject {
  public:
    using StandInAdObject::StandInAdObject;
    void LoadAd(const AdRequest& request) override { Load(request); }
    bool IsLoaded() const override { return Loaded(); }
    void Show() override { ShowFullScreen(); }
    void Destroy() override { MarkDestroyed(); }
};

class Rewarded : public RewardedAd, StandInAdObject {
  public:
    using StandInAdObject::StandInAdObject;
    void LoadAd(const AdRequest& request) override { Load(request); }
    bool IsLoaded() const override { return Loaded(); }
    void Show() override { ShowFullScreen(); }
};

int Index(AdKind kind) {
    return static_cast<int>(kind);
}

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

StandInAdsSdk::StandInAdsSdk(bool autoLoad, EventThread thread)
    : autoLoad_(autoLoad), thread_(thread) {}

StandInAdsSdk::~StandInAdsSdk() {
    // The thread ends once it has raised everything posted; only its end is waited for.
    if (worker_.joinable()) worker_.join();
}

void StandInAdsSdk::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    // With nothing left to raise the thread ends: an idle game keeps no thread for its ads.
    while (!toRaise_.empty()) {
        raised_.push_back(std::move(toRaise_.front()));
        toRaise_.pop_front();
        ++queued_;
        raiser_ = std::this_thread::get_id();
        flushed_.notify_all();
    }
    if (wake_) wake_();
    working_ = false;
}

void StandInAdsSdk::SetEventWake(std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(mutex_);
    wake_ = std::move(wake);
}

bool StandInAdsSdk::EventsWaiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !toRaise_.empty() || !raised_.empty();
}

void StandInAdsSdk::Post(std::shared_ptr<Ad> ad, AdEvent event) {
    if (thread_ == EventThread::None) {
        // Raised where it is asked for: the queue the frame loop takes from.
        raised_.push_back({std::move(ad), std::move(event)});
        if (wake_) wake_();
        return;
    }
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        toRaise_.push_back({std::move(ad), std::move(event)});
        ++posted_;
        if (!working_) working_ = start = true;
    }
    if (!start) return;
    // A thread for this work: the last one has raised all it had and is on its way out.
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread([this] { Work(); });
}

std::thread::id StandInAdsSdk::sdkThread() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return raiser_;
}

void StandInAdsSdk::Flush() {
    if (thread_ == EventThread::None) return;
    std::unique_lock<std::mutex> lock(mutex_);
    flushed_.wait(lock, [this] { return queued_ == posted_; });
}

void StandInAdsSdk::Initialize(std::function<void()> onComplete) {
    initialised_ = true;
    onInitialised_ = std::move(onComplete);
}

std::shared_ptr<StandInAdsSdk::Ad> StandInAdsSdk::Make(AdKind kind, const std::string& adUnitId) {
    auto ad = std::make_shared<Ad>();
    ad->kind = kind;
    ad->state.adUnitId = adUnitId;
    current_[Index(kind)] = ad;
    ++revision_;
    return ad;
}

void StandInAdsSdk::Load(const std::shared_ptr<Ad>& ad, const AdRequest& request) {
    ++requests_[Index(ad->kind)];
    ad->state.lastRequest = request;
    ad->state.loaded = false;
    if (autoLoad_) pendingLoads_.push_back(ad);
}

std::shared_ptr<BannerView> StandInAdsSdk::CreateBanner(const std::string& adUnitId, int width,
                                                        AdPosition position) {
    auto ad = Make(AdKind::Banner, adUnitId);
    ad->state.width = width;
    ad->state.position = position;
    auto view = std::make_shared<Banner>(this, ad);
    ad->handlers = &view->events;
    ad->owner = view;
    return view;
}

std::shared_ptr<InterstitialAd> StandInAdsSdk::CreateInterstitial(const std::string& adUnitId) {
    auto ad = Make(AdKind::Interstitial, adUnitId);
    auto obj = std::make_shared<Interstitial>(this, ad);
    ad->handlers = &obj->events;
    ad->owner = obj;
    return obj;
}

std::shared_ptr<RewardedAd> StandInAdsSdk::CreateRewardedAd(const std::string& adUnitId) {
    auto ad = Make(AdKind::Rewarded, adUnitId);
    auto obj = std::make_shared<Rewarded>(this, ad);
    ad->handlers = &obj->events;
    ad->owner = obj;
    return obj;
}

const StandInAdsSdk::AdState* StandInAdsSdk::current(AdKind kind) const {
    const auto& ad = current_[Index(kind)];
    return ad ? &ad->state : nullptr;
}

bool StandInAdsSdk::Raise(AdKind kind, AdEvent event) {
    auto ad = current_[Index(kind)];
    if (!ad) return false;
    Post(std::move(ad), std::move(event));
    return true;
}

bool StandInAdsSdk::TapAd(AdKind kind) {
    auto ad = current_[Index(kind)];
    if (!ad || !ad->state.shown || ad->state.destroyed || kind == AdKind::Rewarded) return false;
    if (kind == AdKind::Banner) Post(ad, AdEvent{AdEventType::Opening, "", "", 0});
    Post(ad, AdEvent{AdEventType::LeftApplication, "", "", 0});
    // The user comes back to the game: the ad's page closes, and an interstitial with it.
    if (kind == AdKind::Interstitial) {
        ad->state.shown = false;
        ++revision_;
    }
    Post(ad, AdEvent{AdEventType::Closed, "", "", 0});
    return true;
}

bool StandInAdsSdk::CloseAd(AdKind kind) {
    auto ad = current_[Index(kind)];
    if (!ad || !ad->state.shown || kind == AdKind::Banner) return false;
    if (kind == AdKind::Rewarded && !ad->state.rewardPaid) return false;
    ad->state.shown = false;
    ++revision_;
    Post(ad, AdEvent{AdEventType::Closed, "", "", 0});
    return true;
}

bool StandInAdsSdk::FinishVideo() {
    auto ad = current_[Index(AdKind::Rewarded)];
    if (!ad || !ad->state.shown || ad->state.rewardPaid) return false;
    ad->state.rewardPaid = true;
    ++revision_;
    Post(ad, AdEvent{AdEventType::UserEarnedReward, "", "Reward", 1});
    return true;
}

void StandInAdsSdk::DeliverEvents() {
    if (onInitialised_) {
        auto done = std::move(onInitialised_);
        onInitialised_ = nullptr;
        done();
    }
    // Loads asked for on an earlier frame complete now.
    std::deque<std::shared_ptr<Ad>> loads;
    loads.swap(pendingLoads_);
    for (auto& ad : loads) Post(ad, AdEvent{AdEventType::Loaded, "", "", 0});

    // Everything raised before this frame is delivered in it, so a run replays the same.
    Flush();
    std::deque<Pending> events;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events.swap(raised_);
    }
    for (Pending& p : events) {
        AdState& s = p.ad->state;
        const bool fullScreen = p.ad->kind != AdKind::Banner;
        switch (p.event.type) {
            case AdEventType::Loaded:
                s.loaded = true;
                break;
            case AdEventType::FailedToLoad:
                s.loaded = false;
                break;
            case AdEventType::Opening:
                if (fullScreen && !s.destroyed && !s.shown) {
                    s.shown = true;
                    ++s.showings;
                }
                break;
            case AdEventType::Closed:
                // A shown interstitial or video is used up once closed.
                if (fullScreen) {
                    s.shown = false;
                    s.loaded = false;
                }
                break;
            case AdEventType::UserEarnedReward:
                s.rewardPaid = true;
                break;
            default:
                break;
        }
        ++revision_;
        // An ad whose object the game has let go has nobody to tell.
        std::shared_ptr<void> alive = p.ad->owner.lock();
        if (alive && p.ad->handlers && !s.destroyed) p.ad->handlers->Dispatch(p.event);
    }
}

}  // namespace vx
