// The driver under a full-screen ad acts as a finger and a back key would on a phone: a press on
// a Button the interstitial or the video covers is refused (the tap would land on the ad) and
// changes nothing; the back key is the ad's, closing an interstitial, and a video only once it
// has paid out. The window's script mode answers the same, through its own tap path.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/GoogleAdMobController.h"
#include "driver_run.h"
#include "game_driver_fixture.h"

namespace {

using json = nlohmann::json;
using vx_test::GameDriver;

class FullScreenAdDriver : public GameDriver {
  public:
    // Two players on the 3x3 board through its fifth round: the interstitial is up.
    void ToInterstitial() {
        OpenTwoPlayerBoard(true);
        for (int i = 0; i < 5; ++i) PlayRoundWonByStarter(true);
        ASSERT_TRUE(Ads()["interstitial"]["shown"].get<bool>());
    }
    // The purple theme asked for from the theme screen: the video is up, not yet paid out.
    void ToVideo() {
        OpenThemeScreen();
        PickAndApply("purple");
        Press({"bu_watch"});
        Do("frames 2");
        ASSERT_TRUE(Ads()["rewarded"]["shown"].get<bool>());
    }
    json Refused(const std::string& command) {
        json a = json::parse(driver_->Execute(command));
        EXPECT_EQ(a["ok"], false) << command << ": " << a.dump();
        return a;
    }
};

TEST_F(FullScreenAdDriver, APressUnderTheAdIsRefusedAndChangesNothing) {
    struct Case {
        const char* name;
        void (FullScreenAdDriver::*lead)();
        const char* button;  // visible and enabled under the ad
        const char* ad;
    };
    const Case cases[] = {
        {"interstitial over the board", &FullScreenAdDriver::ToInterstitial, "cellX3_5",
         "interstitial"},
        {"video over the theme screen", &FullScreenAdDriver::ToVideo, "bu_nowatch",
         "rewarded video"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch();
        (this->*c.lead)();
        ASSERT_TRUE(Element(c.button)["enabled"].get<bool>());
        ASSERT_TRUE(Visible(c.button));
        Log();
        const json state = Do("state"), prefs = Prefs(), ads = Ads();
        const json answer = Refused(std::string("press ") + c.button);
        const std::string error = answer.value("error", "");
        EXPECT_NE(error.find("covered"), std::string::npos) << error;
        EXPECT_NE(error.find(c.ad), std::string::npos) << error;
        EXPECT_EQ(Do("state"), state) << "no frame may run for a refused press";
        EXPECT_EQ(Prefs(), prefs);
        EXPECT_EQ(Ads(), ads);
        EXPECT_TRUE(Log().empty());
    }
}

// The back key under the ad: the game never sees it (the board or the theme screen stays as it
// was, no exit question), and the ad does what its Android activity does with it.
TEST_F(FullScreenAdDriver, BackUnderTheAdIsTheAds) {
    struct Case {
        const char* name;
        void (FullScreenAdDriver::*lead)();
        std::vector<std::string> before;  // after the lead, before the back key
        const char* kind;
        bool closes;
        const char* closedLine;
    };
    const Case cases[] = {
        {"interstitial",
         &FullScreenAdDriver::ToInterstitial,
         {},
         "interstitial",
         true,
         "HandleInterstitialClosed event received"},
        {"video still playing", &FullScreenAdDriver::ToVideo, {}, "rewarded", false, ""},
        {"video paid out",
         &FullScreenAdDriver::ToVideo,
         {"ad rewarded reward"},
         "rewarded",
         true,
         "HandleRewardedAdClosed event received"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch();
        (this->*c.lead)();
        for (const std::string& command : c.before) Do(command);
        const json panels = Do("visible")["panels"];
        Log();
        Do("back");
        EXPECT_EQ(Ads()[c.kind]["shown"].get<bool>(), !c.closes);
        EXPECT_EQ(Do("visible")["panels"], panels) << "the game saw the back key";
        const std::vector<std::string> log = Log();
        if (c.closes) {
            EXPECT_TRUE(Contains(log, c.closedLine));
        }
        // Once the interstitial is gone the back key is the game's again: it leaves the board.
        if (std::string(c.kind) == "interstitial") {
            Do("back");
            EXPECT_FALSE(Visible("MainGamePanel"));
        }
    }
}

#ifdef VX_HAVE_WINDOW
// In the window's script mode a press becomes a tap at the Button's centre; over the
// interstitial that tap would be a click on the ad (a counted click that ends the day's
// interstitials), so it is refused before it is made. The back key closes the ad.
TEST(WindowScriptFullScreenAd, APressUnderTheInterstitialIsRefusedAndBackClosesIt) {
    using driver_run::Drive;
    using driver_run::TempDir;
    using driver_run::With;
    std::vector<std::string> commands = driver_run::ToBoard();
    for (int i = 0; i < 5; ++i)
        commands = With(commands, {"press cellX3_1", "press cellX3_4", "press cellX3_2",
                                   "press cellX3_5", "press cellX3_3", "press bu_next_winner"});
    const std::size_t lead = commands.size();
    commands = With(commands,
                    {"ads", "press cellX3_5", "prefs", "state", "back", "ads", "state", "visible"});
    TempDir dir;
    const driver_run::Run run = Drive(dir, commands, driver_run::Mode::WindowScript);
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.answers.size(), commands.size());
    for (std::size_t i = 0; i < lead; ++i)
        ASSERT_EQ(run.answers[i]["ok"], true) << commands[i] << ": " << run.answers[i].dump();
    ASSERT_TRUE(run.answers[lead]["interstitial"]["shown"].get<bool>());
    EXPECT_EQ(run.answers[lead + 1]["ok"], false) << run.answers[lead + 1].dump();
    const json prefs = run.answers[lead + 2]["prefs"];
    EXPECT_FALSE(prefs.contains("dateInterstitialClick")) << prefs.dump();
    EXPECT_EQ(prefs["interstitialClick"]["value"], 0);
    EXPECT_EQ(run.answers[lead + 3]["controllers"]["AdController"]["interstitialClick"], 0);
    EXPECT_EQ(run.answers[lead + 4]["ok"], true);
    EXPECT_FALSE(run.answers[lead + 5]["interstitial"]["shown"].get<bool>());
    const json after = run.answers[lead + 6]["controllers"];
    EXPECT_FALSE(after["AdController"]["hasInterstitial"].get<bool>());
    const json panels = run.answers[lead + 7]["panels"];
    EXPECT_NE(std::find(panels.begin(), panels.end(), "MainGamePanel"), panels.end())
        << "the back key left the board: " << panels.dump();
}
#endif

}  // namespace
