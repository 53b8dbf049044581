// Placeholder bodies until the screens land.
#include "screens/UIManager.h"

#include "platform/operations.h"
#include "platform/scene.h"

namespace vx {

void UIManager::Bind(SceneBinder&) {}
void UIManager::Start() {}
void UIManager::Update() {}
void UIManager::WriteState(StateWriter&) const {}
void UIManager::OnBackButtonPressed() {}
void UIManager::ShowMainGameMenu() {}
void UIManager::ShowMenuPanel() {}
void UIManager::ShowScorePanel() {}
void UIManager::ShowSettingPanel() {}
void UIManager::ShowThemePanel() {}
void UIManager::ShowThemePopup() {}
void UIManager::ShowRewardSuccessPopup() {}
void UIManager::ShowResetPanel() {}
void UIManager::CloseAllPopUps() {}
void UIManager::ShowTypePlayerPanel() {}
void UIManager::SwitchComputer(bool) {}
void UIManager::SwitchX3GridMode(bool) {}
void UIManager::SwitchLevel() {}
void UIManager::ShowPlayerInputFields() {}
void UIManager::CheckPlayerInputField() {}
void UIManager::ShowWarningPanel() {}
void UIManager::CloseWarningPanel() {}
void UIManager::ShowMainGame() {}
void UIManager::ShowWinnerPanel() {}
void UIManager::ShowEqualPanel() {}
void UIManager::ShowExitGamePanel() {}
void UIManager::ShowRateUsPanel() {}
void UIManager::ClosePopUpPanel(Panel*) {}
void UIManager::MoreGames() {}
void UIManager::PrivacyPolicy() {}
void UIManager::RateUs() {}
void UIManager::ShareApp() {}
void UIManager::ShowUnlockThemeRewardPopup() {}
void UIManager::ShowThemeWarningPanel() {}
bool UIManager::CheckInternetConnection() { return false; }
void UIManager::Register(OperationRegistry&) {}

}  // namespace vx
