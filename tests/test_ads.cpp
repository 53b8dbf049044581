// The advertising: what a launch asks of the SDK, every request's tags, the banner's and the
// interstitial's daily click limits across relaunches and days, the interstitial between rounds
// (requested, not loaded, failed, shown and closed), a banner closed for good, and the SDK's
// events, raised on its own thread, handled on the frame loop in the order raised.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdController.h"
#include "ads/GoogleAdMobController.h"
#include "game_driver_fixture.h"
#include "platform/device.h"
#include "platform/standin/ads_standin.h"

#ifdef VX_HAVE_WINDOW
#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/sdl/AdOverlay.h"
#include "platform/sdl/Window.h"
#include "window_game_fixture.h"
#endif

namespace {

using vx_test::GameDriver;
using json = nlohmann::json;

const std::string kToday = vx::TodayTextFor(2026, 12, 23);

// The identifiers the settings file gives, read here on their own.
std::string AdUnit(const std::string& kind) {
    std::ifstream in(std::string(VX_SOURCE_DIR "/assets/settings.json"));
    return json::parse(in)["adUnits"][kind].get<std::string>();
}

class Advertising : public GameDriver {
  protected:
    // Plays `rounds` two-player rounds on the 3x3 board from the main menu.
    void PlayRounds(int rounds) {
        OpenTwoPlayerBoard(true);
        for (int i = 0; i < rounds; ++i) PlayRoundWonByStarter(true);
    }
};

TEST_F(Advertising, ALaunchStartsTheSdkAndRequestsOnlyTheBanner) {
    Launch();
    const json p = Prefs();
    EXPECT_EQ(p["bannerClick"]["value"], 0);
    EXPECT_EQ(p["interstitialClick"]["value"], 0);
    EXPECT_FALSE(p.contains("dateBannerClick"));
    EXPECT_FALSE(p.contains("dateInterstitialClick"));
    const json ads = Ads();
    EXPECT_TRUE(ads["initialised"].get<bool>());
    EXPECT_TRUE(sdk().iosPause());
    EXPECT_EQ(ads["requests"], json({{"banner", 1}, {"interstitial", 0}, {"rewarded", 0}}));
    EXPECT_TRUE(ads["interstitial"].is_null());
    EXPECT_TRUE(ads["rewarded"].is_null());
    // Loaded on the frame after the request; shown by the main menu.
    EXPECT_EQ(ads["banner"], json({{"loaded", true}, {"shown", true}, {"destroyed", false}}));
    const vx::StandInAdsSdk::AdState* banner = sdk().current(vx::AdKind::Banner);
    EXPECT_EQ(banner->adUnitId, AdUnit("banner"));
    EXPECT_EQ(banner->width, vx::kFullWidth);
    EXPECT_EQ(banner->position, vx::AdPosition::Top);
    EXPECT_EQ(Controller("AdController"), json({{"playedCounter", 0},
                                                {"cannotPlay", false},
                                                {"bannerClick", 0},
                                                {"interstitialClick", 0},
                                                {"hasInterstitial", false}}));
}

TEST_F(Advertising, EveryRequestIsChildDirectedWithTheUnderAgeExtra) {
    Launch();
    OpenThemeScreen();
    PickAndApply("purple");
    Press({"bu_watch"});
    // The video takes the back key while it is up: it is closed first.
    Do("frames 2");
    Do("ad rewarded closed");
    Do("back");
    Do("back");
    Do("back");
    PlayRounds(4);
    const std::map<std::string, std::string> extras{{"tag_for_under_age_of_consent", "true"}};
    for (vx::AdKind kind : {vx::AdKind::Banner, vx::AdKind::Interstitial, vx::AdKind::Rewarded}) {
        const vx::StandInAdsSdk::AdState* ad = sdk().current(kind);
        ASSERT_NE(ad, nullptr) << vx::AdKindName(kind);
        EXPECT_TRUE(ad->lastRequest.tagForChildDirectedTreatment) << vx::AdKindName(kind);
        EXPECT_EQ(ad->lastRequest.extras, extras) << vx::AdKindName(kind);
        EXPECT_EQ(ad->adUnitId, AdUnit(vx::AdKindName(kind)));
    }
}

// One counted banner click stops the banner for the rest of the day, across relaunches; the
// next day starts the count again.
TEST_F(Advertising, ABannerClickEndsTheBannerForTheDay) {
    Launch();
    Do("ad banner left");
    json p = Prefs();
    EXPECT_EQ(p["bannerClick"]["value"], 0);  // one behind the count in memory
    EXPECT_EQ(p["dateBannerClick"]["value"], kToday);
    EXPECT_EQ(Controller("AdController")["bannerClick"], 1);
    EXPECT_TRUE(Contains(Log(), "HandleAdLeftApplication event received"));

    Do("restart");
    Do("wait 7");
    EXPECT_TRUE(Contains(Log(), "Limite de click banners est supérieur à 1"));
    json ads = Ads();
    EXPECT_EQ(ads["requests"]["banner"], 0);
    EXPECT_TRUE(ads["banner"].is_null());
    EXPECT_EQ(Prefs()["bannerClick"]["value"], 0);
    EXPECT_EQ(Controller("AdController")["bannerClick"], 0);

    Launch({"--today", "2026-12-24"});
    EXPECT_FALSE(Contains(Log(), "Limite de click banners est supérieur à 1"));
    ads = Ads();
    EXPECT_EQ(ads["requests"]["banner"], 1);
    EXPECT_TRUE(ads["banner"]["shown"].get<bool>());
    p = Prefs();
    EXPECT_EQ(p["bannerClick"]["value"], 0);
    EXPECT_EQ(p["dateBannerClick"]["value"], kToday);  // replaced only by a later click
}

TEST_F(Advertising, StoredCountsAboveTheLimitBlockOnTheirOwnUntilANewDay) {
    Launch();
    store().SetInt("bannerClick", 2);
    store().SetInt("interstitialClick", 3);
    store().SetString("dateBannerClick", vx::TodayTextFor(2026, 12, 23));
    store().SetString("dateInterstitialClick", vx::TodayTextFor(2026, 12, 23));
    Launch();
    EXPECT_EQ(Controller("AdController")["bannerClick"], 2);
    EXPECT_EQ(Controller("AdController")["interstitialClick"], 3);
    EXPECT_EQ(Ads()["requests"]["banner"], 0);
    Launch({"--today", "2026-12-24"});
    const json p = Prefs();
    EXPECT_EQ(p["bannerClick"]["value"], 0);
    EXPECT_EQ(p["interstitialClick"]["value"], 0);
    EXPECT_EQ(Ads()["requests"]["banner"], 1);
}

TEST_F(Advertising, ABannerClosedIsDestroyedAndNotMadeAgainInTheRun) {
    Launch();
    Do("ad banner closed");
    EXPECT_TRUE(Contains(Log(), "HandleAdClosed event received"));
    EXPECT_TRUE(Ads()["banner"]["destroyed"].get<bool>());
    // Every menu screen asks to show the banner; none brings it back.
    Press({"bu_scores", "bu_back_score", "bu_settings", "bu_back_setting", "bu_new_game"});
    Do("wait 1");
    const json ads = Ads();
    EXPECT_EQ(ads["requests"]["banner"], 1);
    EXPECT_EQ(ads["banner"], json({{"loaded", true}, {"shown", false}, {"destroyed", true}}));
}

// The board screen hides the banner, also when it opens within the half second of the
// player-type screen's delayed show.
TEST_F(Advertising, TheBoardNeverShowsTheBanner) {
    Launch();
    OpenTwoPlayerBoard(true);
    EXPECT_FALSE(Ads()["banner"]["shown"].get<bool>());
    Do("wait 1");
    EXPECT_FALSE(Ads()["banner"]["shown"].get<bool>());
    Do("back");
    Do("wait 0.6");
    EXPECT_TRUE(Ads()["banner"]["shown"].get<bool>());
}

TEST_F(Advertising, TheFourthRoundRequestsAndTheFifthShowsTheInterstitial) {
    Launch();
    PlayRounds(3);
    EXPECT_EQ(Ads()["requests"]["interstitial"], 0);
    PlayRoundWonByStarter(true);
    std::vector<std::string> log = Log();
    EXPECT_TRUE(Contains(log, "<color=red>RequestInterstitial()</color>"));
    EXPECT_TRUE(Contains(log, "<color=red>Interstitial requested in 3 Grids == </color>True"));
    EXPECT_TRUE(Controller("AdController")["hasInterstitial"].get<bool>());
    EXPECT_TRUE(Contains(log, "HandleInterstitialLoaded event received"));
    PlayRoundWonByStarter(true);
    log = Log();
    EXPECT_TRUE(Contains(log, "Showing intertitial ad"));
    EXPECT_TRUE(Contains(log, "HandleInterstitialOpened event received"));
    EXPECT_TRUE(Ads()["interstitial"]["shown"].get<bool>());
    Do("ad interstitial closed");
    EXPECT_TRUE(Contains(Log(), "HandleInterstitialClosed event received"));
    EXPECT_FALSE(Controller("AdController")["hasInterstitial"].get<bool>());
    EXPECT_EQ(Ads()["interstitial"],
              json({{"loaded", false}, {"shown", false}, {"destroyed", false}}));
    EXPECT_FALSE(Ads()["banner"]["shown"].get<bool>());
}

// The result popup is shared by both boards; its button clears the board in play, so through
// the pause around an interstitial the other board's cells stay disabled and only the pause's
// end gives them back.
TEST_F(Advertising, ThePauseKeepsTheOtherBoardDisabledOnEitherBoard) {
    struct Case {
        bool x3;
        int showAt;  // the round whose button shows the interstitial
    };
    for (const Case c : {Case{true, 5}, Case{false, 4}}) {
        SCOPED_TRACE(c.x3 ? "3x3" : "5x5");
        Launch();
        OpenTwoPlayerBoard(c.x3);
        for (int i = 0; i < c.showAt; ++i) PlayRoundWonByStarter(c.x3);
        ASSERT_TRUE(Ads()["interstitial"]["shown"].get<bool>());
        auto enabled = [&](bool x3, int cells) {
            int n = 0;
            for (int i = 1; i <= cells; ++i)
                n += Element(std::string("cellX") + (x3 ? "3_" : "4_") +
                             std::to_string(i))["enabled"]
                         .get<bool>();
            return n;
        };
        const int own = c.x3 ? 9 : 25, other = c.x3 ? 25 : 9;
        EXPECT_EQ(enabled(c.x3, own), own);
        EXPECT_EQ(enabled(!c.x3, other), 0);
        Do("ad interstitial closed");
        Do("wait 0.6");
        EXPECT_FALSE(Controller("AdController")["cannotPlay"].get<bool>());
        EXPECT_EQ(enabled(!c.x3, other), other);
    }
}

TEST_F(Advertising, AnInterstitialNotYetLoadedIsNeverShown) {
    Launch({"--ads", "manual"});
    PlayRounds(4);
    EXPECT_TRUE(Controller("AdController")["hasInterstitial"].get<bool>());
    Log();
    vx::GoogleAdMobController::instance->ShowInterstitial();
    PlayRoundWonByStarter(true);
    const std::vector<std::string> log = Log();
    EXPECT_FALSE(Contains(log, "Showing intertitial ad"));
    // The moment still pauses play.
    EXPECT_TRUE(Contains(log, "cannot play : True"));
    EXPECT_EQ(Ads()["interstitial"],
              json({{"loaded", false}, {"shown", false}, {"destroyed", false}}));
    EXPECT_EQ(Controller("AdController")["playedCounter"], 0);
}

TEST_F(Advertising, AFailedLoadLetsTheBoardsRequestAgain) {
    Launch({"--ads", "manual"});
    PlayRounds(4);
    Do("ad interstitial failed No fill");
    EXPECT_TRUE(
        Contains(Log(), "HandleInterstitialFailedToLoad event received with message: No fill"));
    EXPECT_FALSE(Controller("AdController")["hasInterstitial"].get<bool>());
    // Round 5 is the moment (the counter back to 0); round 9 brings it to 4 again.
    for (int i = 0; i < 5; ++i) PlayRoundWonByStarter(true);
    EXPECT_EQ(Ads()["requests"]["interstitial"], 2);
    EXPECT_TRUE(Controller("AdController")["hasInterstitial"].get<bool>());
}

// An interstitial click ends the interstitials for the day: none is requested, none shown,
// while the moment still pauses play; the next day they come back.
TEST_F(Advertising, AnInterstitialClickEndsTheInterstitialsForTheDay) {
    Launch();
    PlayRounds(5);
    ASSERT_TRUE(Ads()["interstitial"]["shown"].get<bool>());
    Do("ad interstitial left");
    EXPECT_TRUE(Contains(Log(), "HandleInterstitialLeftApplication event received"));
    json p = Prefs();
    EXPECT_EQ(p["interstitialClick"]["value"], 0);
    EXPECT_EQ(p["dateInterstitialClick"]["value"], kToday);
    EXPECT_EQ(Controller("AdController")["interstitialClick"], 1);
    EXPECT_FALSE(Controller("AdController")["hasInterstitial"].get<bool>());

    Do("restart");
    Do("wait 7");
    PlayRounds(4);
    std::vector<std::string> log = Log();
    EXPECT_TRUE(Contains(log, "Limite de click interstitials est supérieur à 3"));
    EXPECT_TRUE(Contains(log, "<color=red>Interstitial requested in 3 Grids == </color>False"));
    EXPECT_FALSE(Controller("AdController")["hasInterstitial"].get<bool>());
    PlayRoundWonByStarter(true);
    log = Log();
    EXPECT_FALSE(Contains(log, "<color=green>Interstitial shown in 3 Grids Mode</color>"));
    EXPECT_TRUE(Contains(log, "cannot play : True"));
    EXPECT_EQ(Ads()["requests"]["interstitial"], 0);

    Launch({"--today", "2026-12-24"});
    EXPECT_EQ(Prefs()["interstitialClick"]["value"], 0);
    PlayRounds(4);
    EXPECT_EQ(Ads()["requests"]["interstitial"], 1);
}

// Clicks after the first of the day: the stored count trails the one in memory by one and the
// date is stamped only while the count in memory is within the limit.
TEST_F(Advertising, LaterClicksCountWithoutStampingTheDate) {
    Launch();
    auto* counters = vx::AdController::instance;
    auto* ads = vx::GoogleAdMobController::instance;
    struct Row {
        int before;
        int stored;
        bool stamped;
    };
    for (const Row& row : {Row{0, 0, true}, Row{1, 1, false}, Row{2, 2, false}}) {
        store().SetString("dateBannerClick", "");
        counters->bannerClick = row.before;
        ads->HandleAdLeftApplication();
        EXPECT_EQ(counters->bannerClick, row.before + 1);
        EXPECT_EQ(store().GetInt("bannerClick"), row.stored);
        EXPECT_EQ(store().GetString("dateBannerClick"), row.stamped ? kToday : "");
    }
    for (const Row& row : {Row{0, 0, true}, Row{1, 1, true}, Row{2, 2, false}}) {
        store().SetString("dateInterstitialClick", "");
        counters->interstitialClick = row.before;
        ads->HandleInterstitialLeftApplication();
        EXPECT_EQ(counters->interstitialClick, row.before + 1);
        EXPECT_EQ(store().GetInt("interstitialClick"), row.stored);
        EXPECT_EQ(store().GetString("dateInterstitialClick"), row.stamped ? kToday : "");
    }
}

// --- The SDK's thread --------------------------------------------------------------------------

// Events raised on the SDK's own thread reach their handlers only when the frame loop takes
// them, on the frame loop's thread, in the order raised, however the two threads interleave.
// Without a thread of its own (the browser's backend) the same holds, and no thread starts.
TEST(AdsThread, EventsFromTheSdkThreadAreHandledInOrderOnTheFrameLoop) {
    for (const auto mode :
         {vx::StandInAdsSdk::EventThread::Own, vx::StandInAdsSdk::EventThread::None}) {
        const bool own = mode == vx::StandInAdsSdk::EventThread::Own;
        SCOPED_TRACE(own ? "own thread" : "no thread");
        vx::StandInAdsSdk sdk(false, mode);
        auto banner = sdk.CreateBanner("b", vx::kFullWidth, vx::AdPosition::Top);
        auto interstitial = sdk.CreateInterstitial("i");
        std::vector<std::string> seen;
        bool offLoop = false;
        const std::thread::id loop = std::this_thread::get_id();
        auto record = [&](const std::string& what) {
            offLoop = offLoop || std::this_thread::get_id() != loop;
            seen.push_back(what);
        };
        banner->events.onFailedToLoad = [&](const std::string& m) { record("b" + m); };
        interstitial->events.onFailedToLoad = [&](const std::string& m) { record("i" + m); };
        EXPECT_EQ(sdk.ownThread(), own);

        std::vector<std::string> expected;
        for (int i = 0; i < 400; ++i) {
            const bool toBanner = i % 3 != 0;
            sdk.Raise(toBanner ? vx::AdKind::Banner : vx::AdKind::Interstitial,
                      vx::AdEvent{vx::AdEventType::FailedToLoad, std::to_string(i), "", 0});
            expected.push_back((toBanner ? "b" : "i") + std::to_string(i));
            // Frames now and then, while the SDK's thread is still queueing.
            if (i % 37 == 0) sdk.DeliverEvents();
        }
        EXPECT_LT(seen.size(), expected.size()) << "raising must not run the handlers";
        sdk.DeliverEvents();
        EXPECT_EQ(seen, expected);
        EXPECT_FALSE(offLoop);
        // Raised on a thread of the SDK's, not the frame loop's; without one, on none.
        if (own) {
            EXPECT_NE(sdk.sdkThread(), std::thread::id());
            EXPECT_NE(sdk.sdkThread(), loop);
        } else {
            EXPECT_EQ(sdk.sdkThread(), std::thread::id());
        }
    }
}

// The SDK's thread runs only while it has events to raise: an idle game has none for its ads,
// and a later event starts one again.
TEST(AdsThread, TheSdkThreadEndsWhenNothingIsLeftToRaise) {
    auto threads = [] {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& task :
             std::filesystem::directory_iterator("/proc/self/task"))
            ++n;
        return n;
    };
    const std::size_t alone = threads();
    vx::StandInAdsSdk sdk(true);
    EXPECT_LE(threads(), alone) << "an SDK with nothing to raise keeps no thread";
    auto banner = sdk.CreateBanner("b", vx::kFullWidth, vx::AdPosition::Top);
    int loaded = 0;
    banner->events.onLoaded = [&] { ++loaded; };
    for (int round = 1; round <= 3; ++round) {
        banner->LoadAd(vx::AdRequest{});
        sdk.DeliverEvents();  // the load completes on the frame after its request
        sdk.DeliverEvents();
        EXPECT_EQ(loaded, round);
        // The thread that raised it is on its way out; it is gone within a moment.
        std::size_t now = threads();
        for (int i = 0; i < 200 && now > alone; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            now = threads();
        }
        EXPECT_LE(now, alone) << "round " << round;
    }
}

