// The colour themes: which is applied, their unlock rules and the rewarded video for the purple one.
#pragma once

#include "platform/controller.h"

namespace vx {

class OperationRegistry;

class ThemeManager : public Controller, public SingleInstance<ThemeManager> {
public:
    static constexpr const char* kClassName = "ThemeManager";
    ThemeManager() { TakeInstance(this); }
    const char* className() const override { return kClassName; }

    static void Register(OperationRegistry& ops);
};

}  // namespace vx
