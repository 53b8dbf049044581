// The hub of the game scene's screens: which Panels are up, the popups, the back key, the game setup and the outside links.
#pragma once

#include "platform/controller.h"

namespace vx {

class OperationRegistry;

class UIManager : public Controller, public SingleInstance<UIManager> {
public:
    static constexpr const char* kClassName = "UIManager";
    UIManager() { TakeInstance(this); }
    const char* className() const override { return kClassName; }

    static void Register(OperationRegistry& ops);
};

}  // namespace vx
