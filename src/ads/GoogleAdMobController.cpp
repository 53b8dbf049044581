// The ad SDK's controller: every request is built here, the three ads live here, and the SDK's
// events (handed over to the frame loop by the SDK layer) end up in the handlers below, which
// keep the day's click counts and pay out the rewarded video.
#include "ads/GoogleAdMobController.h"

#include "ads/AdController.h"
#include "platform/device.h"
#include "platform/operations.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
#include "platform/std_compat.h"
#include "prefs/ThemeManager.h"
#include "screens/UIManager.h"

namespace vx {

namespace {

// The SDK of this launch; null in a test that runs the controller without one.
AdsSdk* Sdk() {
    // Null both when no runtime is set and when the runtime has no SDK, so each caller tests the
    // result before using it.
    Runtime* rt = CurrentRuntime();
    return rt ? rt->ads : nullptr;
}

// May be null. The click handlers then count from 0 and the other callers skip their update.
AdController* Counters() {
    return AdController::instance;
}

// The shortest decimal that reads back as the same number ("1", "0.5"), as numbers print by
// default.
std::string NumberText(double d) {
    return ShortestText(d);
}

}  // namespace

// Both conditions must hold: a stored count of 0 or 1 passes and 2 fails, while a stored date
// equal to today's refuses whatever the count is.
bool GoogleAdMobController::BannerLimitAllows() {
    // The count alone never refuses the request (Start zeroes it unless the stored date is
    // today, which refuses by itself); it stays because the screens' check reads the same rule
    // later in the run, where a date changed since the start lets the count decide.
    return Prefs().GetInt("bannerClick") <= 1 &&
           Prefs().GetString("dateBannerClick") != GetDevice().TodayText();
}

bool GoogleAdMobController::InterstitialLimitAllows() {
    // Stored counts up to 2 pass and 3 fails, and a click date of today refuses on its own, as for
    // the banner.
    return Prefs().GetInt("interstitialClick") <= 2 &&
           Prefs().GetString("dateInterstitialClick") != GetDevice().TodayText();
}

// The order matters: the stale counts are zeroed first, because RequestBanner reads them through
// BannerLimitAllows and the copy into the AdController at the end must see the reset values.
void GoogleAdMobController::Start() {
    const std::string& today = GetDevice().TodayText();
    // A restart on the day of the stored click keeps that day's count; with any other stored date
    // the count starts again from 0.
    if (Prefs().GetString("dateInterstitialClick") != today) Prefs().SetInt("interstitialClick", 0);
    if (Prefs().GetString("dateBannerClick") != today) Prefs().SetInt("bannerClick", 0);
    if (AdsSdk* sdk = Sdk()) {
        sdk->SetiOSAppPauseOnBackground(true);
        // The completion callback is empty: nothing here waits for the SDK to finish initializing,
        // and the banner is requested straight after.
        sdk->Initialize([] {});
    }
    RequestBanner();
    // The click handlers count on from these fields, not from the store, so they are seeded with
    // the stored values.
    if (AdController* c = Counters()) {
        c->bannerClick = Prefs().GetInt("bannerClick");
        c->interstitialClick = Prefs().GetInt("interstitialClick");
    }
}

// Shared by the banner, the interstitial and the rewarded ad, so a change to the child-directed or
// consent-age tags reaches all three.
AdRequest GoogleAdMobController::CreateAdRequest() {
    AdRequest request;
    request.tagForChildDirectedTreatment = true;
    request.extras["tag_for_under_age_of_consent"] = "true";
    return request;
}

void GoogleAdMobController::RequestBanner() {
    if (!BannerLimitAllows()) {
        Log("Limite de click banners est supérieur à 1");
        return;
    }
    AdsSdk* sdk = Sdk();
    if (!sdk) return;
    // The old banner is destroyed through its pointer before the next line replaces it; afterwards
    // it could no longer be reached from here.
    if (bannerView) bannerView->Destroy();
    bannerView = sdk->CreateBanner(GetSettings().bannerAdUnitId, kFullWidth, AdPosition::Top);
    AdEventHandlers& on = bannerView->events;
    // The handlers are attached before LoadAd so that no load event is missed. They capture a bare
    // this, so they must not run once the controller is gone.
    on.onLoaded = [this] { HandleAdLoaded(); };
    on.onFailedToLoad = [this](const std::string& m) { HandleAdFailedToLoad(m); };
    on.onOpening = [this] { HandleAdOpened(); };
    on.onClosed = [this] { HandleAdClosed(); };
    on.onLeftApplication = [this] { HandleAdLeftApplication(); };
    bannerView->LoadAd(CreateAdRequest());
}

void GoogleAdMobController::RequestInterstitial() {
    if (!InterstitialLimitAllows()) {
        Log("Limite de click interstitials est supérieur à 3");
        return;
    }
    // Raised at the request, not when the ad has loaded; the handlers for a failed load, a close
    // and a leave lower it again.
    if (AdController* c = Counters()) c->hasInterstitial = true;
    if (interstitial) interstitial->Destroy();
    if (AdsSdk* sdk = Sdk()) {
        interstitial = sdk->CreateInterstitial(GetSettings().interstitialAdUnitId);
        AdEventHandlers& on = interstitial->events;
        on.onLoaded = [this] { HandleInterstitialLoaded(); };
        on.onFailedToLoad = [this](const std::string& m) { HandleInterstitialFailedToLoad(m); };
        on.onOpening = [this] { HandleInterstitialOpened(); };
        on.onClosed = [this] { HandleInterstitialClosed(); };
        on.onLeftApplication = [this] { HandleInterstitialLeftApplication(); };
        interstitial->LoadAd(CreateAdRequest());
    }
    Log("<color=red>RequestInterstitial()</color>");
}

void GoogleAdMobController::ShowInterstitial() {
    // A call before loading has finished is dropped, not queued: the caller has to ask again
    // later.
    if (!interstitial || !interstitial->IsLoaded()) return;
    Log("Showing intertitial ad");
    interstitial->Show();
}

void GoogleAdMobController::CreateAndLoadRewardedAd() {
    AdsSdk* sdk = Sdk();
    if (!sdk) return;
    rewardedAd = sdk->CreateRewardedAd(GetSettings().rewardedAdUnitId);
    AdEventHandlers& on = rewardedAd->events;
    on.onLoaded = [this] { HandleRewardedAdLoaded(); };
    on.onFailedToLoad = [this](const std::string& m) { HandleRewardedAdFailedToLoad(m); };
    on.onOpening = [this] { HandleRewardedAdOpening(); };
    on.onFailedToShow = [this](const std::string& m) { HandleRewardedAdFailedToShow(m); };
    on.onUserEarnedReward = [this](const std::string& type, double amount) {
        HandleUserEarnedReward(type, amount);
    };
    on.onClosed = [this] { HandleRewardedAdClosed(); };
    rewardedAd->LoadAd(CreateAdRequest());
}

void GoogleAdMobController::ShowRewardedAd() {
    if (!rewardedAd || !rewardedAd->IsLoaded()) return;
    Log("Showing rewarded video");
    rewardedAd->Show();
}

FrameTask GoogleAdMobController::ShowBannerAfter(float delay) {
    // Remembers the hide count from before the wait. If it is 3 here and HideBanner runs during
    // the delay, it becomes 4 and the show is given up.
    const std::uint64_t hides = bannerHides_;
    co_await WaitForSecondsRealtime{delay};
    // The task waits on another controller; this one may have gone with its scene meanwhile.
    GoogleAdMobController* ads = GoogleAdMobController::instance;
    // The pointer comparison must come first: it reads no member, and its short circuit keeps
    // bannerView from being read on a destroyed controller.
    if (ads != this || !bannerView) co_return;
    // A hide after the show was asked for wins: the player-type screen's half-second show
    // must not put the banner over a board opened within that half second.
    if (bannerHides_ != hides) co_return;
    bannerView->Show();
}

void GoogleAdMobController::HideBanner() {
    // Counted even when there is no banner, so that a ShowBannerAfter still waiting is cancelled
    // in that case too.
    ++bannerHides_;
    if (bannerView) bannerView->Hide();
}

// --- Banner ----------------------------------------------------------------------------------

void GoogleAdMobController::HandleAdLoaded() {
    Log("HandleAdLoaded event received");
}

// A failed load is only logged; no retry is started from here.
void GoogleAdMobController::HandleAdFailedToLoad(const std::string& message) {
    Log("HandleFailedToReceiveAd event received with message: " + message);
}

void GoogleAdMobController::HandleAdOpened() {
    Log("HandleAdOpened event received");
}

void GoogleAdMobController::HandleAdClosed() {
    Log("HandleAdClosed event received");
    if (bannerView) bannerView->Destroy();
}

void GoogleAdMobController::HandleAdLeftApplication() {
    AdController* c = Counters();
    const int n = c ? c->bannerClick : 0;
    if (c) c->bannerClick = n + 1;
    Prefs().SetInt("bannerClick", n);
    // n is the count before this click, so only the first one (n = 0, 1 <= 1) writes the date.
    // From then on BannerLimitAllows refuses for the rest of that day.
    if (n + 1 <= 1) Prefs().SetString("dateBannerClick", GetDevice().TodayText());
    Log("HandleAdLeftApplication event received");
}

// --- Interstitial ----------------------------------------------------------------------------

void GoogleAdMobController::HandleInterstitialLoaded() {
    Log("HandleInterstitialLoaded event received");
}

void GoogleAdMobController::HandleInterstitialFailedToLoad(const std::string& message) {
    Log("HandleInterstitialFailedToLoad event received with message: " + message);
    if (AdController* c = Counters()) c->hasInterstitial = false;
}

void GoogleAdMobController::HandleInterstitialOpened() {
    Log("HandleInterstitialOpened event received");
}

void GoogleAdMobController::HandleInterstitialClosed() {
    Log("HandleInterstitialClosed event received");
    // Goes through HideBanner rather than the view itself, so a delayed show still pending is
    // called off as well.
    HideBanner();
    if (AdController* c = Counters()) c->hasInterstitial = false;
}

void GoogleAdMobController::HandleInterstitialLeftApplication() {
    Log("HandleInterstitialLeftApplication event received");
    AdController* c = Counters();
    // Cleared here too, without waiting for a close event.
    if (c) c->hasInterstitial = false;
    const int n = c ? c->interstitialClick : 0;
    if (c) c->interstitialClick = n + 1;
    Prefs().SetInt("interstitialClick", n);
    // The first two clicks (n = 0 and n = 1) write today's date; a third (n = 2, 3 <= 2 is false)
    // leaves the stored date alone.
    if (n + 1 <= 2) Prefs().SetString("dateInterstitialClick", GetDevice().TodayText());
}

// --- Rewarded video --------------------------------------------------------------------------

void GoogleAdMobController::HandleRewardedAdLoaded() {
    Log("HandleRewardedAdLoaded event received");
}

void GoogleAdMobController::HandleRewardedAdFailedToLoad(const std::string& message) {
    Log("HandleRewardedAdFailedToLoad event received with message: " + message);
}

void GoogleAdMobController::HandleRewardedAdOpening() {
    Log("HandleRewardedAdOpening event received");
}

void GoogleAdMobController::HandleRewardedAdFailedToShow(const std::string& message) {
    Log("HandleRewardedAdFailedToShow event received with message: " + message);
}

// The type and amount go only to the log: whatever they are, the reward is the purple theme.
void GoogleAdMobController::HandleUserEarnedReward(const std::string& type, double amount) {
    Log("HandleRewardedAdRewarded event received for " + NumberText(amount) + " " + type);
    // Stored before the managers are looked up, so the reward is kept even when no ThemeManager or
    // UIManager exists.
    Prefs().SetInt("rewardedPurple", 1);
    Log("<color=green>Purple theme rewarded</color>");
    if (ThemeManager* themes = ThemeManager::instance) {
        themes->RefreshThemeRequirement();
        themes->SwitchTheme("purple");
    }
    if (UIManager* ui = UIManager::instance) ui->ShowRewardSuccessPopup();
    HideBanner();
}

// Nothing is paid out or reloaded on closing: the reward has its own event, and another video
// needs a new CreateAndLoadRewardedAd call.
void GoogleAdMobController::HandleRewardedAdClosed() {
    Log("HandleRewardedAdClosed event received");
}

const Surface<GoogleAdMobController>& GoogleAdMobController::Declared() {
    using C = GoogleAdMobController;
    // Built once, on the first call, and shared afterwards. ShowBannerAfter and HideBanner are not
    // listed, so they are reached from C++ and not as declared operations.
    static const Surface<C> surface{
        .operations = {VX_MEMBER(C, RequestBanner), VX_MEMBER(C, RequestInterstitial),
                       VX_MEMBER(C, ShowInterstitial), VX_MEMBER(C, CreateAndLoadRewardedAd),
                       VX_MEMBER(C, ShowRewardedAd)},
    };
    return surface;
}

}  // namespace vx
