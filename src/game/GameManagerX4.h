// The 5x5 board, four in a row: turns, the window test, the match score and the computer opponent.
#pragma once

#include "platform/controller.h"

namespace vx {

class OperationRegistry;

class GameManagerX4 : public Controller, public SingleInstance<GameManagerX4> {
public:
    static constexpr const char* kClassName = "GameManagerX4";
    GameManagerX4() { TakeInstance(this); }
    const char* className() const override { return kClassName; }

    static void Register(OperationRegistry& ops);
};

}  // namespace vx
