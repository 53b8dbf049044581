// The colour themes: which one is applied, their unlock rules and the rewarded video that
// unlocks the purple one.
#pragma once

#include <string>

#include "platform/surface.h"

namespace vx {

class OperationRegistry;

class ThemeManager : public DeclaredController<ThemeManager>, public SingleInstance<ThemeManager> {
  public:
    static constexpr const char* kClassName = "ThemeManager";
    ThemeManager() { TakeInstance(this); }
    const char* className() const override { return kClassName; }

    // The theme picked on the theme screen and waiting for the apply button; empty when none.
    std::string theme;

    void Start() override;

    // Applies and stores an unlocked theme; a locked one opens its popup and changes nothing.
    void SwitchTheme(const std::string& themeColor);
    // Copies an unlocked theme's Sprites into UIManager's set in force.
    void SavedThemeSprites(const std::string& themeColor);
    // Recomputes "hasPurple" and "hasDark" from the reward and the hard-level wins.
    void RefreshThemeRequirement();
    void SwitchingThemeButton(const std::string& switchedTheme);
    void ApplyTheme();
    void RequestPurpleTheme();
    // Requests a rewarded video, waits (without a time limit) until the current one has
    // loaded, then shows it.
    FrameTask RequestRewardedAdProps();

    // The fields the scene binds, the operations and the state fields.
    static const Surface<ThemeManager>& Declared();
};

}  // namespace vx
