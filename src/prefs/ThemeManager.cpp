// Placeholder bodies until the themes land.
#include "prefs/ThemeManager.h"

#include "platform/operations.h"

namespace vx {

void ThemeManager::Start() {}
void ThemeManager::WriteState(StateWriter&) const {}
void ThemeManager::SwitchTheme(const std::string&) {}
void ThemeManager::SavedThemeSprites(const std::string&) {}
void ThemeManager::Register(OperationRegistry&) {}

}  // namespace vx
