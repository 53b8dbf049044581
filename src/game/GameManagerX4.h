// The 5x5 board, four in a row: turns, the window test, the match score and the computer opponent.
#pragma once

#include "game/BoardRules.h"

namespace vx {

class OperationRegistry;

class GameManagerX4 : public Board, public SingleInstance<GameManagerX4> {
  public:
    static constexpr const char* kClassName = "GameManagerX4";
    GameManagerX4();
    const char* className() const override { return kClassName; }

    static void Register(OperationRegistry& ops);

  protected:
    void ComputerMove() override;

  private:
    void RandomMove(bool easy);
    void BlockCentrePairsCorners(bool hard);
};

}  // namespace vx
