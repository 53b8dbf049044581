// What the two boards share: their tables of lines, the tests on those tables, and the turn,
// round-end, match and reset steps that both controllers run, each with its own settings.
#pragma once

#include <string>
#include <vector>

#include "platform/operations.h"
#include "platform/surface.h"

namespace vx {

class UIManager;

using Line = std::vector<int>;

// The eight lines of three of the 3x3 board, in the order the line test tries them.
const std::vector<Line>& LinesX3();
// The 28 windows of four of the 5x5 board, W1 to W28.
const std::vector<Line>& WindowsX4();

bool Holds(const std::vector<int>& marks, int cell);
bool HoldsAll(const std::vector<int>& marks, const Line& line);
// True when some line through `cell` has every other cell held by `side` and `opponent` does
// not hold `cell`: a mark there completes (or, read for the other side, blocks) that line.
bool CompletesLine(const std::vector<Line>& lines, int cell, const std::vector<int>& side,
                   const std::vector<int>& opponent);

// The level held in UIManager.gameLevel, recognised by exact equality with the level texts.
enum class Level { None, Easy, Medium, Hard };
Level CurrentLevel();
// The level's text in the language in force (for the debug log).
const std::string& LevelText(Level level);

// Where the two boards differ.
struct BoardConfig {
    int cells;
    const std::vector<Line>& lines;
    bool x3Board;  // this board is the chosen one when UIManager.isX3GridMode equals this
    float replyDelay;
    const char* replyLine;
    bool logBuSelected;
    bool logTakenCells;
    bool logWhenPlayingCells;
    bool logDisableButtons;
    int showAdAt;
    int requestAdAt;
    const char* adShownLine;
    const char* adRequestedLine;
    Picture* UIManager::*winnerFrame;
    const Sprite* UIManager::*xFrameSprite;
    const Sprite* UIManager::*oFrameSprite;
    std::size_t themeFrameEntry;  // the winner frame's role in a theme list (ThemeRole)
};

// One board controller: the marks, the turns, the round's end, the match and the reset.
class Board : public DeclaredController<Board> {
  public:
    explicit Board(const BoardConfig& config) : cfg_(config) {}

    // What both boards bind, offer and show; each registers the operations under its own name.
    static const Surface<Board>& Declared();

    std::vector<int> player1;
    std::vector<int> player2;
    std::vector<int> emptyCells;
    std::vector<Button*> buCells;
    int activePlayer = 0;
    int cellId = 0;
    int cellIdEmpty = 0;
    std::string winner;
    int score1 = 0;
    int score2 = 0;
    bool finishGame = false;

    void Start() override;
    void Update() override;

    void BuSelected(int buId);
    void PlayGame(int cell);
    void CheckEmptyCells();
    void CheckWinner();
    std::string CheckGrids();
    void SaveScores();
    void DisableButtons();
    void EnableButtons();
    void DisableButtonsWhenPlaying();
    void EnableButtonsWhenPlaying();
    void FocusOnThePlayerTurn();
    void ResetAll();
    void ClearAll();
    // The computer's move: waits `timeDelay` seconds, then places a nought by its level's rules.
    FrameTask ComputerTurn(float timeDelay);

  protected:
    // The computer's choice after the wait, run only while the noughts are to move.
    virtual void ComputerMove() = 0;
    // Places the computer's chosen cell.
    void Place(int cell) {
        cellIdEmpty = cell;
        PlayGame(cell);
    }
    bool Free(int cell) const { return !Holds(player1, cell) && !Holds(player2, cell); }
    // The number the debug log shows for a rule-chosen cell: for cell 1 the game has always
    // written the pending choice (-1) instead.
    int LoggedCell(int cell) const { return cell == 1 ? cellIdEmpty : cell; }

    template <class C>
    static void RegisterOps(OperationRegistry& ops) {
        RegisterSurface<C>(ops, Declared());
    }

  private:
    void SetCellsEnabled(bool enabled, const char* line);
    void ResetStarsAndFrame();

    const BoardConfig& cfg_;
    // Starts a computer move and keeps its handle while it waits.
    void StartComputerTurn(float timeDelay);

    bool isCoroutingExecuting = false;
    // The computer move under way, which ClearAll stops: it belongs to the abandoned match.
    TaskHandle computerTurn_;
};

}  // namespace vx
