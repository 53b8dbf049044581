// The colour themes: the unlock rules of the dark and purple themes, applying a theme's Sprites
// to the screens and the set in force, the theme screen's choice and the rewarded video that
// unlocks the purple theme.
#include "prefs/ThemeManager.h"

#include <vector>

#include "ads/GoogleAdMobController.h"
#include "game/GameManager.h"
#include "game/GameManagerX4.h"
#include "platform/device.h"
#include "platform/operations.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
#include "screens/UIManager.h"
#include "text/LanguageManager.h"

namespace vx {

namespace {

// A locked theme's answer to being asked for: the purple one offers its rewarded video, the dark
// one tells how many hard wins there are so far.
void OfferRewardedVideo() {
    if (UIManager* ui = UIManager::instance) ui->ShowUnlockThemeRewardPopup();
}
void WarnOfHardWins() {
    const std::string message =
        (LanguageManager::instance ? LanguageManager::instance->tv_theme_warning_msg2
                                   : std::string()) +
        std::to_string(Prefs().GetInt("hard_wins"));
    if (UIManager* ui = UIManager::instance) ui->ShowThemeWarningPanel(message);
}

// One row per theme. A theme with an unlock flag may be applied only while the flag holds 1; the
// flag is recomputed from its rule at every switch. The rows with a flag are refreshed in this
// order (purple, then dark); the last row, the default theme, is what any other name means.
struct ThemeRow {
    const char* name;
    std::vector<const Sprite*> UIManager::*sprites;  // its six Sprites by role
    const char* unlockFlag;                          // the stored key, or null: always unlocked
    bool (*earned)();                                // the rule the flag is recomputed from
    void (*whenLocked)();
    const char* availableLine;
    const char* lockedLine;
    const char* switchedLine;
    const char* spritesLine;
};

const ThemeRow kThemes[] = {
    {.name = "purple",
     .sprites = &UIManager::purpleTheme,
     .unlockFlag = "hasPurple",
     .earned = [] { return Prefs().GetInt("rewardedPurple") == 1; },
     .whenLocked = OfferRewardedVideo,
     .availableLine = "Purple theme available !",
     .lockedLine = "Purple theme locked",
     .switchedLine = "Purple theme switched and saved",
     .spritesLine = "Theme's sprites changed to purple"},
    {.name = "dark",
     .sprites = &UIManager::darkTheme,
     .unlockFlag = "hasDark",
     .earned = [] { return Prefs().GetInt("hard_wins") >= 5; },
     .whenLocked = WarnOfHardWins,
     .availableLine = "Dark theme available !",
     .lockedLine = "Dark theme locked",
     .switchedLine = "Dark theme switched and saved",
     .spritesLine = "Theme's sprites changed to dark"},
    {.name = "default",
     .sprites = &UIManager::defaultTheme,
     .unlockFlag = nullptr,
     .earned = nullptr,
     .whenLocked = nullptr,
     .availableLine = nullptr,
     .lockedLine = nullptr,
     .switchedLine = "Default theme switched and saved",
     .spritesLine = "Theme's sprites changed to default"},
};

// The row a theme name means: "purple" and "dark" their own, any other text the default theme.
const ThemeRow& RowFor(const std::string& themeColor) {
    for (const ThemeRow& row : kThemes)
        if (themeColor == row.name) return row;
    return kThemes[std::size(kThemes) - 1];
}

bool FlagHolds(const ThemeRow& row) {
    return !row.unlockFlag || Prefs().GetInt(row.unlockFlag) == 1;
}

void SetSprite(Picture* p, const Sprite* s) {
    if (p) p->SetSprite(s);
}

void Show(Element* e) {
    if (e) e->SetActive(true);
}
void Hide(Element* e) {
    if (e) e->SetActive(false);
}

// Every cell Button of a board, marked cells included, shows the empty cell.
void DressCells(const Board* board, const Sprite* cell) {
    if (!board) return;
    for (Button* button : board->buCells)
        if (button) button->SetSprite(cell);
}

void ApplyThemeList(const std::vector<const Sprite*>& t) {
    UIManager* ui = UIManager::instance;
    // The scene must supply complete lists; a short one is left unapplied rather than read past.
    if (!ui || t.size() < kThemeRoles) return;
    SetSprite(ui->defaultImage_panel, t[kMenuBackground]);
    SetSprite(ui->MainMenuImage_panel, t[kMenuBackground]);
    SetSprite(ui->MainGameImage_panel, t[kGameBackground]);
    SetSprite(ui->caseWinnerImg3, t[kWinnerFrame3]);
    SetSprite(ui->caseWinnerImg4, t[kWinnerFrame4]);
    DressCells(GameManager::instance, t[kEmptyCell]);
    DressCells(GameManagerX4::instance, t[kEmptyCell]);
    for (std::size_t i = 0; i < 3; ++i) {
        if (i < ui->StarsScore1.size()) SetSprite(ui->StarsScore1[i], t[kEmptyStar]);
        if (i < ui->StarsScore2.size()) SetSprite(ui->StarsScore2[i], t[kEmptyStar]);
    }
}

// With 8 entries in force and a theme list of 6, entries 0 to 5 are replaced and 6 and 7 stay;
// with 4 in force, the last two are appended.
void CopyIntoCurrent(const std::vector<const Sprite*>& t) {
    UIManager* ui = UIManager::instance;
    if (!ui) return;
    // Index by index, so the set in force keeps any entries beyond the theme list's length.
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (i < ui->currentTheme.size())
            ui->currentTheme[i] = t[i];
        else
            ui->currentTheme.push_back(t[i]);
    }
}

// The wait in RequestRewardedAdProps tests this repeatedly. It looks up the controller and its ad
// afresh each time, and a missing one counts as not loaded, so the wait goes on.
bool RewardedVideoLoaded() {
    GoogleAdMobController* ads = GoogleAdMobController::instance;
    return ads && ads->rewardedAd && ads->rewardedAd->IsLoaded();
}

}  // namespace

