// The 5x5 board, four in a row: turns, the window test, the match score and the computer opponent.
#include "game/GameManagerX4.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/runtime.h"
#include "prefs/ThemeManager.h"
#include "screens/UIManager.h"

namespace vx {

namespace {

// Chooses the computer's nought on the 5x5 board. Hard first tries to complete a window, then to
// block one or take the centre, 13, then to answer crosses listed in kPairRules and kCornerRules;
// Medium only blocks, and both fall back on a random empty cell. ComputerMove runs the stages, and
// cellIdEmpty carries the choice between them, -1 meaning none yet. The rule tables name the
// crosses to look for, while Free checks the cells to be played.
const BoardConfig kX4{
    .cells = 25,
    .lines = WindowsX4(),
    .x3Board = false,
    .replyDelay = 0.5f,
    .replyLine = "Computer will play",
    .logBuSelected = true,
    .logTakenCells = false,
    .logWhenPlayingCells = true,
    .logDisableButtons = false,
    .showAdAt = 4,
    .requestAdAt = 3,
    .adShownLine = "<color=green>Interstitial shown in 4 Grids Mode</color>",
    .adRequestedLine = "<color=red>Interstitial requested in 4 Grids Mode == </color>",
    .winnerFrame = &UIManager::caseWinnerImg4,
    .xFrameSprite = &UIManager::XImgWinSprite4,
    .oFrameSprite = &UIManager::OImgWinSprite4,
    .themeFrameEntry = kWinnerFrame4,
};

// Hard level: a free target next to a pair of crosses, rows tried in this order.
struct PairRule {
    int target;
    std::vector<std::pair<int, int>> pairs;
};
// Order decides when several rows fit: crosses on 7, 8 and 12 match both target 2 and target 6,
// and 2 is played if it is free.
const std::vector<PairRule> kPairRules = {
    {1, {{2, 3}, {6, 11}}}, {2, {{7, 12}}},
    {3, {{2, 4}, {8, 13}}}, {4, {{9, 14}}},
    {6, {{7, 8}}},          {8, {{7, 9}}},
    {11, {{12, 13}}},       {16, {{17, 18}}},
    {18, {{17, 19}}},       {21, {{22, 23}, {11, 16}}},
    {22, {{12, 17}}},       {23, {{22, 24}, {13, 18}}},
    {24, {{14, 19}}},       {5, {{3, 4}, {10, 15}}},
    {10, {{8, 9}}},         {15, {{13, 14}}},
    {20, {{18, 19}}},       {25, {{15, 20}, {23, 24}}},
    {12, {{7, 17}}},        {14, {{9, 19}}},
};

// Hard level: crosses on the centre and next to it on a long diagonal; the ends of that
// diagonal, both free, are chosen between at random.
struct CornerRule {
    std::vector<std::pair<int, int>> pairs;
    int ends[2];
};
// Crosses on 7 and 13 with 1 and 25 free lead to 1 or 25; if either end is taken, the whole rule
// is passed over.
const std::vector<CornerRule> kCornerRules = {
    {{{7, 13}, {13, 19}}, {1, 25}},
    {{{9, 13}, {13, 17}}, {5, 21}},
};

bool HoldsPair(const std::vector<int>& marks, const std::pair<int, int>& p) {
    return Holds(marks, p.first) && Holds(marks, p.second);
}

}  // namespace

GameManagerX4::GameManagerX4() : Board(kX4) {
    TakeInstance(this);
}

void GameManagerX4::ComputerMove() {
    const Level level = CurrentLevel();
    if (level == Level::Hard && !finishGame) {
        Log("emptyCells => ");
        CheckEmptyCells();
        Log(LevelText(Level::Hard));
        for (int c = 1; c <= 25; ++c) {
            if (CompletesLine(WindowsX4(), c, player2, player1)) {
                Log(LoggedCell(c));
                Place(c);
                // Leaves only the loop, so the next test still runs. Place has stored c in
                // cellIdEmpty, and the check for -1 relies on that to prevent a second nought in
                // this turn.
                break;
            }
        }
    }
    if ((level == Level::Medium || level == Level::Hard) && !finishGame && cellIdEmpty == -1) {
        BlockCentrePairsCorners(level == Level::Hard);
        return;
    }
    if (level == Level::Easy && !finishGame) {
        CheckEmptyCells();
        Log(LevelText(Level::Easy));
        RandomMove(true);
    }
}

// Draws from emptyCells as it stands, so the caller must run CheckEmptyCells first, as both do. An
// empty list means no move; the flag changes only the logging.
void GameManagerX4::RandomMove(bool easy) {
    if (emptyCells.empty()) return;
    const int r = RandomRange(0, static_cast<int>(emptyCells.size()));
    const char* head = " emptyCells[";
    const char* tail = "] => cellIdEmpty random = ";
    // The easy move has always logged the pending choice before the chosen cell.
    if (easy) Log(head, r, tail, cellIdEmpty);
    cellIdEmpty = emptyCells[r];
    Log(head, r, tail, cellIdEmpty);
    PlayGame(cellIdEmpty);
}

void GameManagerX4::BlockCentrePairsCorners(bool hard) {
    CheckEmptyCells();
    Log("Hard or Medium");
    auto fixed = [&](int c, int logged) {
        Log(logged);
        Place(c);
    };
    for (int c = 1; c <= 25; ++c) {
        // Cells 1 to 13 have been tried for a block by now, so a free centre ranks ahead of blocks
        // on 14 to 25 only. It also means that the rules below run only with 13 taken.
        if (hard && c == 14 && Free(13)) return fixed(13, 13);
        if (CompletesLine(WindowsX4(), c, player1, player2)) return fixed(c, LoggedCell(c));
    }
    if (hard) {
        for (const PairRule& rule : kPairRules) {
            if (!Free(rule.target)) continue;
            for (const auto& pair : rule.pairs)
                if (HoldsPair(player1, pair)) return fixed(rule.target, rule.target);
        }
        for (const CornerRule& rule : kCornerRules) {
            if (!Free(rule.ends[0]) || !Free(rule.ends[1])) continue;
            for (const auto& pair : rule.pairs) {
                if (!HoldsPair(player1, pair)) continue;
                const int cell = rule.ends[RandomRange(0, 2)];
                Log("Other Possibility random number = ", cell);
                return Place(cell);
            }
        }
    }
    // Medium ends here whenever there is nothing to block, Hard only when no rule matches either.
    RandomMove(false);
}

void GameManagerX4::Register(OperationRegistry& ops) {
    RegisterOps<GameManagerX4>(ops);
}

}  // namespace vx
