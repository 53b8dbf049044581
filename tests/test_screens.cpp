// The screens of the game scene: the back key, the popup flag, the rate-us invitation, the
// banner check, the game setup, the launch and the outside links.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "screens_fixture.h"

namespace screens_test {
namespace {

using Names = std::vector<std::string>;

// --- Back key --------------------------------------------------------------------------------

struct BackCase {
    // The name also becomes the last part of the generated test's name, so it must be unique in
    // the table and hold nothing but letters, digits and underscores.
    const char* name;
    // Runs after Launch and before the single PressBack, so a row describes only how to get from
    // the main menu to its starting screen.
    std::function<void(ScreensFixture&)> setup;
    Names visibleAfter;
    // Listed panels are the ones that tell the rows apart. A panel named in neither list is not
    // checked.
    Names hiddenAfter;
    bool flagAfter;
};

// GoogleTest finds this by argument lookup when it prints a parameter. Without it a failing case
// would be shown as the raw bytes of the struct.
void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.name;
}

class ScreenBackKeyRows : public ScreensFixture, public ::testing::WithParamInterface<BackCase> {};

// Exactly one press is made, so each case shows which single step the key takes from its starting
// state. Rows with a popup expect the screen underneath to stay, which means the flag is
// considered before the screen's own step back.
TEST_P(ScreenBackKeyRows, TakesTheFirstRowThatApplies) {
    const BackCase& c = GetParam();
    Launch();
    c.setup(*this);
    PressBack();
    for (const auto& n : c.visibleAfter) EXPECT_TRUE(Visible(n)) << n;
    for (const auto& n : c.hiddenAfter) EXPECT_FALSE(Visible(n)) << n;
    EXPECT_EQ(ui.isPopupShown, c.flagAfter);
}

// The number in a name is the place of the rule in the back key's order. Rows 1 to 6 leave a
// screen while the flag is clear, row 7 uses the press to clear the flag, and row 8 is the main
// menu, where nothing changes and even a set flag stays set.
const BackCase kBackCases[] = {
    {"Row1TypeScreenToMainMenu",
     [](ScreensFixture& f) { f.ui.ShowTypePlayerPanel(); },
     {"MenuPanel", "LogoPanel"},
     {"TypePlayerPanel"},
     false},
    {"Row2NameScreenToTypeScreen",
     [](ScreensFixture& f) {
         // The type screen is opened first because the name screen is reached from it. The press
         // must go back one step, not all the way to the main menu.
         f.ui.ShowTypePlayerPanel();
         f.ui.ShowPlayerInputFields();
     },
     {"TypePlayerPanel"},
     {"PlayerInputFieldsPanel", "MenuPanel"},
     false},
    {"Row3ScoresToMainMenu",
     [](ScreensFixture& f) { f.ui.ShowScorePanel(); },
     {"MenuPanel", "LogoPanel"},
     {"ScorePanel"},
     false},
    {"Row4SettingsToMainMenu",
     [](ScreensFixture& f) { f.ui.ShowSettingPanel(); },
     {"MenuPanel"},
     {"SettingPanel"},
     false},
    {"Row5ThemesToSettings",
     [](ScreensFixture& f) {
         // Themes opened over settings: the press must return to settings, and the logo has to be
         // visible there too.
         f.ui.ShowSettingPanel();
         f.ui.ShowThemePanel();
     },
     {"SettingPanel", "LogoPanel"},
     {"ThemePanel"},
     false},
    {"Row6BoardToTypeScreen",
     [](ScreensFixture& f) { f.OpenBoard(false, true); },
     {"TypePlayerPanel", "MainGameMenu"},
     {"MainGamePanel", "PlayerInputFieldsPanel"},
     false},
    {"Row7WinnerPopupOnBoardOnlyCloses",
     [](ScreensFixture& f) {
         // The first argument picks the computer as opponent and the second the three by three
         // grid, so this is a board for two people.
         f.OpenBoard(false, true);
         f.ui.ShowWinnerPanel();
     },
     {"MainGamePanel"},
     {"WinnerPanel", "winnerPopup", "TypePlayerPanel"},
     false},
    {"Row7FlagLeftByClosePopUpPanelOnScores",
     [](ScreensFixture& f) {
         // ClosePopUpPanel hides the invitation but keeps the flag set. The score screen therefore
         // opens with a stale flag, and the press is spent on clearing it instead of going to the
         // main menu.
         f.ui.ShowRateUsPanel();
         f.ui.ClosePopUpPanel(f.ui.RateUsPanel);
         f.ui.ShowScorePanel();
     },
     {"ScorePanel"},
     {"MenuPanel"},
     false},
    {"Row7ResetQuestionOnSettingsOnlyCloses",
     [](ScreensFixture& f) {
         // With the flag clear the same screen goes to the main menu, as in row 4. MenuPanel is
         // listed as hidden to prove that this step was not taken as well.
         f.ui.ShowSettingPanel();
         f.ui.ShowResetPanel();
     },
     {"SettingPanel"},
     {"ResetPanel", "MenuPanel"},
     false},
    // The theme warning leaves the flag clear, so it does not hold the back key on its screen.
    {"Row5ThemeWarningDoesNotHoldTheBackKey",
     [](ScreensFixture& f) {
         f.ui.ShowThemePanel();
         f.ui.ShowThemeWarningPanel("warning");
     },
     {"SettingPanel"},
     {"ThemePanel"},
     false},
    {"Row7RewardPopupOnThemesOnlyCloses",
     [](ScreensFixture& f) {
         // SettingPanel must stay hidden: if row 5 ran despite the flag, the press would close the
         // reward popup and leave the theme screen at once.
         f.ui.ShowThemePanel();
         f.ui.ShowRewardSuccessPopup();
     },
     {"ThemePanel"},
     {"rewardedSuccessPopup", "SettingPanel"},
     false},
    {"Row7ExitQuestionLeavesItsInnerPopupShown",
     [](ScreensFixture& f) { f.ui.ShowExitGamePanel(); },
     {"MenuPanel"},
     {"ExitPanel"},
     false},
    // CloseAllPopUps does not hide the name warning: only the flag goes.
    {"Row7NameWarningClearsOnlyTheFlag",
     [](ScreensFixture& f) {
         // TypePlayerPanel in the hidden list shows that row 2 did not run, although the name
         // screen is the one on display.
         f.ui.ShowTypePlayerPanel();
         f.ui.ShowPlayerInputFields();
         f.ui.ShowWarningPanel();
     },
     {"WarningPanel", "PlayerInputFieldsPanel"},
     {"TypePlayerPanel"},
     false},
    {"Row8RateUsOnMainMenuDoesNothing",
     [](ScreensFixture& f) { f.ui.ShowRateUsPanel(); },
     {"RateUsPanel", "MenuPanel"},
     {},
     true},
    {"Row8MainMenuDoesNothing", [](ScreensFixture&) {}, {"MenuPanel", "LogoPanel"}, {}, false},
};

// The last argument turns each row's name into the test's suffix, giving for example
// Screen/ScreenBackKeyRows.TakesTheFirstRowThatApplies/Row3ScoresToMainMenu, so one row can be run
// alone with a filter.
INSTANTIATE_TEST_SUITE_P(Screen, ScreenBackKeyRows, ::testing::ValuesIn(kBackCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ScreenBackKey : public ScreensFixture {};

// A press that clears the flag must leave the key ready for the next one. Both halves need two
// presses: the first lets go of the popup state, the second leaves the screen.
TEST_F(ScreenBackKey, SecondPressAfterClosingPopupsLeavesTheScreen) {
    Launch();
    OpenBoard(false, true);
    ui.ShowWinnerPanel();
    PressBack();
    EXPECT_TRUE(Visible("MainGamePanel"));
    PressBack();
    EXPECT_TRUE(Visible("TypePlayerPanel"));
    EXPECT_FALSE(Visible("MainGamePanel"));

    // Here no popup is on display when the key is pressed, since ClosePopUpPanel has hidden it.
    // The leftover flag alone costs the first press.
    ui.ShowScorePanel();
    ui.ShowRateUsPanel();
    ui.ClosePopUpPanel(ui.RateUsPanel);
    PressBack();
    EXPECT_TRUE(Visible("ScorePanel"));
    PressBack();
    EXPECT_TRUE(Visible("MenuPanel"));
    EXPECT_FALSE(Visible("ScorePanel"));
}

TEST_F(ScreenBackKey, LeavingTheBoardSwitchesGameMusicBackToMenuMusic) {
    Launch();
    OpenBoard(false, true);
    // The music change needs frames to take effect, so time must run before the tracks are looked
    // at, here and again after the press.
    RunFor(0.1);
    ASSERT_TRUE(sounds.gameMainMusic->isPlaying());
    PressBack();
    RunFor(0.1);
    EXPECT_FALSE(sounds.gameMainMusic->isPlaying());
    EXPECT_TRUE(sounds.gameMenuMusic->isPlaying());
    // Playing is not enough: a track that was started but left nearly silent would pass the check
    // above, so the volume must have come up to at least 0.6.
    EXPECT_GE(sounds.gameMenuMusic->volume(), 0.6f);
}

TEST_F(ScreenBackKey, IgnoredOffAndroidAndTimeScaleZeroBecomesOneOnAndroid) {
    Launch();
    ui.ShowScorePanel();
    // A stopped clock makes the key's side effect visible, because a handled press sets the time
    // scale to 1.
    rt.clock.SetTimeScale(0);

    // Off Android the press must be dropped before anything happens, so both the screen and the
    // time scale of 0 are expected to survive.
    device.platform = "iOS";
    PressBack();
    EXPECT_TRUE(Visible("ScorePanel"));
    EXPECT_EQ(rt.clock.timeScale(), 0.0f);

    device.platform = "Android";
    // Moving to the main menu first means no row has a screen to leave. The time scale must still
    // become 1, which shows that it is reset whichever row applies.
    ui.ShowMainGameMenu();
    PressBack();  // row 8: the main menu
    EXPECT_TRUE(Visible("MenuPanel"));
    EXPECT_EQ(rt.clock.timeScale(), 1.0f);
}

// Other tests press the key on the fixture's default platform and see it work, so the missing key
// press is what must keep the score screen and the stopped clock as they are.
TEST_F(ScreenBackKey, NotPressedThisFrameChangesNothing) {
    Launch();
    ui.ShowScorePanel();
    rt.clock.SetTimeScale(0);
    Frame();
    EXPECT_TRUE(Visible("ScorePanel"));
    EXPECT_EQ(rt.clock.timeScale(), 0.0f);
}

// --- Popup flag ------------------------------------------------------------------------------

class ScreenPopupFlag : public ScreensFixture {};

// The openers are held as member pointers so that one loop can put the same demands on each of
// them.
TEST_F(ScreenPopupFlag, SetByEveryPopupOpenerAndClearedOnlyByTheTwoClosers) {
    Launch();
    const std::pair<const char*, void (vx::UIManager::*)()> openers[] = {
        {"ShowWarningPanel", &vx::UIManager::ShowWarningPanel},
        {"ShowThemePopup", &vx::UIManager::ShowThemePopup},
        {"ShowRewardSuccessPopup", &vx::UIManager::ShowRewardSuccessPopup},
        {"ShowResetPanel", &vx::UIManager::ShowResetPanel},
        {"ShowWinnerPanel", &vx::UIManager::ShowWinnerPanel},
        {"ShowEqualPanel", &vx::UIManager::ShowEqualPanel},
        {"ShowExitGamePanel", &vx::UIManager::ShowExitGamePanel},
        {"ShowRateUsPanel", &vx::UIManager::ShowRateUsPanel},
        {"ShowUnlockThemeRewardPopup", &vx::UIManager::ShowUnlockThemeRewardPopup},
    };
    // Through the base class: GCC 12's UBSan misreports a base member pointer applied to the
    // derived reference.
    vx::UIManager& screens = ui;
    // CloseAllPopUps at the top of each turn clears the flag, so an opener cannot pass on what the
    // previous one left behind.
    for (const auto& [name, open] : openers) {
        ui.CloseAllPopUps();
        (screens.*open)();
        EXPECT_TRUE(ui.isPopupShown) << name;
        // The invitation is passed whichever popup is open, because the point is the flag and not
        // the panel: ClosePopUpPanel must leave it set.
        ui.ClosePopUpPanel(ui.RateUsPanel);
        EXPECT_TRUE(ui.isPopupShown) << name << " then ClosePopUpPanel";
    }
    // The flag is still set by the last opener in the loop, so this shows the second closer at
    // work, after CloseAllPopUps was the first.
    ui.CloseWarningPanel();
    EXPECT_FALSE(ui.isPopupShown);

    // The theme popups lie on the theme screen.
    ui.ShowThemePanel();
    // The flag was just cleared, so it can be false afterwards only if the theme warning does not
    // set it.
    ui.ShowThemeWarningPanel("message");
    EXPECT_FALSE(ui.isPopupShown);
    EXPECT_EQ(ui.warningThemeText->text(), "message");
    EXPECT_TRUE(Visible("themeWarningPopup"));
}

// Winner, draw, winner: the third call is needed to show the replacement in both directions, since
// the first two cover only winner to draw.
TEST_F(ScreenPopupFlag, WinnerAndDrawPopupsReplaceEachOther) {
    Launch();
    ui.ShowWinnerPanel();
    ui.ShowEqualPanel();
    EXPECT_TRUE(Visible("equalPopup"));
    EXPECT_FALSE(Visible("winnerPopup"));
    ui.ShowWinnerPanel();
    EXPECT_TRUE(Visible("winnerPopup"));
    EXPECT_FALSE(Visible("equalPopup"));
}

TEST_F(ScreenPopupFlag, CloseAllPopUpsLeavesExitPopupAndInvitation) {
    Launch();
    ui.ShowExitGamePanel();
    ui.ShowRateUsPanel();
    ui.ShowWarningPanel();
    ui.CloseAllPopUps();
    // These checks use shown(), the element's own state, and not Visible, which also depends on
    // what the element lies in. The exit popup keeps its own state while the panel around it is
    // hidden.
    EXPECT_FALSE(ui.ExitPanel->shown());
    EXPECT_TRUE(ui.exitPopup->shown());
    EXPECT_TRUE(ui.RateUsPanel->shown());
    EXPECT_TRUE(ui.WarningPanel->shown());
    EXPECT_FALSE(ui.isPopupShown);
}

TEST_F(ScreenPopupFlag, UnlockPopupWithoutNetworkShowsTheConnectionWarning) {
    Launch();
    ui.ShowThemePanel();  // where the theme popups lie
    device.network = vx::NetworkReachability::NotReachable;
    // The result reads the other way round from the name: true means there is no connection, and
    // false means one was found.
    EXPECT_TRUE(ui.CheckInternetConnection());
    ui.ShowUnlockThemeRewardPopup();
    EXPECT_FALSE(Visible("unlockThemePopup"));
    EXPECT_TRUE(Visible("themeWarningPopup"));
    EXPECT_EQ(ui.warningThemeText->text(), "Check your internet connection !");
    // ShowThemeWarningPanel alone leaves the flag clear, so it is ShowUnlockThemeRewardPopup that
    // sets it, on the path without a network as well.
    EXPECT_TRUE(ui.isPopupShown);

    // Mobile data counts as a connection. The unlock popup must now open and also take away the
    // warning left by the failed try.
    device.network = vx::NetworkReachability::ReachableViaCarrierDataNetwork;
    EXPECT_FALSE(ui.CheckInternetConnection());
    ui.ShowUnlockThemeRewardPopup();
    EXPECT_TRUE(Visible("unlockThemePopup"));
    EXPECT_FALSE(Visible("themeWarningPopup"));
}

// --- Rate-us invitation ----------------------------------------------------------------------

struct RateCase {
    const char* name;
    // The value put into the ad counter before the menu opens. The rows with 2 and 3 show that the
    // invitation wants exactly 2, not at least 2.
    int playedCounter;
    const char* winsKey;  // null: no tally above 0
    bool opens;
};

void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.name;
}

class ScreenRateUs : public ScreensFixture, public ::testing::WithParamInterface<RateCase> {};

// With playedCounter 2 and hard_wins 1, ShowMenuPanel opens the invitation, sets the flag and
// takes rateUsInterval from 1 to 0. If either condition fails, the interval stays at the 1 that
// the launch stored and nothing is logged.
TEST_P(ScreenRateUs, OpensOnlyAfterTwoRoundsWithAWin) {
    const RateCase& c = GetParam();
    Launch();
    adCounters.playedCounter = c.playedCounter;
    // A null key means that no win is stored at all, and it must not reach the store as a key.
    if (c.winsKey) store.SetInt(c.winsKey, 1);
    ui.ShowMenuPanel();
    EXPECT_EQ(Visible("RateUsPanel"), c.opens);
    EXPECT_EQ(ui.isPopupShown, c.opens);
    EXPECT_EQ(store.GetInt("rateUsInterval"), c.opens ? 0 : 1);
    const Names expectedLog =
        c.opens ? Names{"rate_us_interv changed : <color=blue>1</color>"} : Names{};
    EXPECT_EQ(rt.log.TakeNew(), expectedLog);
}

// One row for each of the three levels shows that a single win at any of them is enough. The last
// two rows break one condition each: the round count, then the win.
INSTANTIATE_TEST_SUITE_P(Screen, ScreenRateUs,
                         ::testing::Values(RateCase{"HardWin", 2, "hard_wins", true},
                                           RateCase{"EasyWin", 2, "easy_wins", true},
                                           RateCase{"MediumWin", 2, "medium_wins", true},
                                           RateCase{"ThreeRounds", 3, "hard_wins", false},
                                           RateCase{"NoWins", 2, nullptr, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenRateUs, OpensAtMostOncePerLaunch) {
    Launch();
    adCounters.playedCounter = 2;
    store.SetInt("hard_wins", 1);
    ui.ShowMenuPanel();
    ui.ClosePopUpPanel(ui.RateUsPanel);
    // The counter and the win still fit, so the invitation stays shut because of what the first
    // opening changed, such as rateUsInterval going from 1 to 0.
    ui.ShowMenuPanel();
    EXPECT_FALSE(Visible("RateUsPanel"));
}

// All three link buttons are pressed before the check, and the opened links are compared as one
// ordered list, so a swapped, missing or doubled link fails.
TEST_F(ScreenRateUs, RateUsOpensTheStorePage) {
    Launch();
    ui.RateUs();
    ui.MoreGames();
    ui.PrivacyPolicy();
    EXPECT_EQ(device.opened(), (Names{rt.settings.gameStoreLink, rt.settings.moreGamesLink,
                                      rt.settings.privacyPolicyLink}));
}

// --- Banner check ----------------------------------------------------------------------------

class ScreenBanner : public ScreensFixture {
  protected:
    // Every menu screen operation with the delay of its show, then the board screen.
    std::vector<float> VisitMenuScreens() {
        // The order follows a player's way to the board and ends on the name screen against the
        // computer, so a caller needs only to type a first name and confirm. The delays pile up in
        // bannerDelays until a test clears them.
        ui.ShowMainGameMenu();
        ui.ShowMenuPanel();
        ui.ShowScorePanel();
        ui.ShowSettingPanel();
        ui.ShowThemePanel();
        ui.ShowTypePlayerPanel();
        ui.SwitchComputer(true);
        ui.ShowPlayerInputFields();
        return ui.bannerDelays;
    }
};

TEST_F(ScreenBanner, PassingCheckShowsAfterHalfASecondOnlyForTheTypeScreen) {
    Launch();
    // The whole list is compared, so an extra or a missing show fails as well as a wrong delay.
    // The 0.5 belongs to the type screen.
    EXPECT_EQ(VisitMenuScreens(), (std::vector<float>{0, 0, 0, 0, 0, 0.5f, 0}));
    // CheckPlayerInputField opens the board only when the names are filled in. The second is
    // already there for the computer, and the board screen is what hides the banner.
    ui.player1Input->SetText("Ann");
    ui.CheckPlayerInputField();
    EXPECT_TRUE(banner->hidden);
}

TEST_F(ScreenBanner, ClickLimitOrTodaysDateLeavesTheBannerAlone) {
    const std::vector<std::pair<const char*, std::function<void(vx::PreferenceStore&)>>> cases = {
        {"bannerClick 2", [](vx::PreferenceStore& s) { s.SetInt("bannerClick", 2); }},
        {"date is today",
         [this](vx::PreferenceStore& s) { s.SetString("dateBannerClick", device.today); }},
    };
    Launch();
    for (const auto& [name, prepare] : cases) {
        // Wiping the store keeps the click count of the first case out of the second, so each
        // condition has to block the banner by itself.
        store.DeleteAll();
        prepare(store);
        ui.bannerDelays.clear();
        // Put back to false so that a true after the board opens could only come from this turn.
        banner->hidden = false;
        EXPECT_TRUE(VisitMenuScreens().empty()) << name;
        ui.player1Input->SetText("Ann");
        ui.CheckPlayerInputField();
        EXPECT_FALSE(banner->hidden) << name;
    }
}

TEST_F(ScreenBanner, OneClickOrAnotherDayPasses) {
    Launch();
    store.SetInt("bannerClick", 1);
    // The date is stored while it is still today's and the day is moved on afterwards. The stored
    // date is then an old one, and with one click, below the limit of 2, the check passes.
    store.SetString("dateBannerClick", device.today);
    device.today = "12/23/26 00:00:00";
    ui.ShowScorePanel();
    EXPECT_EQ(ui.bannerDelays, std::vector<float>{0});
}

TEST_F(ScreenBanner, MissingBannerStillCompletesTheBoardScreen) {
    Launch();
    // The board screen normally hides the banner. With none there, that step must not keep the
    // rest of the screen from opening.
    ads.bannerView.reset();
    OpenBoard(true, true);
    EXPECT_TRUE(Visible("MainGamePanel"));
}

// --- Launch ----------------------------------------------------------------------------------

class ScreenLaunch : public ScreensFixture {};

TEST_F(ScreenLaunch, LogoPhaseThenMainMenuWithMusicAtTwoAndAHalfSeconds) {
    // Start is called directly, without Launch, because the test has to look at the state before
    // the logo phase has run out.
    ui.Start();
    EXPECT_EQ(store.GetInt("rateUsInterval"), 1);
    EXPECT_TRUE(ui.logoAnimEnabled());
    EXPECT_EQ(ui.gameLevel, "Easy");
    EXPECT_EQ(ui.LevelTxt->text(), "Easy");
    EXPECT_EQ(ui.LevelGameTxt->text(), "Easy");
    EXPECT_TRUE(Visible("LogoPanel"));

    // 2.4 seconds is just short of the change at 2.5, and the further 0.2 brings the time to 2.6,
    // just past it. Together they pin the moment to within 0.2 seconds.
    RunFor(2.4);
    EXPECT_FALSE(Visible("MenuPanel"));
    EXPECT_FALSE(sounds.gameMenuMusic->isPlaying());
    RunFor(0.2);
    EXPECT_TRUE(Visible("MenuPanel"));
    EXPECT_TRUE(Visible("LogoPanel"));
    EXPECT_TRUE(sounds.gameMenuMusic->isPlaying());
    EXPECT_FALSE(ui.logoAnimEnabled());
}

TEST_F(ScreenLaunch, MainGameMenuRestartsPlayingMenuMusic) {
    Launch();
    RunFor(0.5);
    ASSERT_TRUE(sounds.gameMenuMusic->isPlaying());
    ui.ShowMainGameMenu();
    // The track had been playing for half a second, so a start time equal to the present one
    // proves a restart. A track left running would show an earlier start.
    EXPECT_EQ(sounds.gameMenuMusic->startedAt(), rt.clock.realMicros());
}

// --- Game setup ------------------------------------------------------------------------------

class ScreenSetup : public ScreensFixture {};

TEST_F(ScreenSetup, LevelSwitchCyclesAndLogsEachLevel) {
    Launch();
    ui.ShowTypePlayerPanel();
    ui.SwitchComputer(true);
    // The launch sets Easy, so the first switch gives Medium and the third comes round to Easy
    // again. The log is taken in each turn, so each switch must write exactly one line.
    for (const char* expected : {"Medium", "Hard", "Easy"}) {
        ui.SwitchLevel();
        EXPECT_EQ(ui.gameLevel, expected);
        EXPECT_EQ(ui.LevelTxt->text(), expected);
        EXPECT_EQ(ui.LevelGameTxt->text(), expected);
        EXPECT_EQ(rt.log.TakeNew(), Names{std::string("Level is : ") + expected});
    }
    EXPECT_TRUE(sounds.switchSound->isPlaying());

    // The level is Easy at this point, so stepping on from gameLevel would give Medium. Getting
    // Easy shows that the switch goes by the label's text and falls back to Easy when it does not
    // know the text.
    ui.LevelTxt->SetText("Facile");
    ui.SwitchLevel();
    EXPECT_EQ(ui.gameLevel, "Easy");
}

// The scene description puts the level switch on the name screen, which the mode buttons open.
TEST_F(ScreenSetup, LevelSwitchShownOnlyAgainstTheComputer) {
    Launch();
    // The computer comes up twice so that the switch is seen to return after it was hidden for two
    // people.
    for (bool computer : {true, false, true}) {
        SCOPED_TRACE(computer ? "computer" : "two people");
        ui.ShowTypePlayerPanel();
        ui.SwitchComputer(computer);
        EXPECT_EQ(ui.BuLevel->shown(), computer);
        EXPECT_EQ(ui.LevelGameTxtObj->shown(), computer);
        ui.ShowPlayerInputFields();
        EXPECT_EQ(Visible("BuLevel"), computer);
    }
}

struct NameCase {
    const char* name;
    bool computer;
    const char* first;
    const char* second;  // typed with two players
    // True when the board must open. When false, the warning must appear and the name screen must
    // stay.
    bool accepted;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class ScreenNames : public ScreensFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ScreenNames, OnlyAnEmptyNameIsRejected) {
    const NameCase& c = GetParam();
    Launch();
    // A name from an earlier game. It must be offered in the first field, and it shows later
    // whether a rejected entry was saved.
    store.SetString("player1", "Stored");
    ui.ShowTypePlayerPanel();
    ui.SwitchComputer(c.computer);
    ui.SwitchX3GridMode(true);
    ui.ShowPlayerInputFields();
    EXPECT_EQ(ui.player1Input->text(), "Stored");
    EXPECT_EQ(ui.player2Input->text(), c.computer ? "Robot" : "");
    // Against the computer the second field is filled with Robot and locked, which is also why the
    // test types a second name only for two people.
    EXPECT_EQ(ui.player2Input->interactable(), !c.computer);

    ui.player1Input->SetText(c.first);
    if (!c.computer) ui.player2Input->SetText(c.second);
    ui.CheckPlayerInputField();

    EXPECT_EQ(Visible("MainGamePanel"), c.accepted);
    EXPECT_EQ(Visible("WarningPanel"), !c.accepted);
    EXPECT_EQ(ui.isPopupShown, !c.accepted);
    // The first name is stored only on acceptance. After a rejection the store still holds the old
    // one, even where the first field was filled and just the second was missing.
    EXPECT_EQ(store.GetString("player1"), c.accepted ? c.first : "Stored");
    if (c.accepted) {
        EXPECT_EQ(ui.Player1NameTxt->text(), c.first);
        EXPECT_EQ(ui.Player2NameTxt->text(), c.computer ? "Robot" : c.second);
        EXPECT_TRUE(sounds.clickSound->isPlaying());
    } else {
        EXPECT_TRUE(Visible("PlayerInputFieldsPanel"));
        EXPECT_TRUE(sounds.warningSound->isPlaying());
    }
}

// In BlanksPass both names are a single space and are accepted, so names are tested for being
// empty and are not trimmed first.
INSTANTIATE_TEST_SUITE_P(Screen, ScreenNames,
                         ::testing::Values(NameCase{"ComputerWithName", true, "Ann", "", true},
                                           NameCase{"ComputerWithoutName", true, "", "", false},
                                           NameCase{"TwoPlayers", false, "Ann", "Bob", true},
                                           NameCase{"SecondNameMissing", false, "Ann", "", false},
                                           NameCase{"FirstNameMissing", false, "", "Bob", false},
                                           NameCase{"BlanksPass", false, " ", " ", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first game stores Ann, which comes back in the first field. Bob must not come back, so a
// second player types a name for each game.
TEST_F(ScreenNames, SecondNameIsEmptiedEveryTimeTheScreenOpensForTwoPlayers) {
    Launch();
    OpenBoard(false, true, "Ann", "Bob");
    ui.ShowTypePlayerPanel();
    ui.SwitchComputer(false);
    ui.ShowPlayerInputFields();
    EXPECT_EQ(ui.player1Input->text(), "Ann");
    EXPECT_EQ(ui.player2Input->text(), "");
}

// The rejections come at 0 and 1.0 seconds. The warning is still up at 1.9 and gone at 2.1, so the
// second rejection does not start the two seconds anew; otherwise it would last until 3.0.
TEST_F(ScreenNames, WarningClosesTwoSecondsAfterTheFirstOfSeveralRejections) {
    Launch();
    ui.ShowTypePlayerPanel();
    ui.SwitchComputer(false);
    ui.ShowPlayerInputFields();
    ui.CheckPlayerInputField();
    RunFor(1.0);
    ui.CheckPlayerInputField();
    RunFor(0.9);
    EXPECT_TRUE(Visible("WarningPanel"));
    RunFor(0.2);
    EXPECT_FALSE(Visible("WarningPanel"));
    EXPECT_FALSE(ui.isPopupShown);
}

TEST_F(ScreenSetup, FiveByFiveStartLowersTheAdCounterToTwo) {
    const struct {
        bool x3;
        int after;
        Names log;
    } cases[] = {
        {false, 2, {"<color=orange>Decrease counter ad2</color>"}},
        {true, 4, {}},
    };
    Launch();
    for (const auto& c : cases) {
        // Set again in each turn because the first case lowers it. From 4, the larger grid brings
        // it to 2 with one log line, while the three by three grid leaves it at 4 and logs nothing
        // about it.
        adCounters.playedCounter = 4;
        OpenBoard(true, c.x3);
        EXPECT_EQ(adCounters.playedCounter, c.after) << c.x3;
        Names lines;
        // Opening a board may log other things too, so only lines that mention the counter are
        // compared. Taking the lines also empties the list for the next turn.
        for (const auto& l : rt.log.TakeNew())
            if (l.find("counter") != std::string::npos) lines.push_back(l);
        EXPECT_EQ(lines, c.log) << c.x3;
    }
}

TEST_F(ScreenSetup, BoardScreenShowsTheChosenGridAndStartsGameMusic) {
    Launch();
    OpenBoard(true, false);
    EXPECT_TRUE(Visible("GridPanelX4"));
    EXPECT_FALSE(Visible("GridPanelX3"));
    EXPECT_TRUE(Visible("HeaderPanel"));
    EXPECT_FALSE(Visible("MenuPanel"));
    EXPECT_FALSE(Visible("LogoPanel"));
    RunFor(0.1);
    EXPECT_TRUE(sounds.gameMainMusic->isPlaying());
    EXPECT_FALSE(sounds.gameMenuMusic->isPlaying());

    // Already playing: no second change.
    rt.log.TakeNew();
    // The second call finds the game music already playing. An empty log after it shows that no
    // new change was begun.
    ui.ShowMainGame();
    RunFor(0.1);
    EXPECT_TRUE(rt.log.TakeNew().empty());
    EXPECT_TRUE(sounds.gameMainMusic->isPlaying());
}

// --- Share sheet -----------------------------------------------------------------------------

TEST(ScreenShare, MakesExactlyTheShareSheetCallsInOrder) {
    // The share sheet needs no launched scene: the test builds only the runtime and the screens,
    // and reads the recorded bridge calls.
    RuntimeBase base;
    RecordingUIManager ui;
    ui.ShareApp();

    using R = vx::RecordingAndroidBridge::Record;
    const auto& calls = base.bridge.calls();
    // This has to be an ASSERT, because the fixed indexes below would run past the end of a
    // shorter list.
    ASSERT_EQ(calls.size(), 11u);
    // The number after the hash is the object's id in order of creation: the intent is 1, the
    // activity 2 and the chooser 3.
    const std::string intent = "android.content.Intent#1";
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"class", "android.content.Intent"},
        {"class", vx::kPlayerActivityClass},
        {"new", intent},
        {"getStatic", "android.content.Intent"},
        {"call", intent},
        {"getStatic", "android.content.Intent"},
        {"call", intent},
        {"call", intent},
        {"getStatic", vx::kPlayerActivityClass},
        {"callStatic", "android.content.Intent"},
        {"call", std::string(vx::kPlayerActivityClass) + "#2"},
    };
    // This pass compares only the kind of call and its target. Members and arguments are checked
    // one by one afterwards, at the indexes fixed by this order.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[i].op, expected[i].first) << i;
        EXPECT_EQ(calls[i].target, expected[i].second) << i;
    }
    const R& setAction = calls[4];
    EXPECT_EQ(setAction.member, "setAction");
    EXPECT_EQ(setAction.args,
              std::vector<vx::JavaValue>{std::string("android.intent.action.SEND")});
    const R& putExtra = calls[6];
    EXPECT_EQ(putExtra.member, "putExtra");
    EXPECT_EQ(putExtra.args, (std::vector<vx::JavaValue>{std::string("android.intent.extra.TEXT"),
                                                         base.rt.settings.gameStoreLink}));
    EXPECT_EQ(calls[7].member, "setType");
    EXPECT_EQ(calls[7].args, std::vector<vx::JavaValue>{std::string("text/plain")});
    EXPECT_EQ(calls[8].member, "currentActivity");
    const R& chooser = calls[9];
    EXPECT_EQ(chooser.member, "createChooser");
    ASSERT_EQ(chooser.args.size(), 2u);
    // Argument 0 must be the very intent that was filled in above, hence the check on its id.
    // std::get throws if the value is not an object.
    EXPECT_EQ(std::get<vx::JavaObject>(chooser.args[0]).id, 1);
    EXPECT_EQ(chooser.args[1], vx::JavaValue(std::string("Share VORNEL XO Game")));
    // The activity starts the chooser that createChooser handed back.
    EXPECT_EQ(calls[10].member, "startActivity");
    const std::vector<vx::JavaValue> chooserIntent{vx::JavaObject{3, "android.content.Intent"}};
    EXPECT_EQ(calls[10].args, chooserIntent);
}

}  // namespace
}  // namespace screens_test