// Through the game: the handlers' log lines come out on the frame after the raise, in order.
TEST_F(Advertising, TheGameHandlesSdkEventsOnTheNextFrameInOrder) {
    Launch({"--ads", "manual"});
    vx::StandInAdsSdk& s = sdk();
    const std::vector<std::pair<vx::AdEventType, std::string>> raised = {
        {vx::AdEventType::FailedToLoad, "HandleFailedToReceiveAd event received with message: a"},
        {vx::AdEventType::Loaded, "HandleAdLoaded event received"},
        {vx::AdEventType::Opening, "HandleAdOpened event received"},
        {vx::AdEventType::FailedToLoad, "HandleFailedToReceiveAd event received with message: b"},
        {vx::AdEventType::LeftApplication, "HandleAdLeftApplication event received"},
        {vx::AdEventType::Closed, "HandleAdClosed event received"},
    };
    std::vector<std::string> expected;
    char message = 'a';
    for (const auto& [type, line] : raised) {
        vx::AdEvent e{type, "", "", 0};
        if (type == vx::AdEventType::FailedToLoad) e.message = std::string(1, message++);
        s.Raise(vx::AdKind::Banner, e);
        expected.push_back(line);
    }
    EXPECT_TRUE(Log().empty());
    Do("frames 1");
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(Controller("AdController")["bannerClick"], 1);
    EXPECT_TRUE(Ads()["banner"]["destroyed"].get<bool>());
}

