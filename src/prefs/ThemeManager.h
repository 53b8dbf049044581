// The colour themes: which one is applied, their unlock rules and the rewarded video that
// unlocks the purple one.
#pragma once

#include <string>

#include "platform/controller.h"

namespace vx {

class OperationRegistry;

class ThemeManager : public Controller, public SingleInstance<ThemeManager> {
  public:
    static constexpr const char* kClassName = "ThemeManager";
    ThemeManager() { TakeInstance(this); }
    const char* className() const override { return kClassName; }

    std::string theme;

    void Start() override;
    void WriteState(StateWriter& w) const override;
    void SwitchTheme(const std::string& themeName);
    void SavedThemeSprites(const std::string& themeName);

    static void Register(OperationRegistry& ops);
};

}  // namespace vx
