// The colour themes: which one is applied, their unlock rules and the rewarded video that
// unlocks the purple one.
#pragma once

#include <cstddef>
#include <string>

#include "platform/surface.h"

namespace vx {

class OperationRegistry;

// The roles of a theme list's Sprites, by index: what each entry of UIManager's theme lists and
// of its set in force (`currentTheme`) dresses.
enum ThemeRole : std::size_t {
    kMenuBackground,  // defaultImage_panel and MainMenuImage_panel
    kGameBackground,  // MainGameImage_panel
    kWinnerFrame3,    // the 3x3 result popup's empty winner frame
    kWinnerFrame4,    // the 5x5 result popup's empty winner frame
    kEmptyCell,       // every cell Button of both boards
    kEmptyStar,       // the first three stars of each player
    kThemeRoles
};

class ThemeManager : public DeclaredController<ThemeManager>, public SingleInstance<ThemeManager> {
  public:
    static constexpr const char* kClassName = "ThemeManager";
    ThemeManager() { TakeInstance(this); }
    const char* className() const override { return kClassName; }

    // The theme picked on the theme screen and waiting for the apply button; empty when none.
    std::string theme;
    // The theme screen's marks: a padlock on each theme that cannot be used yet, a check on the
    // theme in force.
    Picture* lockDarkImg = nullptr;
    Picture* lockPurpleImg = nullptr;
    Picture* inForceDefaultImg = nullptr;
    Picture* inForceDarkImg = nullptr;
    Picture* inForcePurpleImg = nullptr;

    // What the theme screen shows of a theme: whether SwitchTheme would apply it now (its
    // unlock rule, read from the same stored keys) and whether it is the one in force (the
    // stored "theme", or the default one when that is locked or unknown). Reads only.
    struct Status {
        bool unlocked = false;
        bool inForce = false;
    };
    Status StatusOf(const std::string& themeColor);
    // Shows the theme screen's padlocks and check as StatusOf has them (when the theme screen
    // opens, and once a theme has been applied).
    void ShowThemeStatus();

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

    // Whether the theme of that name may be applied now, by the same stored keys and rules as
    // SwitchTheme (which recomputes the unlock flags first): the default theme, and any name
    // that means it, always. Reads only.
    static bool IsUnlocked(const std::string& themeColor);
    // The name of the theme in force: the stored "theme" if it names an unlocked theme, else
    // "default" (a locked stored theme is not applied at the start).
    static std::string ThemeInForce();

    // The fields the scene binds, the operations and the state fields.
    static const Surface<ThemeManager>& Declared();
};

}  // namespace vx