void ThemeManager::Start() {
    theme.clear();
    // The stored name goes through the same unlock checks as a new choice.
    SwitchTheme(Prefs().HasKey("theme") ? Prefs().GetString("theme") : "default");
}

void ThemeManager::SwitchTheme(const std::string& themeColor) {
    RefreshThemeRequirement();
    SavedThemeSprites(themeColor);
    const ThemeRow& row = RowFor(themeColor);
    if (!FlagHolds(row)) {
        row.whenLocked();
        return;
    }
    if (UIManager* ui = UIManager::instance) ApplyThemeList(ui->*row.sprites);
    // The name as it came: the empty text or "default" is stored as given.
    Prefs().SetString("theme", themeColor);
    Log(row.switchedLine);
    ShowThemeStatus();
}

void ThemeManager::SavedThemeSprites(const std::string& themeColor) {
    const ThemeRow& row = RowFor(themeColor);
    if (!FlagHolds(row)) return;
    if (UIManager* ui = UIManager::instance) CopyIntoCurrent(ui->*row.sprites);
    Log(row.spritesLine);
}

ThemeManager::Status ThemeManager::StatusOf(const std::string& themeColor) {
    // The same rules as SwitchTheme's, read from the store without writing to it.
    const std::string name = RowFor(themeColor).name;
    return Status{IsUnlocked(name), name == ThemeInForce()};
}

void ThemeManager::ShowThemeStatus() {
    auto show = [](Picture* p, bool on) {
        if (p) p->SetActive(on);
    };
    show(lockDarkImg, !StatusOf("dark").unlocked);
    show(lockPurpleImg, !StatusOf("purple").unlocked);
    show(inForceDefaultImg, StatusOf("default").inForce);
    show(inForceDarkImg, StatusOf("dark").inForce);
    show(inForcePurpleImg, StatusOf("purple").inForce);
}

void ThemeManager::RefreshThemeRequirement() {
    for (const ThemeRow& row : kThemes) {
        if (!row.unlockFlag) continue;
        const bool earned = row.earned();
        Prefs().SetInt(row.unlockFlag, earned ? 1 : 0);
        Log(earned ? row.availableLine : row.lockedLine);
    }
}

bool ThemeManager::IsUnlocked(const std::string& themeColor) {
    const ThemeRow& row = RowFor(themeColor);
    return !row.unlockFlag || row.earned();
}

std::string ThemeManager::ThemeInForce() {
    const ThemeRow& row = RowFor(Prefs().GetString("theme"));
    return IsUnlocked(row.name) ? row.name : RowFor("").name;
}

void ThemeManager::SwitchingThemeButton(const std::string& switchedTheme) {
    theme = switchedTheme;
    Log("Theme switched to apply : " + switchedTheme);
}

void ThemeManager::ApplyTheme() {
    SwitchTheme(theme);
    // SwitchTheme receives this very field by reference, so it may be emptied only after the call
    // has returned.
    theme.clear();
}

// Does nothing when the purple theme is already unlocked or the network is unreachable, so no
// video is loaded without need.
void ThemeManager::RequestPurpleTheme() {
    if (Prefs().GetInt("hasPurple") != 1 &&
        GetDevice().Reachability() != NetworkReachability::NotReachable) {
        StartCoroutine(RequestRewardedAdProps());
        Log("Request purple theme");
    }
}

FrameTask ThemeManager::RequestRewardedAdProps() {
    if (GoogleAdMobController* ads = GoogleAdMobController::instance)
        ads->CreateAndLoadRewardedAd();
    Log("<color=red>Rewarded video requested</color>");
    Log("Rewarded video requested");
    UIManager* ui = UIManager::instance;
    if (ui) {
        Show(ui->VideoIcLoadingImg);
        Hide(ui->VideoLoadedImg);
    }
    // Each waiting task follows whichever rewarded video is current, so a second press of the
    // watch button leaves both waiting on the newer one.
    co_await WaitUntil{RewardedVideoLoaded};
    // Read again because the wait can last many frames, in which the UIManager may have been
    // replaced or removed.
    ui = UIManager::instance;
    if (ui) {
        Show(ui->VideoLoadedImg);
        Hide(ui->VideoIcLoadingImg);
    }
    if (GoogleAdMobController* ads = GoogleAdMobController::instance; ads && ads->rewardedAd)
        ads->rewardedAd->Show();
    Log("<color=orange>Rewarded video is showing</color>");
}

const Surface<ThemeManager>& ThemeManager::Declared() {
    using C = ThemeManager;
    static const Surface<C> surface{
        .fields = {VX_MEMBER(C, lockDarkImg), VX_MEMBER(C, lockPurpleImg),
                   VX_MEMBER(C, inForceDefaultImg), VX_MEMBER(C, inForceDarkImg),
                   VX_MEMBER(C, inForcePurpleImg)},
        .operations = {VX_MEMBER(C, SwitchTheme), VX_MEMBER(C, SavedThemeSprites),
                       VX_MEMBER(C, RefreshThemeRequirement), VX_MEMBER(C, SwitchingThemeButton),
                       VX_MEMBER(C, ApplyTheme), VX_MEMBER(C, RequestPurpleTheme),
                       VX_MEMBER(C, ShowThemeStatus)},
        .state = {VX_MEMBER(C, theme)},
    };
    return surface;
}

}  // namespace vx