#ifdef VX_HAVE_WINDOW

// The test ads in a real (hidden) window, tapped as a person would: the banner strip over the
// menus with the canvas below it, the interstitial and the video over everything, each tap on
// an ad's body one click, the video's countdown before it pays out and may be closed.
class WindowAds : public GameDriver {
  protected:
    void SetUp() override {
        vx_test::UseHeadlessSdl();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0);
        standIns_ = &sdlPlatform_.standIns();
        app_ = std::make_unique<vx::Application>(
            sdlPlatform_, vx::ParseOptions({"--prefs", (dir_ / "p.sqlite3").string(), "--language",
                                            "English", "--seed", "1", "--today", "2026-12-23"}));
        vx::sdl::WindowConfig c;
        c.hidden = true;
        c.software = true;
        c.sound = false;
        window_ = std::make_unique<vx::sdl::GameWindow>(*app_, sdlPlatform_, c);
        driver_ = std::make_unique<vx::Driver>(*app_, standIns_, vx::Driver::Config{});
        Frames(60 * 8);
    }
    void TearDown() override {
        driver_.reset();
        window_.reset();
        app_.reset();
        TTF_Quit();
        SDL_Quit();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            window_->PollEvents();
            window_->RunFrame(16667);
            window_->Draw();
        }
    }
    // A press and release at an output pixel, then two frames.
    void TapAt(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
        Frames(2);
    }
    SDL_Rect PixelsOf(const std::string& name) {
        return window_->renderer().layout().ToPixels(app_->scene().Find(name)->rect);
    }
    void TapElement(const std::string& name) {
        const SDL_Rect r = PixelsOf(name);
        TapAt(r.x + r.w / 2, r.y + r.h / 2);
    }
    int Width() { return window_->renderer().layout().outW; }
    vx::sdl::SdlPlatform sdlPlatform_;
    std::unique_ptr<vx::sdl::GameWindow> window_;
};

