// The 3x3 board: turns, the line test, the match score and the computer opponent.
#pragma once

#include "platform/controller.h"

namespace vx {

class OperationRegistry;

class GameManager : public Controller, public SingleInstance<GameManager> {
public:
    static constexpr const char* kClassName = "GameManager";
    GameManager() { TakeInstance(this); }
    const char* className() const override { return kClassName; }

    static void Register(OperationRegistry& ops);
};

}  // namespace vx
