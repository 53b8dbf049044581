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

enum Role { kMenuBackground, kGameBackground, kFrame3, kFrame4, kEmptyCell, kEmptyStar, kRoles };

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
    if (!ui || t.size() < kRoles) return;
    SetSprite(ui->defaultImage_panel, t[kMenuBackground]);
    SetSprite(ui->MainMenuImage_panel, t[kMenuBackground]);
    SetSprite(ui->MainGameImage_panel, t[kGameBackground]);
    SetSprite(ui->caseWinnerImg3, t[kFrame3]);
    SetSprite(ui->caseWinnerImg4, t[kFrame4]);
    DressCells(GameManager::instance, t[kEmptyCell]);
    DressCells(GameManagerX4::instance, t[kEmptyCell]);
    for (std::size_t i = 0; i < 3; ++i) {
        if (i < ui->StarsScore1.size()) SetSprite(ui->StarsScore1[i], t[kEmptyStar]);
        if (i < ui->StarsScore2.size()) SetSprite(ui->StarsScore2[i], t[kEmptyStar]);
    }
}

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

bool RewardedVideoLoaded() {
    GoogleAdMobController* ads = GoogleAdMobController::instance;
    return ads && ads->rewardedAd && ads->rewardedAd->IsLoaded();
}

}  // namespace

void ThemeManager::Start() {
    theme.clear();
    SwitchTheme(Prefs().HasKey("theme") ? Prefs().GetString("theme") : "default");
}

void ThemeManager::SwitchTheme(const std::string& themeColor) {
    RefreshThemeRequirement();
    SavedThemeSprites(themeColor);
    UIManager* ui = UIManager::instance;
    if (themeColor == "purple") {
        if (Prefs().GetInt("hasPurple") != 1) {
            if (ui) ui->ShowUnlockThemeRewardPopup();
            return;
        }
        if (ui) ApplyThemeList(ui->purpleTheme);
        Prefs().SetString("theme", themeColor);
        Log("Purple theme switched and saved");
        ShowThemeStatus();
    } else if (themeColor == "dark") {
        if (Prefs().GetInt("hasDark") != 1) {
            const std::string message =
                (LanguageManager::instance ? LanguageManager::instance->tv_theme_warning_msg2
                                           : std::string()) +
                std::to_string(Prefs().GetInt("hard_wins"));
            if (ui) ui->ShowThemeWarningPanel(message);
            return;
        }
        if (ui) ApplyThemeList(ui->darkTheme);
        Prefs().SetString("theme", themeColor);
        Log("Dark theme switched and saved");
        ShowThemeStatus();
    } else {
        if (ui) ApplyThemeList(ui->defaultTheme);
        Prefs().SetString("theme", themeColor);
        Log("Default theme switched and saved");
        ShowThemeStatus();
    }
}

void ThemeManager::SavedThemeSprites(const std::string& themeColor) {
    UIManager* ui = UIManager::instance;
    if (themeColor == "purple") {
        if (Prefs().GetInt("hasPurple") != 1) return;
        if (ui) CopyIntoCurrent(ui->purpleTheme);
        Log("Theme's sprites changed to purple");
    } else if (themeColor == "dark") {
        if (Prefs().GetInt("hasDark") != 1) return;
        if (ui) CopyIntoCurrent(ui->darkTheme);
        Log("Theme's sprites changed to dark");
    } else {
        if (ui) CopyIntoCurrent(ui->defaultTheme);
        Log("Theme's sprites changed to default");
    }
}

ThemeManager::Status ThemeManager::StatusOf(const std::string& themeColor) {
    // The rules of RefreshThemeRequirement and SwitchTheme, on the keys they read: purple by the
    // reward, dark by five hard wins, any other name the default theme.
    auto unlocked = [](const std::string& name) {
        if (name == "purple") return Prefs().GetInt("rewardedPurple") == 1;
        if (name == "dark") return Prefs().GetInt("hard_wins") >= 5;
        return true;
    };
    auto canonical = [](const std::string& name) {
        return name == "purple" || name == "dark" ? name : std::string("default");
    };
    const std::string stored = canonical(Prefs().GetString("theme"));
    const std::string inForce = unlocked(stored) ? stored : "default";
    const std::string name = canonical(themeColor);
    return Status{unlocked(name), name == inForce};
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
    if (Prefs().GetInt("rewardedPurple") == 1) {
        Prefs().SetInt("hasPurple", 1);
        Log("Purple theme available !");
    } else {
        Prefs().SetInt("hasPurple", 0);
        Log("Purple theme locked");
    }
    if (Prefs().GetInt("hard_wins") < 5) {
        Prefs().SetInt("hasDark", 0);
        Log("Dark theme locked");
    } else {
        Prefs().SetInt("hasDark", 1);
        Log("Dark theme available !");
    }
}

void ThemeManager::SwitchingThemeButton(const std::string& switchedTheme) {
    theme = switchedTheme;
    Log("Theme switched to apply : " + switchedTheme);
}

void ThemeManager::ApplyTheme() {
    SwitchTheme(theme);
    theme.clear();
}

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