TEST_F(WindowAds, ABannerTapIsOneClickAndTheMenuStaysWhereItWas) {
    ASSERT_TRUE(Visible("MenuPanel"));
    ASSERT_TRUE(Ads()["banner"]["shown"].get<bool>());
    // The canvas sits below the strip, so the menu's Buttons stay free to tap.
    const float below = window_->renderer().layout().offsetY;
    const SDL_Rect button = PixelsOf("bu_new_game");
    EXPECT_GT(below, 0);
    TapAt(Width() / 2, static_cast<int>(below / 2));
    EXPECT_EQ(Controller("AdController")["bannerClick"], 1);
    json p = Prefs();
    EXPECT_EQ(p["bannerClick"]["value"], 0);
    EXPECT_EQ(p["dateBannerClick"]["value"], kToday);
    EXPECT_TRUE(Ads()["banner"]["destroyed"].get<bool>());
    const std::vector<std::string> log = Log();
    EXPECT_EQ(Count(log, "HandleAdLeftApplication event received"), 1);
    EXPECT_TRUE(Contains(log, "HandleAdClosed event received"));
    // The banner's room stays: nothing under a player's thumb moves.
    EXPECT_EQ(window_->renderer().layout().offsetY, below);
    const SDL_Rect after = PixelsOf("bu_new_game");
    EXPECT_TRUE(SDL_RectEquals(&button, &after));
    // The same spot again is an empty strip now: no second click.
    TapAt(Width() / 2, static_cast<int>(below / 2));
    EXPECT_EQ(Controller("AdController")["bannerClick"], 1);
    EXPECT_TRUE(app_->device().opened().empty()) << "a test ad opens no link";
}

