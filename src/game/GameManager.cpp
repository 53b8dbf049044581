// The 3x3 board: turns, the line test, the match score and the computer opponent.
#include "game/GameManager.h"

#include <string>

#include "platform/runtime.h"
#include "prefs/ThemeManager.h"
#include "screens/UIManager.h"

namespace vx {

namespace {

// Chooses the computer's nought on the 3x3 board, where player1 holds the crosses and player2 the
// noughts. Board keeps a reference to kX3, so these settings must outlive the controller. Easy
// plays a random empty cell; Medium and Hard look for a line to block, and Hard first tries to
// complete one of its own. A chosen cell goes into cellIdEmpty before PlayGame runs, and -1 there
// stands for no choice yet.
const BoardConfig kX3{
    .cells = 9,
    .lines = LinesX3(),
    .x3Board = true,
    .replyDelay = 0.6f,
    .replyLine = "Robot will play",
    .logBuSelected = false,
    .logTakenCells = true,
    .logWhenPlayingCells = false,
    .logDisableButtons = true,
    .showAdAt = 5,
    .requestAdAt = 4,
    .adShownLine = "<color=green>Interstitial shown in 3 Grids Mode</color>",
    .adRequestedLine = "<color=red>Interstitial requested in 3 Grids == </color>",
    .winnerFrame = &UIManager::caseWinnerImg3,
    .xFrameSprite = &UIManager::XImgWinSprite3,
    .oFrameSprite = &UIManager::OImgWinSprite3,
    .themeFrameEntry = kWinnerFrame3,
};

bool HoldsBoth(const std::vector<int>& marks, int a, int b) {
    return Holds(marks, a) && Holds(marks, b);
}

}  // namespace

GameManager::GameManager() : Board(kX3) {
    TakeInstance(this);
}

void GameManager::ComputerMove() {
    const Level level = CurrentLevel();
    if (level == Level::Hard && !finishGame) {
        CheckEmptyCells();
        Log(LevelText(Level::Hard));
        for (int c = 1; c <= 9; ++c) {
            if (CompletesLine(LinesX3(), c, player2, player1)) {
                Log(LoggedCell(c));
                Place(c);
                return;
            }
        }
    }
    // Hard gets here only when no cell completed a line. Medium tests cellIdEmpty before this
    // method has called CheckEmptyCells, so it must already be -1 on entry.
    if ((level == Level::Medium || level == Level::Hard) && !finishGame && cellIdEmpty == -1) {
        BlockCentreAndOpenings(level);
        return;
    }
    if (level == Level::Easy && !finishGame) {
        CheckEmptyCells();
        Log(LevelText(Level::Easy));
        if (!emptyCells.empty())
            Place(emptyCells[RandomRange(0, static_cast<int>(emptyCells.size()))]);
    }
}

void GameManager::BlockCentreAndOpenings(Level level) {
    const bool hard = level == Level::Hard;
    CheckEmptyCells();
    Log("Hard or Medium");
    // The log comes before Place because LoggedCell reads cellIdEmpty for cell 1, and Place
    // overwrites it.
    auto fixed = [&](int c) {
        Log(LoggedCell(c));
        Place(c);
    };
    auto oneOf = [&](std::vector<int> cells) {
        const int cell = cells[RandomRange(0, static_cast<int>(cells.size()))];
        cellIdEmpty = cell;
        Log("Other Possibility random number = ", cell);
        PlayGame(cell);
    };
    auto blocks = [&](int c) { return CompletesLine(LinesX3(), c, player1, player2); };
    // The scan is split so that Hard ranks a free centre below blocks on 1 to 5 and above those on
    // 6 to 9. With crosses on 1 and 2, a free 3 is played even if 5 is free.
    for (int c = 1; c <= 5; ++c)
        if (blocks(c)) return fixed(c);
    if (hard && Free(5)) return fixed(5);
    for (int c = 6; c <= 9; ++c)
        if (blocks(c)) return fixed(c);
    if (player1.size() == 1 && player1[0] == 5 && player2.empty()) return oneOf({1, 3, 7, 9});
    if (hard && HoldsBoth(player1, 1, 9) && Holds(player2, 5)) return oneOf({4, 6});
    if (hard && HoldsBoth(player1, 3, 7) && Holds(player2, 5)) return oneOf({2, 8});
    if (!emptyCells.empty()) Place(emptyCells[RandomRange(0, static_cast<int>(emptyCells.size()))]);
}

void GameManager::Register(OperationRegistry& ops) {
    RegisterOps<GameManager>(ops);
}

}  // namespace vx
