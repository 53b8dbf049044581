// The settings screen: sound on and off, the reset of the game and the exit.
#pragma once

#include "platform/controller.h"

namespace vx {

class OperationRegistry;

class GameSettings : public Controller, public SingleInstance<GameSettings> {
public:
    static constexpr const char* kClassName = "GameSettings";
    GameSettings() { TakeInstance(this); }
    const char* className() const override { return kClassName; }

    static void Register(OperationRegistry& ops);
};

}  // namespace vx