// The result popups' next button, where a second tap after it lands once the interstitial has
// come up, lies off the interstitial's card on a phone of any common shape and in the window's
// sizes; and the full-screen ads' close control is a thumb's width (48 CSS pixels) on a phone
// 360 pixels wide at any pixel density. The board screen shows no banner, so the canvas fits
// the whole output there.
// After the reset of the game the intro shows no banner (the game scene's banner is not the
// intro's), and from the first frame of the new game scene the banner's room is kept, so the
// banner coming back moves nothing.
TEST_F(WindowAds, TheResetShowsNoBannerOverTheIntroAndTheMenuDoesNotJumpWhenItReturns) {
    ASSERT_TRUE(Ads()["banner"]["shown"].get<bool>());
    auto topPixel = [&] {
        window_->Draw(true, false);
        SDL_Rect r{Width() / 2, 2, 1, 1};
        std::uint32_t p = 0;
        SDL_RenderReadPixels(SDL_GetRenderer(window_->window()), &r, SDL_PIXELFORMAT_ARGB8888, &p,
                             4);
        return p & 0xffffff;
    };
    const std::uint32_t banner = topPixel();
    TapElement("bu_settings");
    TapElement("bu_reset_game");
    Frames(30);
    TapElement("bu_reset_yes");
    ASSERT_EQ(app_->scene().name(), "intro");
    int introFrames = 0;
    float gameOffset = -1;
    auto menuWithBanner = [&] {
        return app_->scene().name() == "game" && Visible("MenuPanel") &&
               Ads()["banner"]["shown"].get<bool>();
    };
    for (int i = 0; i < 60 * 12 && !menuWithBanner(); ++i) {
        // Only the frames the window draws count: between them the picture stays as it was.
        window_->PollEvents();
        window_->RunFrame(16667);
        if (!window_->Draw()) continue;
        if (app_->scene().name() == "intro") {
            ++introFrames;
            EXPECT_EQ(window_->renderer().layout().offsetY, 0) << "frame " << i;
            EXPECT_NE(topPixel(), banner) << "the banner over the intro, frame " << i;
        } else if (gameOffset < 0) {
            gameOffset = window_->renderer().layout().offsetY;
            EXPECT_GT(gameOffset, 0) << "no room kept for the banner";
        } else {
            EXPECT_EQ(window_->renderer().layout().offsetY, gameOffset) << "frame " << i;
        }
    }
    EXPECT_GT(introFrames, 0);
    ASSERT_TRUE(Visible("MenuPanel"));
    ASSERT_TRUE(Ads()["banner"]["shown"].get<bool>());
    EXPECT_EQ(window_->renderer().layout().offsetY, gameOffset);
    EXPECT_EQ(topPixel(), banner);
}

