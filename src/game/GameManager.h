// The 3x3 board: turns, the line test, the match score and the computer opponent.
#pragma once

#include <vector>

#include "game/BoardRules.h"

namespace vx {

class OperationRegistry;

class GameManager : public Board, public SingleInstance<GameManager> {
  public:
    static constexpr const char* kClassName = "GameManager";
    GameManager();
    const char* className() const override { return kClassName; }

    // Created empty; nothing reads or fills it.
    std::vector<int> allEmptyIds;

    static void Register(OperationRegistry& ops);

  protected:
    void ComputerMove() override;

  private:
    void BlockCentreAndOpenings(Level level);
};

}  // namespace vx
