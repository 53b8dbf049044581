// What the two boards share: their tables of lines, the tests on those tables, and the turn,
// round-end, match and reset steps that both controllers run, each with its own settings.
#include "game/BoardRules.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

#include "ads/AdController.h"
#include "ads/GoogleAdMobController.h"
#include "platform/device.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "prefs/SoundClickScript.h"
#include "prefs/ThemeManager.h"
#include "screens/UIManager.h"
#include "text/LanguageManager.h"

namespace vx {

// Cells are numbered from 1 along the rows, so {1, 2, 3} is the top row and {1, 5, 9} a diagonal.
// LinesThrough recognises this table by its address, so callers should pass this reference and not
// a copy.
const std::vector<Line>& LinesX3() {
    static const std::vector<Line> lines = {{1, 2, 3}, {4, 5, 6}, {3, 6, 9}, {2, 5, 8},
                                            {1, 4, 7}, {1, 5, 9}, {3, 5, 7}, {7, 8, 9}};
    return lines;
}

// A win on the 5 x 5 board is four in a row, so a row of five holds two windows: cells 1 to 5 give
// {1, 2, 3, 4} and {2, 3, 4, 5}. Rows and columns give ten windows each and the diagonals eight,
// 28 in all.
const std::vector<Line>& WindowsX4() {
    static const std::vector<Line> windows = {
        {1, 2, 3, 4},     {2, 3, 4, 5},     {6, 7, 8, 9},     {7, 8, 9, 10},    {11, 12, 13, 14},
        {12, 13, 14, 15}, {16, 17, 18, 19}, {17, 18, 19, 20}, {21, 22, 23, 24}, {22, 23, 24, 25},
        {1, 6, 11, 16},   {6, 11, 16, 21},  {2, 7, 12, 17},   {7, 12, 17, 22},  {3, 8, 13, 18},
        {8, 13, 18, 23},  {4, 9, 14, 19},   {9, 14, 19, 24},  {5, 10, 15, 20},  {10, 15, 20, 25},
        {2, 8, 14, 20},   {1, 7, 13, 19},   {7, 13, 19, 25},  {6, 12, 18, 24},  {4, 8, 12, 16},
        {5, 9, 13, 17},   {9, 13, 17, 21},  {10, 14, 18, 22}};
    return windows;
}

bool Holds(const std::vector<int>& marks, int cell) {
    return std::find(marks.begin(), marks.end(), cell) != marks.end();
}

// The order of the marks does not matter. An empty line would count as held, so the tables must
// not contain one.
bool HoldsAll(const std::vector<int>& marks, const Line& line) {
    return std::all_of(line.begin(), line.end(), [&](int c) { return Holds(marks, c); });
}

namespace {

// For each cell, the lines through it as bit masks of their cells (cell n is bit n; both boards
// have at most 25 cells). The computer tests every cell against every line on each move.
using LinesByCell = std::vector<std::vector<std::uint32_t>>;

// Each line's mask is stored under every cell of that line: {1, 2, 3} becomes 2 + 4 + 8 = 14 and
// goes into slots 1, 2 and 3. Cells must lie in 0..31, the range of both the shift and the 32
// slots.
LinesByCell IndexLines(const std::vector<Line>& lines) {
    LinesByCell byCell(32);
    for (const Line& line : lines) {
        std::uint32_t mask = 0;
        for (int c : line) mask |= 1u << c;
        for (int c : line) byCell[static_cast<std::size_t>(c)].push_back(mask);
    }
    return byCell;
}

// The two boards' tables are indexed once and matched by address. Another table is indexed again
// on each call into one buffer per thread, so the returned reference holds its contents only until
// the next such call on that thread.
const LinesByCell& LinesThrough(const std::vector<Line>& lines) {
    static const LinesByCell x3 = IndexLines(LinesX3());
    static const LinesByCell x4 = IndexLines(WindowsX4());
    if (&lines == &LinesX3()) return x3;
    if (&lines == &WindowsX4()) return x4;
    thread_local LinesByCell other;
    other = IndexLines(lines);
    return other;
}

}  // namespace

// True when `side` would own a whole line by taking `cell`. On the 3 x 3 board with side {1, 2}
// and cell 3, held is 2 + 4 + 8 = 14, which covers the mask 14 of {1, 2, 3}. The opponent is
// checked for `cell` alone, since the line's other cells must already be the side's own.
bool CompletesLine(const std::vector<Line>& lines, int cell, const std::vector<int>& side,
                   const std::vector<int>& opponent) {
    // The range check comes first because the cell is used both as a shift and as an index into 32
    // slots.
    if (cell < 1 || cell > 31 || Holds(opponent, cell)) return false;
    std::uint32_t held = 1u << cell;
    for (int c : side) held |= 1u << c;
    for (std::uint32_t mask : LinesThrough(lines)[static_cast<std::size_t>(cell)]) {
        if ((mask & ~held) == 0) return true;
    }
    return false;
}

// The level is recognised by comparing the chosen text with the table's present strings, so both
// must come from the same language. When none matches the result is None, and SaveScores then
// counts nothing.
Level CurrentLevel() {
    const UIManager* ui = UIManager::instance;
    const LanguageManager* texts = LanguageManager::instance;
    // Without the text table there are no level texts to recognise.
    if (!ui || !texts) return Level::None;
    if (ui->gameLevel == texts->tv_easy) return Level::Easy;
    if (ui->gameLevel == texts->tv_medium) return Level::Medium;
    if (ui->gameLevel == texts->tv_hard) return Level::Hard;
    return Level::None;
}

// The reverse of CurrentLevel. The result refers into the language table, or to a static empty
// string when there is no table or no level, so it is never a reference to a temporary.
const std::string& LevelText(Level level) {
    static const std::string none;
    const LanguageManager* texts = LanguageManager::instance;
    if (!texts) return none;
    switch (level) {
        case Level::Easy:
            return texts->tv_easy;
        case Level::Medium:
            return texts->tv_medium;
        case Level::Hard:
            return texts->tv_hard;
        case Level::None:
            break;
    }
    return none;
}

namespace {

std::string Text(std::string LanguageManager::*field) {
    return LanguageManager::instance ? LanguageManager::instance->*field : std::string();
}

void SetSprite(Picture* picture, const Sprite* sprite) {
    if (picture) picture->SetSprite(sprite);
}

// Gives null when there is no UI or the theme's list is too short, so callers can pass any index.
const Sprite* ThemeEntry(std::size_t index) {
    const UIManager* ui = UIManager::instance;
    return ui && index < ui->currentTheme.size() ? ui->currentTheme[index] : nullptr;
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values, which a plain char can hold for bytes outside
    // ASCII, hence the cast to unsigned char.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// The person's cross also starts the computer's reply in computer mode, or when the second
// player is named "computer" in any letter case.
bool ComputerAnswersCrosses() {
    const UIManager* ui = UIManager::instance;
    if (!ui) return false;
    if (ui->isComputerMode) return true;
    return ui->Player2NameTxt && Lower(ui->Player2NameTxt->text()) == "computer";
}

// Narrower than ComputerAnswersCrosses: a second player merely named "computer" does not count
// here, so the cells are not locked during the reply and Update does not open the round.
bool ComputerMode() {
    return UIManager::instance && UIManager::instance->isComputerMode;
}

}  // namespace

const Surface<Board>& Board::Declared() {
    using C = Board;
    static const Surface<C> surface{
        .fields = {VX_MEMBER(C, buCells), VX_MEMBER(C, activePlayer)},
        .operations = {VX_MEMBER(C, BuSelected), VX_MEMBER(C, PlayGame),
                       VX_MEMBER(C, CheckEmptyCells), VX_MEMBER(C, CheckWinner),
                       VX_MEMBER(C, SaveScores), VX_MEMBER(C, DisableButtons),
                       VX_MEMBER(C, EnableButtons), VX_MEMBER(C, DisableButtonsWhenPlaying),
                       VX_MEMBER(C, EnableButtonsWhenPlaying), VX_MEMBER(C, FocusOnThePlayerTurn),
                       VX_MEMBER(C, ResetAll), VX_MEMBER(C, ClearAll)},
        .state = {VX_MEMBER(C, player1), VX_MEMBER(C, player2), VX_MEMBER(C, emptyCells),
                  VX_MEMBER(C, activePlayer), VX_MEMBER(C, cellId), VX_MEMBER(C, cellIdEmpty),
                  VX_MEMBER(C, winner), VX_MEMBER(C, score1), VX_MEMBER(C, score2),
                  VX_MEMBER(C, finishGame)},
    };
    return surface;
}

// FocusOnThePlayerTurn takes activePlayer as the side that has just moved, so calling it after the
// assignment would dim the crosses just as they are to begin.
void Board::Start() {
    FocusOnThePlayerTurn();
    activePlayer = 1;
    cellId = -1;
    cellIdEmpty = -1;
}

void Board::Update() {
    const bool cannotPlay = AdController::instance && AdController::instance->cannotPlay;
    // The computer opens a round that the noughts begin.
    if (activePlayer == 2 && player1.empty() && player2.empty() && !cannotPlay && ComputerMode())
        StartComputerTurn(0.1f);
}

void Board::BuSelected(int buId) {
    // Against the computer the noughts are its own: a press while they are to move (its opening
    // delay leaves the cells usable) would place its nought and leave it without a move.
    if (ComputerMode() && activePlayer == 2) return;
    cellId = buId;
    if (cfg_.logBuSelected) Log("buId = ", buId, " | cellId = ", cellId);
    PlayGame(cellId);
}

// Places one mark for the side to move, then hands the turn over. The mark is recorded even if the
// cell has no button, since the rules read player1 and player2 and not the buttons.
void Board::PlayGame(int cell) {
    // A number off the board or a cell either side holds would corrupt the marks; it is ignored.
    if (cell < 1 || cell > cfg_.cells || !Free(cell)) return;
    UIManager* ui = UIManager::instance;
    Button* button =
        static_cast<std::size_t>(cell - 1) < buCells.size() ? buCells[cell - 1] : nullptr;
    if (activePlayer == 1) {
        emptyCells.clear();
        player1.push_back(cell);
        Log("Player 1 cell add : ", cell);
        if (button) {
            button->SetSprite(ui ? ui->XSprite : nullptr);
            button->SetInteractable(false);
        }
        SoundClickScript::Play(&SoundClickScript::player1Sound);
        // Called before activePlayer changes, because the highlight is worked out from the side
        // that has just moved.
        FocusOnThePlayerTurn();
        cellIdEmpty = -1;
        activePlayer = 2;
        Log("1 && cellidempty = ", -1);
        // Runs after the mark is stored, so the rebuilt emptyCells leaves out the new cross.
        // Outside computer mode it does nothing and the second person can press the cells.
        DisableButtonsWhenPlaying();
        CheckWinner();
        if (ComputerAnswersCrosses()) {
            Log("2 before && cellidempty = ", cellIdEmpty);
            Log(cfg_.replyLine);
            StartComputerTurn(cfg_.replyDelay);
            Log("2 after && cellidempty = ", cellIdEmpty);
        }
        // A win found by the first check is not scored twice, because finishGame is already set.
        CheckWinner();
        return;
    }
    // A computer turn is started even after a winning cross, and its nought is dropped here.
    // activePlayer stays 2, so the noughts open the next round.
    if (finishGame) return;
    Log("Player 2 cell add : ", cell);
    Log("cellId is cellIdempty = ", cellIdEmpty);
    player2.push_back(cell);
    if (button) {
        button->SetSprite(ui ? ui->OSprite : nullptr);
        button->SetInteractable(false);
    }
    SoundClickScript::Play(&SoundClickScript::player2Sound);
    FocusOnThePlayerTurn();
    activePlayer = 1;
    CheckWinner();
    // Must follow CheckWinner: after a win DisableButtons has locked the board, and enabling the
    // empty cells would open it again.
    if (!finishGame) EnableButtonsWhenPlaying();
}

// Dims activePlayer's picture and brightens the other's, so it must run while activePlayer is
// still the side that has just moved. Values other than 1 and 2 leave the colours alone.
void Board::FocusOnThePlayerTurn() {
    UIManager* ui = UIManager::instance;
    if (!ui) return;
    const Color dim{255, 255, 255, 150}, bright{255, 255, 255, 255};
    if (activePlayer == 1) {
        if (ui->Player1Img) ui->Player1Img->SetColor(dim);
        if (ui->Player2Img) ui->Player2Img->SetColor(bright);
    } else if (activePlayer == 2) {
        if (ui->Player1Img) ui->Player1Img->SetColor(bright);
        if (ui->Player2Img) ui->Player2Img->SetColor(dim);
    }
}

void Board::CheckEmptyCells() {
    emptyCells.clear();
    Log("emptyCells => ");
    // The held cells as bits, read once rather than searched for each cell.
    std::uint32_t held = 0;
    for (const auto* marks : {&player1, &player2})
        for (int c : *marks)
            if (c >= 1 && c <= 31) held |= 1u << c;
    for (int c = 1; c <= cfg_.cells; ++c) {
        if (held & (1u << c)) {
            if (cfg_.logTakenCells) Log("number already token => ", c);
        } else {
            emptyCells.push_back(c);
            Log("[", c, "]");
        }
    }
}

// Rebuilds emptyCells first and touches only those buttons, so cells that hold a mark keep the
// locked state PlayGame gave them.
void Board::SetCellsEnabled(bool enabled, const char* line) {
    if (!ComputerMode()) return;
    CheckEmptyCells();
    for (int c : emptyCells) {
        if (static_cast<std::size_t>(c - 1) < buCells.size() && buCells[c - 1])
            buCells[c - 1]->SetInteractable(enabled);
        if (cfg_.logWhenPlayingCells) Log(line, c);
    }
}

void Board::DisableButtonsWhenPlaying() {
    SetCellsEnabled(false, "Disable empty buttons = ");
}
void Board::EnableButtonsWhenPlaying() {
    SetCellsEnabled(true, "enable empty buttons = ");
}

void Board::DisableButtons() {
    for (Button* button : buCells) {
        if (!button) continue;
        button->SetInteractable(false);
        if (cfg_.logDisableButtons) Log("Button ", button->name(), " is disabled");
    }
}

// Unlocks every cell, marked or not, so it suits a board that is being cleared, as in ResetAll.
// During a round EnableButtonsWhenPlaying is the one to use.
void Board::EnableButtons() {
    for (Button* button : buCells)
        if (button) button->SetInteractable(true);
}

// Sets `winner` to "x", "o" or "none" and returns at the first full line, with the crosses tested
// before the noughts.
std::string Board::CheckGrids() {
    winner = "none";
    for (const auto* marks : {&player1, &player2}) {
        for (const Line& line : cfg_.lines) {
            if (HoldsAll(*marks, line)) {
                winner = marks == &player1 ? "x" : "o";
                return winner;
            }
        }
    }
    return winner;
}

// Ends the round on a win or a full board. Once a win has set finishGame, further calls change
// neither score nor panels, so PlayGame may call this more than once per move.
void Board::CheckWinner() {
    CheckGrids();
    Log("winner is : ", winner);
    UIManager* ui = UIManager::instance;
    const int marks = static_cast<int>(player1.size() + player2.size());
    if (winner != "none" && !finishGame) {
        finishGame = true;
        Log("game ended");
        const bool crosses = winner == "x";
        // A reference, so the increment below changes the member itself. SaveScores must come
        // after it, as it looks for a score of exactly 3.
        int& score = crosses ? score1 : score2;
        SoundClickScript::Play(&SoundClickScript::winnerSound);
        ++score;
        SaveScores();
        if (ui) {
            ui->ShowWinnerPanel();
            SetSprite(ui->*cfg_.winnerFrame,
                      ui->*(crosses ? cfg_.xFrameSprite : cfg_.oFrameSprite));
            std::vector<Picture*>& stars = crosses ? ui->StarsScore1 : ui->StarsScore2;
            // Score 1 lights star 0, score 2 star 1 and score 3 star 2.
            if (static_cast<std::size_t>(score - 1) < stars.size())
                SetSprite(stars[score - 1], ui->WinStarSprite);
            const Label* name = crosses ? ui->Player1NameTxt : ui->Player2NameTxt;
            std::string text = (name ? name->text() : std::string()) + " " +
                               Text(&LanguageManager::tv_has_win) + " ";
            // The third win takes the match, so the text names the game. Before that it gives the
            // count, with the singular word for 1 and the plural for 2.
            if (score >= 3)
                text += Text(&LanguageManager::tv_game);
            else
                text += std::to_string(score) + " " +
                        Text(score == 1 ? &LanguageManager::tv_star : &LanguageManager::tv_stars);
            if (ui->winnerTxt) ui->winnerTxt->SetText(text);
        }
        DisableButtons();
    } else if (winner == "none" && marks == cfg_.cells) {
        // Reached only without a full line, so a win made with the last free cell is not a draw.
        // Neither score changes.
        SoundClickScript::Play(&SoundClickScript::equalSound);
        finishGame = true;
        if (ui) {
            ui->ShowEqualPanel();
            if (ui->equalTxt) ui->equalTxt->SetText(Text(&LanguageManager::tv_equal_msg));
        }
    }
    Log("sum count = ", marks);
}

// Counts matches, not rounds: at 2 to 1 it returns, and at 3 to 1 on the hard level it adds one to
// "hard_wins". The tallies are from the crosses' side, so three nought wins count as a loss.
void Board::SaveScores() {
    // The level first, then the crosses' score before the noughts'.
    const Level level = CurrentLevel();
    if (level == Level::None) return;
    const bool crossesWon = score1 == 3;
    if (!crossesWon && score2 != 3) return;
    const char* key = nullptr;
    switch (level) {
        case Level::Easy:
            key = crossesWon ? "easy_wins" : "easy_loses";
            break;
        case Level::Medium:
            key = crossesWon ? "medium_wins" : "medium_loses";
            break;
        case Level::Hard:
            key = crossesWon ? "hard_wins" : "hard_loses";
            break;
        case Level::None:
            return;
    }
    // A tally stops at the largest value the store's integer holds rather than wrapping round.
    const std::int32_t tally = Prefs().GetInt(key);
    Prefs().SetInt(key, tally < std::numeric_limits<std::int32_t>::max() ? tally + 1 : tally);
}

void Board::ResetStarsAndFrame() {
    UIManager* ui = UIManager::instance;
    if (!ui) return;
    const Sprite* emptyStar = ThemeEntry(kEmptyStar);
    for (std::size_t i = 0; i < 3; ++i) {
        if (i < ui->StarsScore1.size()) SetSprite(ui->StarsScore1[i], emptyStar);
        if (i < ui->StarsScore2.size()) SetSprite(ui->StarsScore2[i], emptyStar);
    }
    SetSprite(ui->*cfg_.winnerFrame, ThemeEntry(cfg_.themeFrameEntry));
}

// Clears the board for the next round but leaves activePlayer alone, so the side that did not move
// last begins: after a winning cross the noughts open.
void Board::ResetAll() {
    UIManager* ui = UIManager::instance;
    if (ui && ui->WinnerPanel) ui->WinnerPanel->SetActive(false);
    AdController* ads = AdController::instance;
    // Only a finished round counts towards the ads, so finishGame has to be read here before it is
    // cleared below.
    if (finishGame && ads) {
        ++ads->playedCounter;
        Log("<color=yellow>counter ad = ", ads->playedCounter, "</color>");
        const bool chosen = ui && ui->isX3GridMode == cfg_.x3Board;
        if (ads->playedCounter >= cfg_.showAdAt && chosen) {
            ads->playedCounter = 0;
            ads->PreventPlaying();
            if (GoogleAdMobController::InterstitialLimitAllows()) {
                if (GoogleAdMobController::instance)
                    GoogleAdMobController::instance->ShowInterstitial();
                Log(cfg_.adShownLine);
            }
            // Started even when the limit refuses the ad, so that each PreventPlaying above is
            // paired with an AllowPlaying.
            StartCoroutine(ads->AllowPlaying(0.5f));
        }
        if (ads->playedCounter >= cfg_.requestAdAt && chosen && !ads->hasInterstitial) {
            if (GoogleAdMobController::instance)
                GoogleAdMobController::instance->RequestInterstitial();
            Log(cfg_.adRequestedLine, BoolText(ads->hasInterstitial));
        }
    }
    EnableButtons();
    finishGame = false;
    cellIdEmpty = -1;
    winner.clear();
    player1.clear();
    player2.clear();
    emptyCells.clear();
    const Sprite* emptyCell = ThemeEntry(kEmptyCell);
    for (Button* button : buCells)
        if (button) button->SetSprite(emptyCell);
    // Scores and stars carry over from round to round until one side has three. SaveScores has
    // counted the match by then, so they can be cleared.
    if (score1 == 3 || score2 == 3) {
        score1 = 0;
        score2 = 0;
        ResetStarsAndFrame();
    }
}

void Board::ClearAll() {
    score1 = 0;
    score2 = 0;
    activePlayer = 1;
    // The highlight follows: the crosses are to move, whichever side moved last in the match
    // left behind (else the next match would open with the noughts shown as the side to move).
    if (UIManager* ui = UIManager::instance) {
        // Set directly because FocusOnThePlayerTurn, with activePlayer at 1, would dim the
        // crosses.
        if (ui->Player1Img) ui->Player1Img->SetColor(Color{255, 255, 255, 255});
        if (ui->Player2Img) ui->Player2Img->SetColor(Color{255, 255, 255, 150});
    }
    ResetStarsAndFrame();
    // The match is abandoned: a computer move still waiting belongs to it and must not play.
    computerTurn_.Stop();
    // A stopped turn never reaches the line that clears this flag. Left set, it would make every
    // later ComputerTurn return at once and the computer would not move again.
    isCoroutingExecuting = false;
}

void Board::StartComputerTurn(float timeDelay) {
    // A move started while another is under way ends at its first step; the handle stays with
    // the one that waits.
    TaskHandle turn = StartCoroutine(ComputerTurn(timeDelay));
    // A turn that was turned away is already done. Storing it would lose the handle of the waiting
    // one, and ClearAll could no longer stop that.
    if (!turn.done()) computerTurn_ = turn;
}

FrameTask Board::ComputerTurn(float timeDelay) {
    if (isCoroutingExecuting) co_return;
    // Set before the wait, so that starts made by Update or PlayGame in the meantime end at the
    // check above and one move is played, not several.
    isCoroutingExecuting = true;
    co_await WaitForSeconds{timeDelay};
    // Only ever a nought: the person may have moved for the noughts meanwhile (a second player
    // named "computer"), and PlayGame would then place a cross.
    if (activePlayer == 2) ComputerMove();
    isCoroutingExecuting = false;
}

}  // namespace vx