TEST_F(WindowAds, TheNextButtonMissesTheInterstitialsCardAndTheCloseControlFitsAThumb) {
    struct Output {
        int w, h;
    };
    const std::vector<Output> outputs = {{540, 960},   {360, 640},  {1280, 720},  {1080, 2400},
                                         {1170, 2532}, {720, 1600}, {1080, 2520}, {1440, 3200}};
    for (const char* next : {"bu_next_winner", "bu_next_equal"}) {
        const vx::Rect canvas = app_->scene().Find(next)->rect;
        for (const Output& o : outputs) {
            const SDL_Rect button = vx::sdl::Layout::Fit(o.w, o.h).ToPixels(canvas);
            const SDL_Rect card = vx::sdl::AdOverlay::CardRect(o.w, o.h);
            EXPECT_FALSE(SDL_HasIntersection(&button, &card))
                << next << " at " << o.w << "x" << o.h;
        }
    }
    for (int density : {1, 2, 3}) {
        const SDL_Rect close = vx::sdl::AdOverlay::CloseRect(360 * density, 800 * density);
        EXPECT_GE(close.w, 48 * density) << density;
        EXPECT_GE(close.h, 48 * density) << density;
    }
}

TEST_F(WindowAds, TheInterstitialCoversTheGameUntilClosedOrClicked) {
    auto* ads = vx::GoogleAdMobController::instance;
    ads->RequestInterstitial();
    Frames(1);
    ads->ShowInterstitial();
    Frames(40);  // past the time in which a new ad takes no tap
    ASSERT_TRUE(Ads()["interstitial"]["shown"].get<bool>());
    // A Button under the ad does not get the tap; the ad's close control does not count a click.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(window_->window()), &w, &h);
    const int unit = std::min(w, h);
    const int closeX = w - unit / 20 - unit * 6 / 100, closeY = unit / 20 + unit * 6 / 100;
    TapAt(closeX, closeY);
    EXPECT_FALSE(Ads()["interstitial"]["shown"].get<bool>());
    EXPECT_FALSE(Controller("AdController")["hasInterstitial"].get<bool>());
    EXPECT_EQ(Controller("AdController")["interstitialClick"], 0);
    EXPECT_TRUE(Visible("MenuPanel"));

    ads->RequestInterstitial();
    Frames(1);
    ads->ShowInterstitial();
    Frames(40);
    TapElement("bu_new_game");
    EXPECT_FALSE(Visible("TypePlayerPanel")) << "the tap went through the ad";
    EXPECT_EQ(Controller("AdController")["interstitialClick"], 1);
    EXPECT_EQ(Prefs()["dateInterstitialClick"]["value"], kToday);
    EXPECT_FALSE(Ads()["interstitial"]["shown"].get<bool>());
    EXPECT_EQ(Count(Log(), "HandleInterstitialLeftApplication event received"), 1);
    // Gone: the next tap reaches the game.
    TapElement("bu_new_game");
    EXPECT_TRUE(Visible("TypePlayerPanel"));
    EXPECT_EQ(Controller("AdController")["interstitialClick"], 1);
}

