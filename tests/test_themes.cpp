// The colour themes through the real scene: the keys of a first launch, the dark theme's
// warning and its unlock at five hard wins, what the apply button stores, the purple theme's
// unlock popup and rewarded video, the theme across a relaunch and a reset, and the board's
// cells dressed anew on a switch.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game_driver_fixture.h"
#include "prefs/ThemeManager.h"

namespace {

using vx_test::GameDriver;
using json = nlohmann::json;

// Builds the six Sprite names as role, underscore, theme: "dark" gives "menuBackground_dark" first
// and "star_dark" last. The order matters twice: ExpectDressedIn picks names by index, and it
// compares the whole list with the one the UIManager holds, so a reordered role breaks both.
std::vector<std::string> ThemeList(const std::string& theme) {
    std::vector<std::string> list;
    for (const char* role :
         {"menuBackground", "gameBackground", "winnerFrame3", "winnerFrame4", "cell", "star"})
        list.push_back(std::string(role) + "_" + theme);
    return list;
}

// The parameterised suites below derive from this fixture too, so a change to either helper
// reaches the whole set of theme tests.
class Themes : public GameDriver {
  protected:
    // Every element a theme dresses shows that theme's Sprite of its role.
    void ExpectDressedIn(const std::string& theme) {
        const std::vector<std::string> t = ThemeList(theme);
        // A json array compares element by element, so this checks the order of the names as well
        // as the names themselves.
        EXPECT_EQ(Controller("UIManager")["currentTheme"], json(t));
        EXPECT_EQ(Element("defaultImage_panel")["sprite"], t[0]);
        EXPECT_EQ(Element("MainMenuImage_panel")["sprite"], t[0]);
        EXPECT_EQ(Element("MainGameImage_panel")["sprite"], t[1]);
        EXPECT_EQ(Element("caseWinnerImg3")["sprite"], t[2]);
        EXPECT_EQ(Element("caseWinnerImg4")["sprite"], t[3]);
        // Both boards are checked whichever one is open. A placed mark takes over its cell's
        // Sprite (see "nought" in the last test), so this holds only while no cell is marked.
        for (int n = 1; n <= 9; ++n)
            EXPECT_EQ(Element("cellX3_" + std::to_string(n))["sprite"], t[4]) << n;
        for (int n = 1; n <= 25; ++n)
            EXPECT_EQ(Element("cellX4_" + std::to_string(n))["sprite"], t[4]) << n;
        for (int side : {1, 2})
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(Element("StarsScore" + std::to_string(side) + "_" +
                                  std::to_string(i))["sprite"],
                          t[5]);
    }
    // Seeds the store and relaunches on it.
    void RelaunchWith(const std::vector<std::pair<std::string, int>>& ints,
                      const std::string& theme, std::vector<std::string> args = {}) {
        // The values must be in the store before Launch, because the new launch reads them as it
        // starts. Keys not given here keep what the earlier launch left, and the arguments of that
        // launch have to be passed again by the caller.
        for (const auto& [key, value] : ints) store().SetInt(key, value);
        store().SetString("theme", theme);
        Launch(std::move(args));
    }
};

TEST_F(Themes, FirstLaunchAppliesTheDefaultThemeAndLocksTheOthers) {
    Launch();
    const json p = Prefs();
    // Stops the test here if the key is missing: reading an absent key of a const json with [] is
    // undefined behaviour, not a failed check.
    ASSERT_TRUE(p.contains("theme"));
    // Both start steps apply the default theme; whichever runs first decides the stored text.
    const std::string theme = p["theme"]["value"];
    EXPECT_TRUE(theme.empty() || theme == "default") << theme;
    EXPECT_EQ(p["hasDark"]["value"], 0);
    EXPECT_EQ(p["hasPurple"]["value"], 0);
    // Unlike the two flags above, which the launch writes as 0, this key does not exist until a
    // reward has been given.
    EXPECT_FALSE(p.contains("rewardedPurple"));
    // This field holds a pick that waits for the apply button, so it is empty when nothing is
    // pending; the theme in use is the one in the store.
    EXPECT_EQ(Controller("ThemeManager")["theme"], "");
    ExpectDressedIn("default");
}

struct DarkWarningRow {
    const char* name;
    const char* language;
    int hardWins;
    const char* text;
};
void PrintTo(const DarkWarningRow& r, std::ostream* os) {
    *os << r.language << ", " << r.hardWins << " hard wins";
}

class DarkWarning : public Themes, public ::testing::WithParamInterface<DarkWarningRow> {};

TEST_P(DarkWarning, NamesTheHardLevelAndTheWinsSoFarAndChangesNoTheme) {
    const DarkWarningRow& row = GetParam();
    Launch({"--language", row.language});
    // The language goes to this launch as well, since its popup is the one whose text is compared.
    RelaunchWith({{"hard_wins", row.hardWins}}, "default", {"--language", row.language});
    OpenThemeScreen();
    // Reading the log also empties it. Dropping the start's lines here means the checks below
    // judge only what the pick wrote.
    Log();
    PickAndApply("dark");
    EXPECT_TRUE(Visible("themeWarningPopup"));
    EXPECT_FALSE(Visible("themePopup"));
    EXPECT_EQ(Element("warningThemeText")["text"], row.text);
    EXPECT_TRUE(Do("sounds")["sounds"]["warningSound"]["playing"].get<bool>());
    const json p = Prefs();
    EXPECT_EQ(p["theme"]["value"], "default");
    EXPECT_EQ(p["hasDark"]["value"], 0);
    ExpectDressedIn("default");
    const std::vector<std::string> log = Log();
    EXPECT_TRUE(Contains(log, "Dark theme locked"));
    EXPECT_FALSE(Contains(log, "Theme's sprites changed to dark"));
    EXPECT_FALSE(Contains(log, "Dark theme switched and saved"));
    // Its close button takes the warning away.
    Press({"bu_close_theme_warning"});
    EXPECT_FALSE(Visible("themeWarningPopup"));
}

// Four wins is the last count that is still refused and zero the lowest; the French row covers the
// translated text with its accents. The closing lambda names each test after its row, and such
// names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Theme, DarkWarning,
    ::testing::Values(
        DarkWarningRow{
            "EnglishFourWins", "English", 4,
            "You must win the hard level 5 times to unlock this theme.\nYour score is 4"},
        DarkWarningRow{"FrenchTwoWins", "French", 2,
                       "Vous devez gagner le niveau difficile 5 fois pour déverrouiller ce "
                       "thème.\nVotre score est 2"},
        DarkWarningRow{"NoWinsYet", "English", 0,
                       "You must win the hard level 5 times to unlock this theme.\nYour score is "
                       "0"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DarkUnlockRow {
    const char* name;
    int easyWins, mediumWins, hardWins;
    bool unlocked;
};
void PrintTo(const DarkUnlockRow& r, std::ostream* os) {
    *os << "wins easy " << r.easyWins << ", medium " << r.mediumWins << ", hard " << r.hardWins
        << (r.unlocked ? ": unlocked" : ": locked");
}

class DarkUnlock : public Themes, public ::testing::WithParamInterface<DarkUnlockRow> {};

TEST_P(DarkUnlock, OnlyFiveHardWinsUnlockTheDarkTheme) {
    const DarkUnlockRow& row = GetParam();
    Launch();
    RelaunchWith(
        {{"easy_wins", row.easyWins}, {"medium_wins", row.mediumWins}, {"hard_wins", row.hardWins}},
        "default");
    OpenThemeScreen();
    PickAndApply("dark");
    // Popup, flag, stored theme, Sprites and log must all agree with the row, so a theme that is
    // shown but not stored, or stored but not shown, fails.
    EXPECT_EQ(Visible("themeWarningPopup"), !row.unlocked);
    const json p = Prefs();
    EXPECT_EQ(p["hasDark"]["value"], row.unlocked ? 1 : 0);
    EXPECT_EQ(p["theme"]["value"], row.unlocked ? "dark" : "default");
    ExpectDressedIn(row.unlocked ? "dark" : "default");
    const std::vector<std::string> log = Log();
    EXPECT_EQ(Contains(log, "Dark theme switched and saved"), row.unlocked);
    EXPECT_EQ(Contains(log, "Dark theme available !"), row.unlocked);
}

// Four and five sit on either side of the limit, and twelve shows that more than five also counts.
// The last two rows show that only hard wins do: 40 + 40 others unlock nothing, nor do 9 + 9 + 4 =
// 22 wins in total.
INSTANTIATE_TEST_SUITE_P(Theme, DarkUnlock,
                         ::testing::Values(DarkUnlockRow{"FourHardWins", 0, 0, 4, false},
                                           DarkUnlockRow{"FiveHardWins", 0, 0, 5, true},
                                           DarkUnlockRow{"ManyHardWins", 0, 0, 12, true},
                                           DarkUnlockRow{"EasyAndMediumOnly", 40, 40, 0, false},
                                           DarkUnlockRow{"AlmostAndOthers", 9, 9, 4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Themes, TheDefaultThemeIsStoredAsPickedAndAnEmptyPickAppliesIt) {
    Launch();
    // Five hard wins go with the stored dark theme because that is the count that unlocks it; the
    // start then applies dark with no pick made.
    RelaunchWith({{"hard_wins", 5}}, "dark");
    ExpectDressedIn("dark");
    OpenThemeScreen();
    Press({"bu_theme_default"});
    // Pressing a theme only records the pick. The apply button stores it and clears this field
    // again, as the checks after it show.
    EXPECT_EQ(Controller("ThemeManager")["theme"], "default");
    EXPECT_TRUE(Contains(Log(), "Theme switched to apply : default"));
    Press({"bu_apply"});
    EXPECT_EQ(Prefs()["theme"]["value"], "default");
    EXPECT_EQ(Controller("ThemeManager")["theme"], "");
    ExpectDressedIn("default");

    // Apply with nothing picked: the empty text is stored and means the default theme.
    PickAndApply("dark");
    ExpectDressedIn("dark");
    // The apply before this one cleared the pick, so the call runs with an empty text, and that is
    // what reaches the store in place of "dark".
    vx::ThemeManager::instance->ApplyTheme();
    EXPECT_EQ(Prefs()["theme"]["value"], "");
    ExpectDressedIn("default");
    // Launching again on the same store shows that the stored empty text is also read as the
    // default theme at start.
    Launch();
    ExpectDressedIn("default");
}

struct PurpleLockedRow {
    const char* name;
    const char* network;
    bool unlockPopup;
};
void PrintTo(const PurpleLockedRow& r, std::ostream* os) {
    *os << "network " << r.network << (r.unlockPopup ? ": unlock popup" : ": warning");
}

class PurpleLocked : public Themes, public ::testing::WithParamInterface<PurpleLockedRow> {};

TEST_P(PurpleLocked, OpensTheUnlockPopupOnlyWithANetwork) {
    const PurpleLockedRow& row = GetParam();
    Launch({"--network", row.network});
    OpenThemeScreen();
    PickAndApply("purple");
    EXPECT_EQ(Visible("unlockThemePopup"), row.unlockPopup);
    EXPECT_EQ(Visible("themeWarningPopup"), !row.unlockPopup);
    if (!row.unlockPopup) {
        EXPECT_EQ(Element("warningThemeText")["text"], "Check your internet connection !");
    }
    EXPECT_TRUE(Controller("UIManager")["isPopupShown"].get<bool>());
    const json p = Prefs();
    EXPECT_EQ(p["hasPurple"]["value"], 0);
    // Compared with "purple" rather than with "default", because a first launch may have stored
    // the default theme as an empty text.
    EXPECT_NE(p["theme"]["value"], "purple");
    ExpectDressedIn("default");
    // Without a network the watch request does nothing at all.
    Log();
    vx::ThemeManager::instance->RequestPurpleTheme();
    EXPECT_EQ(Contains(Log(), "Request purple theme"), row.unlockPopup);
    // The count covers the whole run, so a 1 also proves that neither the launch nor the pick had
    // asked for a video by itself.
    EXPECT_EQ(Ads()["requests"]["rewarded"], row.unlockPopup ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Theme, PurpleLocked,
                         ::testing::Values(PurpleLockedRow{"LocalNetwork", "lan", true},
                                           PurpleLockedRow{"CarrierData", "carrier", true},
                                           PurpleLockedRow{"NoNetwork", "none", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the theme screen can ask before a switch: whether a theme is unlocked and which one is in
// force, by the rules (five hard wins, the purple reward), and each answer what SwitchTheme then
// does.
struct UnlockReadRow {
    const char* name;
    int hardWins, rewardedPurple;
    const char* storedTheme;
    bool dark, purple;
    const char* inForce;
};
void PrintTo(const UnlockReadRow& r, std::ostream* os) {
    *os << r.hardWins << " hard wins, rewardedPurple " << r.rewardedPurple << ", stored theme \""
        << r.storedTheme << "\"";
}

class UnlockRead : public Themes, public ::testing::WithParamInterface<UnlockReadRow> {};

TEST_P(UnlockRead, SaysWhatSwitchThemeWillDo) {
    const UnlockReadRow& row = GetParam();
    Launch();
    RelaunchWith({{"hard_wins", row.hardWins}, {"rewardedPurple", row.rewardedPurple}},
                 row.storedTheme);
    using vx::ThemeManager;
    for (const char* always : {"default", "", "green"})
        EXPECT_TRUE(ThemeManager::IsUnlocked(always));
    EXPECT_EQ(ThemeManager::IsUnlocked("dark"), row.dark);
    EXPECT_EQ(ThemeManager::IsUnlocked("purple"), row.purple);
    std::string inForce = row.inForce;
    EXPECT_EQ(ThemeManager::ThemeInForce(), inForce);
    ExpectDressedIn(inForce);
    for (const char* theme : {"dark", "purple", "default", "dark"}) {
        const bool unlocked = ThemeManager::IsUnlocked(theme);
        ThemeManager::instance->SwitchTheme(theme);
        if (unlocked) inForce = theme;
        EXPECT_EQ(ThemeManager::ThemeInForce(), inForce) << theme;
        ExpectDressedIn(inForce);
        Do("back");  // closes the popup a locked theme opened
    }
}

INSTANTIATE_TEST_SUITE_P(
    Theme, UnlockRead,
    ::testing::Values(UnlockReadRow{"NothingEarned", 0, 0, "", false, false, "default"},
                      UnlockReadRow{"StoredDarkStillLocked", 4, 0, "dark", false, false, "default"},
                      UnlockReadRow{"FiveHardWins", 5, 0, "dark", true, false, "dark"},
                      UnlockReadRow{"Rewarded", 0, 1, "purple", false, true, "purple"},
                      UnlockReadRow{"BothEarnedUnknownName", 7, 1, "green", true, true, "default"}),
    [](const auto& info) { return std::string(info.param.name); });

// The fifth hard win counts at once, before any switch has recomputed the stored unlock flag.
TEST_F(Themes, AHardWinSinceTheLastSwitchUnlocksAtOnce) {
    Launch();
    RelaunchWith({{"hard_wins", 4}}, "default");
    store().SetInt("hard_wins", 5);
    ASSERT_EQ(Prefs()["hasDark"]["value"], 0);
    EXPECT_TRUE(vx::ThemeManager::IsUnlocked("dark"));
    vx::ThemeManager::instance->SwitchTheme("dark");
    ExpectDressedIn("dark");
    EXPECT_EQ(vx::ThemeManager::ThemeInForce(), "dark");
}

// From the watch button to the success popup, with a video that loads late and a second press
// while the first still loads; then the reward across a relaunch and a reset.
TEST_F(Themes, RewardedVideoUnlocksPurpleUntilTheReset) {
    // With manual ads a requested video neither loads nor pays out until an "ad rewarded" command
    // says so, which lets the test stop between the stages.
    Launch({"--ads", "manual"});
    OpenThemeScreen();
    PickAndApply("purple");
    ASSERT_TRUE(Visible("unlockThemePopup"));
    // Emptied so that the exact comparison below sees the lines of the watch press alone, in their
    // order.
    Log();
    Press({"bu_watch"});
    EXPECT_TRUE(Visible("VideoIcLoadingImg"));
    EXPECT_FALSE(Visible("VideoLoadedImg"));
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"<color=red>Rewarded video requested</color>",
                                        "Rewarded video requested", "Request purple theme"}));
    Do("wait 3");  // the video does not come
    EXPECT_TRUE(Visible("VideoIcLoadingImg"));
    EXPECT_FALSE(Ads()["rewarded"]["shown"].get<bool>());

    // A second press makes a new video; both waits follow it.
    Press({"bu_watch"});
    EXPECT_EQ(Ads()["requests"]["rewarded"], 2);
    Log();
    Do("ad rewarded loaded");
    EXPECT_TRUE(Visible("VideoLoadedImg"));
    EXPECT_FALSE(Visible("VideoIcLoadingImg"));
    json ads = Ads();
    EXPECT_TRUE(ads["rewarded"]["shown"].get<bool>());
    std::vector<std::string> log = Log();
    // Each of the two presses left a wait running, and both end on the one video that loads, hence
    // two lines for a single load.
    EXPECT_EQ(Count(log, "<color=orange>Rewarded video is showing</color>"), 2);
    EXPECT_TRUE(Contains(log, "HandleRewardedAdLoaded event received"));
    // Nothing is unlocked before the reward.
    EXPECT_EQ(Prefs()["hasPurple"]["value"], 0);
    ExpectDressedIn("default");

    // The reward itself unlocks, stores and applies purple in one go; the apply button is not
    // pressed again.
    Do("ad rewarded reward");
    log = Log();
    EXPECT_TRUE(Contains(log, "HandleRewardedAdRewarded event received for 1 Reward"));
    EXPECT_TRUE(Contains(log, "<color=green>Purple theme rewarded</color>"));
    EXPECT_TRUE(Contains(log, "Purple theme switched and saved"));
    EXPECT_TRUE(Visible("rewardedSuccessPopup"));
    EXPECT_FALSE(Visible("unlockThemePopup"));
    EXPECT_FALSE(Ads()["banner"]["shown"].get<bool>());
    json p = Prefs();
    EXPECT_EQ(p["rewardedPurple"]["value"], 1);
    EXPECT_EQ(p["hasPurple"]["value"], 1);
    EXPECT_EQ(p["theme"]["value"], "purple");
    ExpectDressedIn("purple");
    Do("ad rewarded closed");
    Press({"bu_close_reward"});
    EXPECT_FALSE(Visible("rewardedSuccessPopup"));

    // A relaunch applies the stored purple theme without a popup.
    Do("restart");
    // Gives the restarted game time to get through its start before its log and Sprites are read.
    // The log was last emptied after the reward, so the "switched and saved" line found next comes
    // from the restart.
    Do("wait 7");
    log = Log();
    EXPECT_TRUE(Contains(log, "Purple theme switched and saved"));
    EXPECT_FALSE(Contains(log, "Purple theme locked"));
    ExpectDressedIn("purple");
    OpenThemeScreen();
    EXPECT_FALSE(Visible("unlockThemePopup"));

    // The reset forgets the reward: purple and dark are locked, the default theme is up.
    Do("back");
    Press({"bu_reset_game", "bu_reset_yes"});
    Do("wait 7");
    p = Prefs();
    EXPECT_EQ(p["hasPurple"]["value"], 0);
    EXPECT_EQ(p["hasDark"]["value"], 0);
    // The key is gone rather than 0, the same state as after a first launch.
    EXPECT_FALSE(p.contains("rewardedPurple"));
    ExpectDressedIn("default");
    OpenThemeScreen();
    PickAndApply("purple");
    EXPECT_TRUE(Visible("unlockThemePopup"));
}

TEST_F(Themes, ASwitchDuringAGameEmptiesEveryCellMarkedOrNot) {
    Launch();
    RelaunchWith({{"hard_wins", 5}}, "default");
    OpenTwoPlayerBoard(true);
    // Crosses and noughts take turns, so cells 1 and 9 get a cross and cell 5 the nought checked
    // next.
    Press({"cellX3_1", "cellX3_5", "cellX3_9"});
    ASSERT_EQ(Element("cellX3_5")["sprite"], "nought");
    // Called directly while the match is on, with no pick and no apply. The check after it
    // includes the three marked cells, so their marks must have given way to the dark cell.
    vx::ThemeManager::instance->SwitchTheme("dark");
    ExpectDressedIn("dark");
    // The boards take the new theme's Sprites when they clear: the back key leaves the match.
    Do("back");
    Press({"bu_player_x3"});
    Do("type player2Input Bob");
    Press({"bu_start", "cellX3_2"});
    // Cell 1 held a cross in the first match and is untouched in this one, so it must show the
    // plain dark cell; cell 2 shows that marks are still drawn over the new theme.
    EXPECT_EQ(Element("cellX3_1")["sprite"], "cell_dark");
    EXPECT_EQ(Element("cellX3_2")["sprite"], "cross");
}

}  // namespace

// The theme screen shows each theme's state as SwitchTheme would find it: a padlock on a theme
// that would not be applied, a check on the one in force (a stored theme that is locked leaves
// the default one in force); looking changes no stored key. Applying moves the check.
TEST_F(Themes, TheThemeScreenShowsWhichThemesAreLockedAndWhichIsInForce) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> ints;
        const char* stored;
        bool darkLocked, purpleLocked;
        const char* inForce;
    };
    const std::vector<Case> cases = {
        {"a first start", {}, "", true, true, "Default"},
        {"four hard wins", {{"hard_wins", 4}}, "dark", true, true, "Default"},
        {"five hard wins, dark applied", {{"hard_wins", 5}}, "dark", false, true, "Dark"},
        {"the reward earned, purple applied",
         {{"rewardedPurple", 1}},
         "purple",
         true,
         false,
         "Purple"},
        {"a stale flag without its reward", {{"hasPurple", 1}}, "purple", true, true, "Default"},
        {"both unlocked, default applied",
         {{"hard_wins", 7}, {"rewardedPurple", 1}},
         "default",
         false,
         false,
         "Default"},
    };
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().DeleteAll();
        RelaunchWith(c.ints, c.stored);
        OpenThemeScreen();
        const json before = Prefs();
        EXPECT_EQ(Visible("lockDarkImg"), c.darkLocked);
        EXPECT_EQ(Visible("lockPurpleImg"), c.purpleLocked);
        for (const char* theme : {"Default", "Dark", "Purple"})
            EXPECT_EQ(Visible(std::string("inForce") + theme + "Img"),
                      std::string(theme) == c.inForce)
                << theme;
        EXPECT_EQ(Prefs(), before) << "looking at the theme screen changed the store";
    }
    // Both unlocked, default in force: applying purple moves the check there.
    PickAndApply("purple");
    EXPECT_TRUE(Visible("inForcePurpleImg"));
    EXPECT_FALSE(Visible("inForceDefaultImg"));
    // The reward, with the theme screen open: purple's padlock goes and its check comes at once,
    // under the success popup.
    store().DeleteAll();
    RelaunchWith({}, "default", {"--ads", "manual"});
    OpenThemeScreen();
    PickAndApply("purple");
    Press({"bu_watch"});
    Do("ad rewarded loaded");
    Do("ad rewarded reward");
    ASSERT_TRUE(Visible("rewardedSuccessPopup"));
    EXPECT_FALSE(Visible("lockPurpleImg"));
    EXPECT_TRUE(Visible("inForcePurpleImg"));
    EXPECT_FALSE(Visible("inForceDefaultImg"));
}
