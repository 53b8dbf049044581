// The hub of the game scene's screens: which Panels are up, the popup flag, the back key, the
// banner check, the game setup, the result popups and the outside links.
#pragma once

#include <string>
#include <vector>

#include "platform/elements.h"
#include "platform/surface.h"

namespace vx {

class OperationRegistry;
class SoundPlayer;

class UIManager : public DeclaredController<UIManager>, public SingleInstance<UIManager> {
  public:
    static constexpr const char* kClassName = "UIManager";
    UIManager() { TakeInstance(this); }
    const char* className() const override { return kClassName; }

    // Screens and containers.
    Panel* MainGameMenu = nullptr;
    Panel* LogoPanel = nullptr;
    Panel* MenuPanel = nullptr;
    Panel* TypePlayerPanel = nullptr;
    Panel* PlayerInputFieldsPanel = nullptr;
    Panel* ScorePanel = nullptr;
    Panel* SettingPanel = nullptr;
    Panel* ThemePanel = nullptr;
    Panel* MainGamePanel = nullptr;
    Panel* HeaderPanel = nullptr;
    Panel* GridPanelX3 = nullptr;
    Panel* GridPanelX4 = nullptr;
    Element* BuLevel = nullptr;  // the level switch Button, shown and hidden like a Panel
    Panel* LevelGameTxtObj = nullptr;

    // Popups.
    Panel* WarningPanel = nullptr;
    Panel* ResetPanel = nullptr;
    Panel* themePopup = nullptr;
    Panel* unlockThemePopup = nullptr;
    Panel* themeWarningPopup = nullptr;
    Panel* rewardedSuccessPopup = nullptr;
    Element* VideoLoadedImg = nullptr;
    Element* VideoIcLoadingImg = nullptr;
    Panel* WinnerPanel = nullptr;
    Panel* winnerPopup = nullptr;
    Panel* equalPopup = nullptr;
    Panel* ExitPanel = nullptr;
    Panel* exitPopup = nullptr;
    Panel* RateUsPanel = nullptr;

    // Labels.
    Label* LevelTxt = nullptr;
    Label* LevelGameTxt = nullptr;
    Label* Player1NameTxt = nullptr;
    Label* Player2NameTxt = nullptr;
    Label* winnerTxt = nullptr;
    Label* equalTxt = nullptr;
    Label* SoundTxt = nullptr;
    Label* warningThemeText = nullptr;

    // Pictures.
    Picture* SoundImg = nullptr;
    Picture* defaultImage_panel = nullptr;
    Picture* MainMenuImage_panel = nullptr;
    Picture* MainGameImage_panel = nullptr;
    Picture* caseWinnerImg3 = nullptr;
    Picture* caseWinnerImg4 = nullptr;
    std::vector<Picture*> StarsScore1;
    std::vector<Picture*> StarsScore2;
    Picture* Player1Img = nullptr;
    Picture* Player2Img = nullptr;
    // The note beside the share button that the store link was copied (off Android).
    Picture* shareCopiedImg = nullptr;

    // Sprites.
    const Sprite* SoundOnSprite = nullptr;
    const Sprite* SoundOffSprite = nullptr;
    const Sprite* XSprite = nullptr;
    const Sprite* OSprite = nullptr;
    const Sprite* WinStarSprite = nullptr;
    const Sprite* XImgWinSprite3 = nullptr;
    const Sprite* OImgWinSprite3 = nullptr;
    const Sprite* XImgWinSprite4 = nullptr;
    const Sprite* OImgWinSprite4 = nullptr;
    // Theme lists, six Sprites each by role (ThemeRole, prefs/ThemeManager.h): menu background,
    // game background, empty winner frame 3x3, empty winner frame 5x5, empty cell, empty star.
    std::vector<const Sprite*> defaultTheme;
    std::vector<const Sprite*> darkTheme;
    std::vector<const Sprite*> purpleTheme;
    std::vector<const Sprite*> currentTheme;

    // TextInputs.
    TextInput* player1Input = nullptr;
    TextInput* player2Input = nullptr;

    // State.
    std::string gameLevel;
    bool isX3GridMode = false;
    bool isComputerMode = false;
    bool isPopupShown = false;

    void Start() override;
    void Update() override;

    // Screen flow and back key.
    void OnBackButtonPressed();
    void ShowMainGameMenu();
    void ShowMenuPanel();
    void ShowScorePanel();
    void ShowSettingPanel();
    void ShowThemePanel();
    void ShowThemePopup();
    void ShowRewardSuccessPopup();
    void ShowResetPanel();
    void CloseAllPopUps();
    // Game setup.
    void ShowTypePlayerPanel();
    void SwitchComputer(bool computerMode);
    void SwitchX3GridMode(bool x3GridMode);
    void SwitchLevel();
    void ShowPlayerInputFields();
    void CheckPlayerInputField();
    void ShowWarningPanel();
    void CloseWarningPanel();
    void ShowMainGame();
    // Result popups and outside links.
    void ShowWinnerPanel();
    void ShowEqualPanel();
    void ShowExitGamePanel();
    void ShowRateUsPanel();
    void ClosePopUpPanel(Panel* panel);
    void MoreGames();
    void PrivacyPolicy();
    void RateUs();
    void ShareApp();
    // Theme popups.
    void ShowUnlockThemeRewardPopup();
    void ShowThemeWarningPanel(const std::string& warningMessage);
    // True when the device reaches no network.
    bool CheckInternetConnection();

    // The logo animation's enabled flag, false while there is none.
    bool logoAnimEnabled() const;
    // For a UIManager made outside a scene description, whose Start finds no animation.
    void SetLogoAnimation(LogoAnimation* animation) { logoAnim = animation; }

    // The fields the scene binds, the operations and the state fields.
    static const Surface<UIManager>& Declared();

  protected:
    // Starts the banner's delayed show as a FrameTask on this controller; virtual so that a
    // host without an ad SDK can see the requested delay.
    virtual void StartBannerShow(float delay);

  private:
    // The banner check's two conditions: under the day's click limit and a different date.
    bool BannerCheckPasses() const;
    void ShowBannerAfterCheck(float delay);
    void HideBannerAfterCheck();
    void PlayWarningSound();
    // Shows the copied note for a moment; a later copy restarts its time.
    FrameTask ShowShareCopiedNote();
    unsigned shareNotes_ = 0;

    LogoAnimation* logoAnim = nullptr;
};

}  // namespace vx