// The fifth round's result popup asks for the next round and the interstitial comes up under
// the finger: the second tap of a double tap there, and any tap in the ad's first half second,
// click nothing; a tap after that is the player's own and clicks it.
TEST_F(WindowAds, AFreshInterstitialTakesNoTapForHalfASecond) {
    OpenTwoPlayerBoard(true);
    for (int i = 0; i < 4; ++i) PlayRoundWonByStarter(true);
    for (int c : {1, 4, 2, 5, 3}) Do("press cellX3_" + std::to_string(c));
    Frames(30);
    ASSERT_TRUE(Visible("WinnerPanel"));
    ASSERT_FALSE(Ads()["interstitial"]["shown"].get<bool>());
    const SDL_Rect next = PixelsOf("bu_next_winner");
    int w = 1, h = 1;
    SDL_GetRendererOutputSize(SDL_GetRenderer(window_->window()), &w, &h);
    auto touch = [&](Uint32 downMs, float fx, float fy) {
        vx_test::HandleFingerTap(*window_, fx, fy, downMs, 50);
    };
    const float nx = float(next.x + next.w / 2) / float(w),
                ny = float(next.y + next.h / 2) / float(h);
    auto clicks = [&] { return Controller("AdController")["interstitialClick"].get<int>(); };
    touch(50000, nx, ny);
    Frames(7);  // about 120 ms
    ASSERT_TRUE(Ads()["interstitial"]["shown"].get<bool>()) << "the fifth round shows the ad";
    touch(50120, nx, ny);
    Frames(1);
    EXPECT_EQ(clicks(), 0) << "the double tap's second tap clicked the ad";
    // A tap of its own in the ad's middle, a third of a second after it came up.
    Frames(12);
    touch(50500, 0.5f, 0.5f);
    Frames(1);
    EXPECT_EQ(clicks(), 0) << "a tap within the first half second clicked the ad";
    EXPECT_TRUE(Ads()["interstitial"]["shown"].get<bool>());
    Frames(20);
    touch(51500, 0.5f, 0.5f);
    Frames(1);
    EXPECT_EQ(clicks(), 1) << "a tap after the first half second is a click";
    EXPECT_FALSE(Ads()["interstitial"]["shown"].get<bool>());
}

