// The game scene's screens: which Panels are up, the popup flag, the Android back key, the
// banner check, the game setup, the result popups, the outside links and the theme popups.
#include "screens/UIManager.h"

#include <utf8.h>

#include <string>
#include <variant>

#include "ads/AdController.h"
#include "ads/GoogleAdMobController.h"
#include "game/GameManager.h"
#include "game/GameManagerX4.h"
#include "platform/android_bridge.h"
#include "platform/device.h"
#include "platform/operations.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "prefs/ScoreManager.h"
#include "prefs/SoundClickScript.h"
#include "prefs/ThemeManager.h"
#include "text/LanguageManager.h"

namespace vx {

namespace {

// A stored name as the field could have been typed: at most maxLength characters (code points),
// cut between characters, with any bytes that are not UTF-8 shown as U+FFFD, so that no stored
// text gets past the field's limit or puts broken UTF-8 on the screen.
std::string FitToField(const std::string& stored, std::size_t maxLength) {
    // The repair has to come first, because unchecked::next takes each character's length from its
    // lead byte without checking it, and a cut-off sequence at the end would carry it past the
    // string.
    const std::string valid = utf8::replace_invalid(stored);
    auto end = valid.begin();
    // Each step covers one whole code point, so with maxLength 3 the five bytes of "Zoé!" end
    // after four bytes, as "Zoé". A shorter text stops the loop at its own end, and a maxLength of
    // 0 gives an empty string.
    for (std::size_t n = 0; n < maxLength && end != valid.end(); ++n) utf8::unchecked::next(end);
    return std::string(valid.begin(), end);
}

// Null is skipped here and in Hide, so a screen method runs to its end even when one of its
// elements is not bound.
void Show(Element* e) {
    if (e) e->SetActive(true);
}
void Hide(Element* e) {
    if (e) e->SetActive(false);
}
// A null element counts as not visible, so its branch in the back key chain is passed over.
bool Visible(const Element* e) {
    return e && e->visible();
}

// The caller names the field by a pointer to member, and the instance is looked up at the time of
// the call. The result is a reference, so the empty text for a missing manager has to be static: a
// local one would be gone on return.
const std::string& Text(std::string LanguageManager::*field) {
    static const std::string empty;
    return LanguageManager::instance ? LanguageManager::instance->*field : empty;
}

// Without an ad controller the counter reads 0, which keeps ShowMenuPanel from offering the
// rating, since that asks for exactly 2.
int PlayedCounter() {
    return AdController::instance ? AdController::instance->playedCounter : 0;
}

// May be null, so callers test the result before they reach for a track.
SoundClickScript* Sounds() {
    return SoundClickScript::instance;
}

bool IsPlaying(const SoundPlayer* s) {
    return s && s->isPlaying();
}

// How long the copied note stays beside the share button, in real seconds.
constexpr float kShareNoteSeconds = 1.5f;

}  // namespace

const Surface<UIManager>& UIManager::Declared() {
    using C = UIManager;
    // Built once, on the first call, and then handed out by reference. A member may stand in more
    // than one list: the X, O and star Sprites and currentTheme are both bound fields and state.
    static const Surface<C> surface{
        .fields =
            {// Screens and containers.
             VX_MEMBER(C, MainGameMenu), VX_MEMBER(C, LogoPanel), VX_MEMBER(C, MenuPanel),
             VX_MEMBER(C, TypePlayerPanel), VX_MEMBER(C, PlayerInputFieldsPanel),
             VX_MEMBER(C, ScorePanel), VX_MEMBER(C, SettingPanel), VX_MEMBER(C, ThemePanel),
             VX_MEMBER(C, MainGamePanel), VX_MEMBER(C, HeaderPanel), VX_MEMBER(C, GridPanelX3),
             VX_MEMBER(C, GridPanelX4), VX_MEMBER(C, BuLevel), VX_MEMBER(C, LevelGameTxtObj),
             // Popups.
             VX_MEMBER(C, WarningPanel), VX_MEMBER(C, ResetPanel), VX_MEMBER(C, themePopup),
             VX_MEMBER(C, unlockThemePopup), VX_MEMBER(C, themeWarningPopup),
             VX_MEMBER(C, rewardedSuccessPopup), VX_MEMBER(C, VideoLoadedImg),
             VX_MEMBER(C, VideoIcLoadingImg), VX_MEMBER(C, WinnerPanel), VX_MEMBER(C, winnerPopup),
             VX_MEMBER(C, equalPopup), VX_MEMBER(C, ExitPanel), VX_MEMBER(C, exitPopup),
             VX_MEMBER(C, RateUsPanel),
             // Labels.
             VX_MEMBER(C, LevelTxt), VX_MEMBER(C, LevelGameTxt), VX_MEMBER(C, Player1NameTxt),
             VX_MEMBER(C, Player2NameTxt), VX_MEMBER(C, winnerTxt), VX_MEMBER(C, equalTxt),
             VX_MEMBER(C, SoundTxt), VX_MEMBER(C, warningThemeText),
             // Pictures.
             VX_MEMBER(C, SoundImg), VX_MEMBER(C, defaultImage_panel),
             VX_MEMBER(C, MainMenuImage_panel), VX_MEMBER(C, MainGameImage_panel),
             VX_MEMBER(C, caseWinnerImg3), VX_MEMBER(C, caseWinnerImg4), VX_MEMBER(C, StarsScore1),
             VX_MEMBER(C, StarsScore2), VX_MEMBER(C, Player1Img), VX_MEMBER(C, Player2Img),
             VX_MEMBER(C, shareCopiedImg),
             // Sprites and theme lists.
             VX_MEMBER(C, SoundOnSprite), VX_MEMBER(C, SoundOffSprite), VX_MEMBER(C, XSprite),
             VX_MEMBER(C, OSprite), VX_MEMBER(C, WinStarSprite), VX_MEMBER(C, XImgWinSprite3),
             VX_MEMBER(C, OImgWinSprite3), VX_MEMBER(C, XImgWinSprite4),
             VX_MEMBER(C, OImgWinSprite4), VX_MEMBER(C, defaultTheme), VX_MEMBER(C, darkTheme),
             VX_MEMBER(C, purpleTheme), VX_MEMBER(C, currentTheme),
             // TextInputs.
             VX_MEMBER(C, player1Input), VX_MEMBER(C, player2Input)},
        .operations =
            {// Screen flow and back key.
             VX_MEMBER(C, OnBackButtonPressed), VX_MEMBER(C, ShowMainGameMenu),
             VX_MEMBER(C, ShowMenuPanel), VX_MEMBER(C, ShowScorePanel),
             VX_MEMBER(C, ShowSettingPanel), VX_MEMBER(C, ShowThemePanel),
             VX_MEMBER(C, ShowThemePopup), VX_MEMBER(C, ShowRewardSuccessPopup),
             VX_MEMBER(C, ShowResetPanel), VX_MEMBER(C, CloseAllPopUps),
             // Game setup.
             VX_MEMBER(C, ShowTypePlayerPanel), VX_MEMBER(C, SwitchComputer),
             VX_MEMBER(C, SwitchX3GridMode), VX_MEMBER(C, SwitchLevel),
             VX_MEMBER(C, ShowPlayerInputFields), VX_MEMBER(C, CheckPlayerInputField),
             VX_MEMBER(C, ShowWarningPanel), VX_MEMBER(C, CloseWarningPanel),
             VX_MEMBER(C, ShowMainGame),
             // Result popups and outside links.
             VX_MEMBER(C, ShowWinnerPanel), VX_MEMBER(C, ShowEqualPanel),
             VX_MEMBER(C, ShowExitGamePanel), VX_MEMBER(C, ShowRateUsPanel),
             VX_MEMBER(C, ClosePopUpPanel), VX_MEMBER(C, MoreGames), VX_MEMBER(C, PrivacyPolicy),
             VX_MEMBER(C, RateUs), VX_MEMBER(C, ShareApp),
             // Theme popups.
             VX_MEMBER(C, ShowUnlockThemeRewardPopup), VX_MEMBER(C, ShowThemeWarningPanel)},
        .state = {VX_MEMBER(C, gameLevel), VX_MEMBER(C, isX3GridMode), VX_MEMBER(C, isComputerMode),
                  VX_MEMBER(C, isPopupShown), VX_MEMBER(C, logoAnimEnabled), VX_MEMBER(C, XSprite),
                  VX_MEMBER(C, OSprite), VX_MEMBER(C, WinStarSprite), VX_MEMBER(C, currentTheme)},
    };
    return surface;
}

void UIManager::Start() {
    // Arms the rating offer again at each start; ShowMenuPanel sets the key to 0 once it has made
    // the offer.
    Prefs().SetInt("rateUsInterval", 1);
    Show(MainGameMenu);
    Show(LogoPanel);
    if (Scene* s = scene()) logoAnim = s->AnimationOf(LogoPanel);
    if (logoAnim) logoAnim->enabled = true;
    // Both calls fall due after the same 2.5 seconds and agree on the outcome: each shows
    // MenuPanel and LogoPanel, and neither hides a Panel that the other shows. ShowMenuPanel also
    // stops the logo animation started above. The methods are given as strings, so the compiler
    // will not notice when a rename leaves these behind.
    Invoke("ShowMainGameMenu", 2.5f);
    Invoke("ShowMenuPanel", 2.5f);

    // The level is held as the translated word itself, not as a number, and the same word goes to
    // both labels. SwitchLevel later finds the current level by comparing that word.
    gameLevel = Text(&LanguageManager::tv_easy);
    if (LevelTxt) LevelTxt->SetText(gameLevel);
    if (LevelGameTxt) LevelGameTxt->SetText(gameLevel);

    // The name is read once, before SwitchTheme, which may itself store a theme; this way both
    // calls work on the same name.
    const std::string storedTheme = Prefs().GetString("theme");
    if (ThemeManager* themes = ThemeManager::instance) {
        themes->SwitchTheme(storedTheme);
        themes->SavedThemeSprites(storedTheme);
    }
}

void UIManager::Update() {
    if (GetDevice().IsAndroid()) OnBackButtonPressed();
}

// False as long as Start has not found an animation for LogoPanel.
bool UIManager::logoAnimEnabled() const {
    return logoAnim && logoAnim->enabled;
}

// --- Banner ----------------------------------------------------------------------------------

bool UIManager::BannerCheckPasses() const {
    // The limit is a static question that needs no controller, so it can pass while there is no
    // instance. That is why the show and hide methods still look the instance up themselves.
    return GoogleAdMobController::BannerLimitAllows();
}

void UIManager::StartBannerShow(float delay) {
    // Without the ad controller there is no banner to show; the screen change still completes.
    if (GoogleAdMobController* ads = GoogleAdMobController::instance)
        StartCoroutine(ads->ShowBannerAfter(delay));
}

// The limit is asked when the screen changes, before the delay begins: with the 0.5 from
// ShowTypePlayerPanel the decision is made at once and only the showing waits.
void UIManager::ShowBannerAfterCheck(float delay) {
    if (BannerCheckPasses()) StartBannerShow(delay);
}

void UIManager::HideBannerAfterCheck() {
    if (!BannerCheckPasses()) return;
    if (GoogleAdMobController* ads = GoogleAdMobController::instance) ads->HideBanner();
}

void UIManager::PlayWarningSound() {
    SoundClickScript::Play(&SoundClickScript::warningSound);
}

// --- Back key --------------------------------------------------------------------------------

void UIManager::OnBackButtonPressed() {
    // Without a key press nothing below runs, including the restart of a paused clock at the end.
    if (!GetDevice().BackKeyDown()) return;
    // While the flag is up, each of the plain screen branches fails on !flag and the press drops
    // to the last branch, which closes popups instead of leaving the screen. With themePopup open
    // on the theme screen, the first press closes the popup and the second goes to the settings.
    const bool flag = isPopupShown;
    if (Visible(TypePlayerPanel) && !flag) {
        // Both calls are needed: ShowMainGameMenu does not touch TypePlayerPanel, and
        // ShowMenuPanel is the one that hides it. The score and settings branches manage with the
        // first call alone, because it hides their Panels.
        ShowMainGameMenu();
        ShowMenuPanel();
    } else if (Visible(PlayerInputFieldsPanel) && !flag) {
        ShowTypePlayerPanel();
    } else if (Visible(ScorePanel) && !flag) {
        ShowMainGameMenu();
    } else if (Visible(SettingPanel) && !flag) {
        ShowMainGameMenu();
    } else if (Visible(ThemePanel) && !flag) {
        ShowSettingPanel();
    } else if (Visible(MainGamePanel) && !flag) {
        ShowTypePlayerPanel();
        // Both boards are put back, whichever of them was in play: first ResetAll on each, then
        // ClearAll on each.
        if (GameManager::instance) GameManager::instance->ResetAll();
        if (GameManagerX4::instance) GameManagerX4::instance->ResetAll();
        if (GameManager::instance) GameManager::instance->ClearAll();
        if (GameManagerX4::instance) GameManagerX4::instance->ClearAll();
    } else if (Visible(WarningPanel) || Visible(themeWarningPopup) || Visible(ExitPanel) ||
               Visible(WinnerPanel) || (Visible(ResetPanel) && Visible(PlayerInputFieldsPanel)) ||
               Visible(ScorePanel) || Visible(SettingPanel) || Visible(ThemePanel) ||
               (Visible(MainGamePanel) && flag)) {
        CloseAllPopUps();
    }
    // A game left paused (an interstitial's pause, say) starts running again.
    if (Rt().clock.timeScale() == 0) Rt().clock.SetTimeScale(1);
}

// --- Menu screens ----------------------------------------------------------------------------

void UIManager::ShowMainGameMenu() {
    SoundClickScript::Play(&SoundClickScript::gameMenuMusic);
    Show(MainGameMenu);
    Show(MenuPanel);
    Show(LogoPanel);
    Hide(MainGamePanel);
    Hide(ScorePanel);
    Hide(SettingPanel);
    Hide(ThemePanel);
    ShowBannerAfterCheck(0);
}

void UIManager::ShowMenuPanel() {
    const int interval = Prefs().GetInt("rateUsInterval");
    // The offer needs an armed interval, a counter of exactly 2 and at least one win at some
    // level. With interval 1, counter 2 and one medium win the popup opens and the key drops to 0,
    // so coming back to the menu with the counter still at 2 does not open it again.
    const bool anyWin = Prefs().GetInt("easy_wins") > 0 || Prefs().GetInt("medium_wins") > 0 ||
                        Prefs().GetInt("hard_wins") > 0;
    if (interval != 0 && PlayedCounter() == 2 && anyWin) {
        ShowRateUsPanel();
        Prefs().SetInt("rateUsInterval", 0);
        Log("rate_us_interv changed : <color=blue>" + std::to_string(interval) + "</color>");
    }
    Show(MenuPanel);
    Show(LogoPanel);
    Hide(TypePlayerPanel);
    Hide(PlayerInputFieldsPanel);
    Hide(WarningPanel);
    Hide(SettingPanel);
    Hide(ScorePanel);
    Hide(ThemePanel);
    // Only the movement stops; the logo itself stays on the screen.
    if (logoAnim) logoAnim->enabled = false;
    ShowBannerAfterCheck(0);
}

void UIManager::ShowScorePanel() {
    Show(ScorePanel);
    Hide(SettingPanel);
    Hide(TypePlayerPanel);
    Hide(WarningPanel);
    Hide(MenuPanel);
    Hide(LogoPanel);
    if (ScoreManager::instance) ScoreManager::instance->RefreshScores();
    ShowBannerAfterCheck(0);
}

void UIManager::ShowSettingPanel() {
    Show(SettingPanel);
    Show(LogoPanel);
    Hide(ResetPanel);
    Hide(TypePlayerPanel);
    Hide(WarningPanel);
    Hide(MenuPanel);
    Hide(ScorePanel);
    Hide(ThemePanel);
    ShowBannerAfterCheck(0);
}

void UIManager::ShowThemePanel() {
    Show(ThemePanel);
    Hide(SettingPanel);
    Hide(LogoPanel);
    Hide(ResetPanel);
    Hide(TypePlayerPanel);
    Hide(WarningPanel);
    Hide(MenuPanel);
    Hide(ScorePanel);
    // Besides hiding the popups this lowers isPopupShown, so the next back press leads to the
    // settings instead of being spent on a popup.
    CloseAllPopUps();
    ShowBannerAfterCheck(0);
}

void UIManager::ShowThemePopup() {
    Show(themePopup);
    // The theme popups replace each other, so the other three are hidden before this one counts as
    // open.
    Hide(unlockThemePopup);
    Hide(themeWarningPopup);
    Hide(rewardedSuccessPopup);
    PlayWarningSound();
    // The back key relies on this flag to tell an open popup from a bare screen; without it a
    // press would leave the screen behind the popup.
    isPopupShown = true;
}

void UIManager::ShowRewardSuccessPopup() {
    Show(rewardedSuccessPopup);
    Hide(unlockThemePopup);
    Hide(themePopup);
    Hide(themeWarningPopup);
    isPopupShown = true;
}

void UIManager::ShowResetPanel() {
    Show(ResetPanel);
    PlayWarningSound();
    isPopupShown = true;
}

void UIManager::CloseAllPopUps() {
    // The container and the two popups inside it are hidden together, so a later result does not
    // open the container with the previous result still in it.
    Hide(WinnerPanel);
    Hide(winnerPopup);
    Hide(equalPopup);
    Hide(ExitPanel);
    Hide(ResetPanel);
    Hide(themePopup);
    Hide(unlockThemePopup);
    Hide(rewardedSuccessPopup);
    Hide(themeWarningPopup);
    isPopupShown = false;
}

// --- Game setup ------------------------------------------------------------------------------

void UIManager::ShowTypePlayerPanel() {
    // The music changes only when the player comes from a running game; coming from the menu, the
    // track that is playing goes on undisturbed. ShowMainGame makes the same call with the two
    // tracks swapped.
    if (SoundClickScript* s = Sounds(); s && IsPlaying(s->gameMainMusic))
        StartCoroutine(s->PlayMusicWithTransition(s->gameMenuMusic, s->gameMainMusic));
    Show(MainGameMenu);
    Show(TypePlayerPanel);
    Hide(MainGamePanel);
    Hide(MenuPanel);
    Hide(PlayerInputFieldsPanel);
    Hide(SettingPanel);
    Hide(ScorePanel);
    if (logoAnim) logoAnim->enabled = false;
    ShowBannerAfterCheck(0.5f);
}

void UIManager::SwitchComputer(bool computerMode) {
    // The level controls are shown only for a game against the computer, but the chosen level is
    // kept when they are hidden. ShowPlayerInputFields reads the flag later to decide who fills in
    // the second name.
    isComputerMode = computerMode;
    if (isComputerMode) {
        Show(BuLevel);
        Show(LevelGameTxtObj);
    } else {
        Hide(BuLevel);
        Hide(LevelGameTxtObj);
    }
}

void UIManager::SwitchX3GridMode(bool x3GridMode) {
    // Nothing on the screen changes yet: ShowMainGame reads the flag to pick the grid, and
    // CheckPlayerInputField reads it for the ad counter.
    isX3GridMode = x3GridMode;
}

void UIManager::SwitchLevel() {
    SoundClickScript::Play(&SoundClickScript::switchSound);
    // The label is the state: its word is matched against the three words of the language in
    // force. Easy leads to medium, medium to hard and hard back to easy. A word that matches none
    // of them, such as one left from another language, starts again at easy.
    const std::string shown = LevelTxt ? LevelTxt->text() : std::string();
    const std::string& easy = Text(&LanguageManager::tv_easy);
    const std::string& medium = Text(&LanguageManager::tv_medium);
    const std::string& hard = Text(&LanguageManager::tv_hard);
    std::string next;
    if (shown == hard)
        next = easy;
    else if (shown == easy)
        next = medium;
    else if (shown == medium)
        next = hard;
    else
        next = easy;
    if (LevelTxt) LevelTxt->SetText(next);
    if (LevelGameTxt) LevelGameTxt->SetText(next);
    gameLevel = next;
    Log("Level is : " + next);
}

void UIManager::ShowPlayerInputFields() {
    Show(PlayerInputFieldsPanel);
    Hide(MenuPanel);
    Hide(TypePlayerPanel);
    Hide(ScorePanel);
    Hide(SettingPanel);
    if (logoAnim) logoAnim->enabled = false;
    if (player1Input) {
        // Only the first player's name is remembered between games; CheckPlayerInputField stores
        // it once both names have passed.
        player1Input->SetText(FitToField(Prefs().GetString("player1"), player1Input->maxLength));
    }
    if (player2Input) {
        if (isComputerMode) {
            // The computer's name is filled in and locked, so the test for empty names in
            // CheckPlayerInputField can pass without the player typing a second one.
            player2Input->SetText(Text(&LanguageManager::tv_computer));
            player2Input->SetInteractable(false);
        } else {
            // Clearing and unlocking undo an earlier computer game, which would otherwise leave
            // its name in a field that nobody can edit.
            player2Input->SetText("");
            player2Input->SetInteractable(true);
        }
    }
    ShowBannerAfterCheck(0);
}

void UIManager::CheckPlayerInputField() {
    const std::string name1 = player1Input ? player1Input->text() : std::string();
    const std::string name2 = player2Input ? player2Input->text() : std::string();
    // A missing input reads as an empty name and is turned away like one, before the counter, the
    // screen or the stored name is touched.
    if (name1.empty() || name2.empty()) {
        ShowWarningPanel();
        PlayWarningSound();
        return;
    }
    // Outside the X3 grid a counter above 2 is brought back to 2, so 5 becomes 2, while 0, 1 and 2
    // stay as they are; in X3 mode 5 stays 5. ShowMenuPanel tests the same counter for exactly 2,
    // so a change to this number also affects the rating offer.
    if (AdController* ads = AdController::instance;
        ads && ads->playedCounter > 2 && !isX3GridMode) {
        ads->playedCounter = 2;
        Log("<color=orange>Decrease counter ad" + std::to_string(ads->playedCounter) + "</color>");
    }
    ShowMainGame();
    Prefs().SetString("player1", name1);
    SoundClickScript::Play(&SoundClickScript::clickSound);
}

void UIManager::ShowWarningPanel() {
    isPopupShown = true;
    Show(WarningPanel);
    // The warning goes away by itself after two seconds. CloseWarningPanel is started by its name
    // as a string, so a rename has to be made here too.
    Invoke("CloseWarningPanel", 2.0f);
}

void UIManager::CloseWarningPanel() {
    Hide(WarningPanel);
    isPopupShown = false;
}

void UIManager::ShowMainGame() {
    HideBannerAfterCheck();
    Show(MainGamePanel);
    Show(HeaderPanel);
    Hide(MainGameMenu);
    Hide(WinnerPanel);
    // Lowers isPopupShown as well, so that the back key leaves the game instead of looking for a
    // popup to close.
    CloseAllPopUps();
    // The names come from the inputs and not from the store, because CheckPlayerInputField stores
    // the first one only after this method has returned.
    if (Player1NameTxt) Player1NameTxt->SetText(player1Input ? player1Input->text() : "");
    if (Player2NameTxt) Player2NameTxt->SetText(player2Input ? player2Input->text() : "");
    if (isX3GridMode) {
        Show(GridPanelX3);
        Hide(GridPanelX4);
    } else {
        Show(GridPanelX4);
        Hide(GridPanelX3);
    }
    // If the game music is already playing it is left alone, so showing the game again does not
    // restart the track.
    if (SoundClickScript* s = Sounds(); s && !IsPlaying(s->gameMainMusic))
        StartCoroutine(s->PlayMusicWithTransition(s->gameMainMusic, s->gameMenuMusic));
}

// --- Result popups and outside links ---------------------------------------------------------

void UIManager::ShowWinnerPanel() {
    // Win and draw share WinnerPanel as their container, so each method shows its own popup and
    // hides the other's.
    Show(WinnerPanel);
    Show(winnerPopup);
    Hide(equalPopup);
    isPopupShown = true;
}

void UIManager::ShowEqualPanel() {
    Show(WinnerPanel);
    Show(equalPopup);
    Hide(winnerPopup);
    isPopupShown = true;
}

void UIManager::ShowExitGamePanel() {
    Show(ExitPanel);
    Show(exitPopup);
    PlayWarningSound();
    isPopupShown = true;
}

void UIManager::ShowRateUsPanel() {
    Show(RateUsPanel);
    isPopupShown = true;
}

void UIManager::ClosePopUpPanel(Panel* popupToClose) {
    Hide(popupToClose);
}

void UIManager::MoreGames() {
    GetDevice().OpenURL(GetSettings().moreGamesLink);
}

void UIManager::PrivacyPolicy() {
    GetDevice().OpenURL(GetSettings().privacyPolicyLink);
}

void UIManager::RateUs() {
    GetDevice().OpenURL(GetSettings().gameStoreLink);
}

void UIManager::ShareApp() {
    AndroidBridge& bridge = Bridge();
    const JavaClass intentClass = bridge.FindClass("android.content.Intent");
    const JavaClass playerClass = bridge.FindClass(kPlayerActivityClass);
    // The Java side amounts to an Intent with the send action, the store link as its text and a
    // plain text type, which Android uses to find the apps that can receive it.
    const JavaObject intent = bridge.NewObject(intentClass, {});
    bridge.Call(intent, "setAction", {bridge.GetStatic(intentClass, "ACTION_SEND")});
    bridge.Call(intent, "putExtra",
                {bridge.GetStatic(intentClass, "EXTRA_TEXT"), GetSettings().gameStoreLink});
    bridge.Call(intent, "setType", {std::string("text/plain")});
    const JavaValue activity = bridge.GetStatic(playerClass, "currentActivity");
    // The chooser wraps the intent, so Android offers a list of apps under this title; the wrapped
    // object, not the intent itself, goes to startActivity.
    const JavaValue chooser = bridge.CallStatic(intentClass, "createChooser",
                                                {intent, std::string("Share VORNEL XO Game")});
    // A bridge that hands back no object leaves an empty handle; Android then has the last word.
    const JavaObject* activityObject = std::get_if<JavaObject>(&activity);
    bridge.Call(activityObject ? *activityObject : JavaObject{}, "startActivity", {chooser});
    // Off Android no share sheet comes up: the link goes to the clipboard instead, and a note
    // beside the button says so. The text table has no word for "copied" in either language, so
    // the note is an icon.
    if (!GetDevice().IsAndroid()) {
        GetDevice().SetClipboardText(GetSettings().gameStoreLink);
        StartCoroutine(ShowShareCopiedNote());
    }
}

FrameTask UIManager::ShowShareCopiedNote() {
    // Each press takes a new number, and only the latest one may hide the icon. With presses at 0
    // and 1 second, the first note wakes at 1.5, sees 2 instead of its own 1 and leaves the icon
    // up; the second hides it at 2.5.
    const unsigned note = ++shareNotes_;
    Show(shareCopiedImg);
    // Real time is used so that the note also ends while the game clock is paused at a time scale
    // of 0.
    co_await WaitForSecondsRealtime{kShareNoteSeconds};
    if (note == shareNotes_) Hide(shareCopiedImg);
}

// --- Theme popups ----------------------------------------------------------------------------

void UIManager::ShowUnlockThemeRewardPopup() {
    // The rewarded video has to be fetched over the network, so without a connection the player
    // gets the message instead of the offer.
    if (GetDevice().Reachability() != NetworkReachability::NotReachable) {
        Show(unlockThemePopup);
        Hide(themePopup);
        Hide(themeWarningPopup);
        Hide(rewardedSuccessPopup);
    } else {
        ShowThemeWarningPanel(Text(&LanguageManager::tv_check_connection_msg));
    }
    // Raised here for both branches, because ShowThemeWarningPanel does not set the flag itself.
    isPopupShown = true;
}

// Leaves isPopupShown to its caller, so a new caller that wants the back key to close the popup
// first has to raise it.
void UIManager::ShowThemeWarningPanel(const std::string& warningMessage) {
    Show(themeWarningPopup);
    Hide(themePopup);
    Hide(unlockThemePopup);
    if (warningThemeText) warningThemeText->SetText(warningMessage);
    PlayWarningSound();
}

bool UIManager::CheckInternetConnection() {
    // True means that the network is not reachable, so callers must read true as offline.
    return GetDevice().Reachability() == NetworkReachability::NotReachable;
}

}  // namespace vx