// Paced as a person's window and the page pace their frames: once nothing moves the loop sleeps,
// and the frame a tap wakes counts one display period whatever the time asleep. A person who
// looks at the interstitial for a few seconds closes it with one tap.
TEST_F(WindowAds, AnInterstitialLookedAtThenClosedNeedsOneTap) {
    auto* ads = vx::GoogleAdMobController::instance;
    ads->RequestInterstitial();
    Frames(1);
    ads->ShowInterstitial();
    auto paced = [&](vx::Micros elapsed) {
        window_->PollEvents();
        window_->RunPacedFrame(elapsed);
    };
    paced(16667);
    ASSERT_TRUE(Ads()["interstitial"]["shown"].get<bool>());
    // The loop runs the frames the game asks for, then sleeps.
    for (int i = 0; i < 600 && (window_->NeedsEveryFrame() || window_->NextWake() >= 0); ++i)
        paced(16667);
    ASSERT_FALSE(window_->NeedsEveryFrame());
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(window_->window()), &w, &h);
    const SDL_Rect close = vx::sdl::AdOverlay::CloseRect(w, h);
    // Three seconds asleep, then one tap on the close control.
    vx_test::PushTapAt(close);
    paced(3000000);
    EXPECT_FALSE(Ads()["interstitial"]["shown"].get<bool>()) << "the first tap was swallowed";
    EXPECT_EQ(Controller("AdController")["interstitialClick"], 0);
}

TEST_F(WindowAds, TheVideoCountsDownThenPaysOutOnceAndCloses) {
    Press({"bu_settings", "bu_themes", "bu_theme_purple", "bu_apply", "bu_watch"});
    Frames(2);
    ASSERT_TRUE(Ads()["rewarded"]["shown"].get<bool>());
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(window_->window()), &w, &h);
    const int unit = std::min(w, h);
    const int closeX = w - unit / 20 - unit * 6 / 100, closeY = unit / 20 + unit * 6 / 100;
    // Neither a tap nor the back key ends the video before it has paid out.
    TapAt(closeX, closeY);
    TapAt(w / 2, h / 2);
    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&esc);
    Frames(60 * 4);
    EXPECT_TRUE(Ads()["rewarded"]["shown"].get<bool>());
    EXPECT_FALSE(Prefs().contains("rewardedPurple"));
    EXPECT_TRUE(window_->NeedsEveryFrame()) << "the countdown needs its frames";
    Frames(60 * 1 + 10);
    EXPECT_EQ(Prefs()["rewardedPurple"]["value"], 1);
    EXPECT_TRUE(Visible("rewardedSuccessPopup"));
    Frames(60);
    EXPECT_EQ(Count(Log(), "<color=green>Purple theme rewarded</color>"), 1);
    TapAt(closeX, closeY);
    EXPECT_FALSE(Ads()["rewarded"]["shown"].get<bool>());
    EXPECT_TRUE(Contains(Log(), "HandleRewardedAdClosed event received"));
}

#endif

}  // namespace
