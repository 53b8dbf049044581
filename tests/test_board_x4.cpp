// The 5x5 board through the real controllers: windows, its own log lines and computer rules;
// and for both boards the ad counter and its pause, the computer's delays, and the guards that
// keep a waiting computer move or a stray cell number from corrupting the board.
#include <set>
#include <string>
#include <vector>

#include "board_fixture.h"

using board_test::BoardCase;
using board_test::BoardFixture;
using board_test::BoardMatch;
using board_test::ChoiceCase;
using board_test::EnabledCells;
using board_test::ExpectChoices;
using board_test::kBoards;
using board_test::Range;

namespace {}  // namespace

TEST_F(BoardFixture, X4WindowTestFindsEveryWindowAndNoFalseOne) {
    struct Case {
        std::vector<int> crosses, noughts;
        std::string expected;
    };
    std::vector<Case> cases = {
        {{4, 5, 6, 7}, {}, "none"},  // a row's end and the next row's start
        {{3, 9, 15}, {}, "none"},    // diagonals of three
        {{11, 17, 23}, {}, "none"},
        {{1, 2, 3, 5}, {}, "none"},
        {{5, 9, 13, 17}, {}, "x"},
        {{}, {10, 14, 18, 22}, "o"},
        {{}, {6, 12, 18, 24}, "o"},
        {{1, 2, 3, 4, 5}, {}, "x"},
        {{21, 22, 23, 24}, {1, 6, 11, 16}, "x"},
    };
    ASSERT_EQ(vx::WindowsX4().size(), 28u);
    for (const auto& w : vx::WindowsX4()) {
        cases.push_back({w, {}, "x"});
        cases.push_back({{}, w, "o"});
    }
    for (const auto& c : cases) {
        Arrange(x4, c.crosses, c.noughts);
        EXPECT_EQ(x4.CheckGrids(), c.expected)
            << ::testing::PrintToString(c.crosses) << " / " << ::testing::PrintToString(c.noughts);
    }
}

TEST_F(BoardFixture, X4PressLogsAndTwoPersonLocksStayQuiet) {
    Setup(false, false);
    x4.BuSelected(25);
    EXPECT_EQ(x4.buCells[24]->sprite(), &xSprite);
    EXPECT_FALSE(x4.buCells[24]->interactable());
    const auto lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "buId = 25 | cellId = 25");
    EXPECT_EQ(lines[1], "Player 1 cell add : 25");
    x4.DisableButtonsWhenPlaying();
    x4.EnableButtonsWhenPlaying();
    x4.DisableButtons();
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(x4.emptyCells.empty());
}

TEST_F(BoardFixture, X4AgainstTheComputerLogsEachLockedCell) {
    Setup(false, true, "hard");
    Arrange(x4, {1, 2}, {13});
    x4.activePlayer = 1;
    x4.BuSelected(3);
    std::vector<std::string> locked;
    for (const auto& l : Lines())
        if (l.rfind("Disable empty buttons = ", 0) == 0) locked.push_back(l);
    ASSERT_EQ(locked.size(), 21u);
    EXPECT_EQ(locked.front(), "Disable empty buttons = 4");
    EXPECT_TRUE(Logged("Computer will play"));
    RunFor(0.6);
    EXPECT_EQ(x4.player2.back(), 4);  // crosses 1 2 3 are blocked on the row
    EXPECT_TRUE(Logged("enable empty buttons = 5"));
    // Every free cell is usable again; the cells just marked are not.
    x4.CheckEmptyCells();
    for (int c : x4.emptyCells) EXPECT_TRUE(x4.buCells[c - 1]->interactable()) << c;
    EXPECT_FALSE(x4.buCells[2]->interactable());
    EXPECT_FALSE(x4.buCells[3]->interactable());
}

TEST_F(BoardFixture, X4FullBoardWithoutWindowIsADraw) {
    Setup(false, false);
    const std::vector<int> xs = {1, 2, 4, 5, 6, 7, 9, 11, 14, 18, 20, 22, 23};
    const std::vector<int> os = {3, 8, 10, 12, 13, 15, 16, 17, 19, 21, 24, 25};
    for (std::size_t i = 0; i < xs.size(); ++i) {
        x4.BuSelected(xs[i]);
        if (i < os.size()) x4.BuSelected(os[i]);
    }
    EXPECT_EQ(x4.winner, "none");
    EXPECT_TRUE(x4.finishGame);
    EXPECT_EQ(ui.equalTxt->text(), "You are equal");
    EXPECT_EQ(audio.plays["equalSound"], 2);
    EXPECT_EQ(rt.log.lines().back(), "sum count = 25");
}

TEST_F(BoardFixture, X4ComputerRulesByLevel) {
    const ChoiceCase cases[] = {
        {"hard", {}, {}, {13}},
        {"medium", {}, {}, Range(1, 25)},
        {"easy", {1}, {}, Range(2, 25)},
        {"hard", {21, 22, 23}, {7, 8, 9}, {6}},  // the lowest completing cell, not the block
        {"hard", {9, 20, 25}, {6, 7, 8}, {13}},
        {"hard", {21, 25}, {12, 14, 15}, {13}},
        {"medium", {2, 3, 4}, {13, 18}, {1}},
        {"medium", {21, 22, 23}, {1, 19}, {24}},
        {"hard", {21, 22, 23}, {1, 19}, {13}},  // the centre before the blocks past it
        {"hard", {2, 3}, {13}, {1}},
        {"hard", {7, 13}, {2}, {1, 25}},
        {"hard", {9, 13}, {2}, {5, 21}},
        {"medium", {2, 3}, {13}, Range(1, 25, {2, 3, 13})},  // no pair table at medium
        {"easy", {1, 2, 3}, {}, Range(4, 25)},               // easy never blocks
        {"Expert", {1}, {}, {}},
    };
    for (const ChoiceCase& c : cases) ExpectChoices(*this, x4, c, 400);
}

TEST_F(BoardFixture, X4ComputerLogLines) {
    Setup(false, true, "easy");
    Arrange(x4, {1}, {});
    Lines();
    const int cell = ComputerMoveOn(x4);
    std::vector<std::string> random;
    for (const auto& l : Lines())
        if (l.rfind(" emptyCells[", 0) == 0) random.push_back(l);
    ASSERT_EQ(random.size(), 2u);
    const std::string head = random[0].substr(0, random[0].find("=> ") + 3);
    EXPECT_EQ(random[0], head + "cellIdEmpty random = -1");
    EXPECT_EQ(random[1], head + "cellIdEmpty random = " + std::to_string(cell));

    Setup(false, true, "medium");
    x4.ResetAll();
    Arrange(x4, {2, 3, 4}, {13, 18});
    Lines();
    ASSERT_EQ(ComputerMoveOn(x4), 1);
    const auto lines = Lines();
    const auto at = std::find(lines.begin(), lines.end(), "Hard or Medium");
    ASSERT_LT(at + 1, lines.end());
    EXPECT_EQ(*(at + 1), "-1");

    Setup(false, true, "hard");
    x4.ResetAll();
    Arrange(x4, {2, 3}, {13});
    Lines();
    ASSERT_EQ(ComputerMoveOn(x4), 1);
    const auto hard = Lines();
    ASSERT_GE(hard.size(), 3u);
    EXPECT_EQ(hard[0], "emptyCells => ");
    EXPECT_EQ(hard[1], "emptyCells => ");
    const auto pair = std::find(hard.begin(), hard.end(), "Hard or Medium");
    ASSERT_LT(pair + 1, hard.end());
    EXPECT_EQ(*(pair + 1), "1");  // the pair table writes cell 1 as itself
}

// The ad counter of both boards: each board's request and pause thresholds, only while that
// board is the chosen one, and only for rounds that ended. The request line shows the flag after
// the request, which the ad controller has raised.
TEST_F(BoardMatch, AdCounterThresholdsAndPause) {
    struct Case {
        const BoardCase& board;
        int requestAt, showAt;
        const char* requested;
        const char* shown;
    };
    const Case cases[] = {
        {kBoards[0], 4, 5, "<color=red>Interstitial requested in 3 Grids == </color>True",
         "<color=green>Interstitial shown in 3 Grids Mode</color>"},
        {kBoards[1], 3, 4, "<color=red>Interstitial requested in 4 Grids Mode == </color>True",
         "<color=green>Interstitial shown in 4 Grids Mode</color>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board.name);
        Setup(c.board.width == 3, false);
        adCounters.Start();
        adCounters.hasInterstitial = false;  // the other board's request is not held over
        vx::Board& b = BoardOf(c.board);
        for (int round = 1; round <= c.showAt; ++round) {
            WinRound(c.board, true);
            Lines();
            b.ResetAll();
            const auto lines = Lines();
            auto has = [&](const std::string& l) {
                return std::find(lines.begin(), lines.end(), l) != lines.end();
            };
            EXPECT_TRUE(has("<color=yellow>counter ad = " + std::to_string(round) + "</color>"));
            EXPECT_EQ(has(c.requested), round == c.requestAt) << round;
            EXPECT_EQ(has(c.shown), round == c.showAt) << round;
            EXPECT_EQ(adCounters.cannotPlay, round == c.showAt);
            EXPECT_EQ(adCounters.playedCounter, round == c.showAt ? 0 : round);
        }
        EXPECT_TRUE(Logged("cannot play : True"));
        // This board's cells are usable at once; the other board's wait for the pause's end.
        EXPECT_EQ(EnabledCells(b).size(), b.buCells.size());
        vx::Board& other = &b == &x3 ? static_cast<vx::Board&>(x4) : x3;
        EXPECT_TRUE(EnabledCells(other).empty());
        RunFor(0.49);
        EXPECT_TRUE(adCounters.cannotPlay);
        RunFor(0.02);
        EXPECT_FALSE(adCounters.cannotPlay);
        EXPECT_TRUE(Logged("cannot play : False"));
        EXPECT_EQ(EnabledCells(other).size(), other.buCells.size());
    }
}

TEST_F(BoardMatch, AdCounterIgnoresUnfinishedRoundsAndTheOtherBoard) {
    Setup(true, false);
    adCounters.Start();
    x3.BuSelected(1);
    x3.ResetAll();  // leaving during a round
    EXPECT_EQ(adCounters.playedCounter, 0);
    // Rounds on the 5x5 board while the 3x3 board is the chosen one count but never pause.
    for (int round = 1; round <= 6; ++round) {
        WinRound(kBoards[1], true);
        x4.ResetAll();
    }
    EXPECT_EQ(adCounters.playedCounter, 6);
    EXPECT_FALSE(adCounters.cannotPlay);
    EXPECT_FALSE(Logged("cannot play : True"));
}

TEST_F(BoardMatch, PauseWithoutShowWhenTheDayLimitIsReached) {
    struct Case {
        int clicks;
        bool sameDay;
    };
    for (const Case c : {Case{3, false}, Case{0, true}}) {
        store.SetInt("interstitialClick", c.clicks);
        store.SetString("dateInterstitialClick", c.sameDay ? device.today : "12/21/26 00:00:00");
        Setup(true, false);
        adCounters.playedCounter = 4;
        WinRound(kBoards[0], true);
        Lines();
        x3.ResetAll();
        const auto lines = Lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(),
                             "<color=green>Interstitial shown in 3 Grids Mode</color>"),
                  0);
        EXPECT_EQ(adCounters.playedCounter, 0);
        EXPECT_TRUE(adCounters.cannotPlay);
        RunFor(0.6);
        x3.ClearAll();
    }
}

TEST_F(BoardMatch, ComputerOpeningWaitsForThePause) {
    for (const BoardCase& board : kBoards) {
        SCOPED_TRACE(board.name);
        Setup(board.width == 3, false, "hard");
        adCounters.playedCounter = board.width == 3 ? 4 : 3;
        vx::Board& b = BoardOf(board);
        b.activePlayer = 1;
        WinRound(board, true);  // the noughts begin the next round
        ui.isComputerMode = true;
        b.ResetAll();
        ASSERT_TRUE(adCounters.cannotPlay);
        while (adCounters.cannotPlay) {
            Frame();
            ASSERT_TRUE(b.player2.empty());
        }
        RunFor(0.11);
        EXPECT_EQ(b.player2, std::vector<int>{board.width == 3 ? 5 : 13});
        b.ResetAll();
        b.ClearAll();
        RunFor(1);
    }
}

// The computer's reply to a cross appears on the first frame at or past its delay, and its
// opening move the same way after the frame that starts it.
TEST_F(BoardMatch, ComputerDelays) {
    struct Case {
        const BoardCase& board;
        int replyFrames;  // 10 ms frames
    };
    for (const Case c : {Case{kBoards[0], 60}, Case{kBoards[1], 50}}) {
        SCOPED_TRACE(c.board.name);
        Setup(c.board.width == 3, true, "easy");
        vx::Board& b = BoardOf(c.board);
        b.BuSelected(1);
        for (int f = 1; f < c.replyFrames; ++f) Frame();
        EXPECT_TRUE(b.player2.empty());
        Frame();
        EXPECT_EQ(b.player2.size(), 1u);

        b.ResetAll();
        b.activePlayer = 2;
        Frame();  // starts the opening move
        for (int f = 1; f < 10; ++f) Frame();
        EXPECT_TRUE(b.player2.empty());
        Frame();
        EXPECT_EQ(b.player2.size(), 1u);
        EXPECT_TRUE(b.player1.empty());
        b.ResetAll();
        b.ClearAll();
    }
}

// A computer move still waiting when the back key leaves the board places nothing: the next
// match starts on an empty board, crosses to move, every cell usable, and its replies come.
TEST_F(BoardMatch, WaitingMoveIsDroppedWhenTheMatchIsLeft) {
    for (const BoardCase& board : kBoards) {
        SCOPED_TRACE(board.name);
        Setup(board.width == 3, true, "hard");
        vx::Board& b = BoardOf(board);
        const double reply = board.width == 3 ? 0.6 : 0.5;
        b.BuSelected(1);
        RunFor(0.3);
        b.ResetAll();
        b.ClearAll();
        RunFor(0.1);
        EXPECT_TRUE(b.player1.empty());
        EXPECT_TRUE(b.player2.empty());
        EXPECT_EQ(b.activePlayer, 1);
        EXPECT_EQ(EnabledCells(b).size(), b.buCells.size());
        // The next match's first cross, while the old move would still be waiting: its reply
        // comes after its own full delay, and only one.
        b.BuSelected(2);
        RunFor(reply - 0.01);
        EXPECT_TRUE(b.player2.empty());
        RunFor(0.01);
        EXPECT_EQ(b.player2.size(), 1u);
        RunFor(1);
        EXPECT_EQ(b.player2.size(), 1u);
        EXPECT_EQ(b.player1, std::vector<int>{2});
        b.ResetAll();
        b.ClearAll();
    }
}

// After a next-round reset that the noughts begin, the waiting move is their opening move.
TEST_F(BoardMatch, WaitingMoveOpensTheNextRound) {
    for (const BoardCase& board : kBoards) {
        SCOPED_TRACE(board.name);
        Setup(board.width == 3, false, "hard");
        ui.Player2NameTxt->SetText("computer");
        vx::Board& b = BoardOf(board);
        b.activePlayer = 1;
        WinRound(board, true);  // the winning cross starts a computer move
        RunFor(0.2);
        b.ResetAll();
        EXPECT_EQ(b.activePlayer, 2);
        RunFor(0.5);
        EXPECT_EQ(b.player2, std::vector<int>{board.width == 3 ? 5 : 13});
        EXPECT_TRUE(b.player1.empty());
        b.ResetAll();
        b.ClearAll();
    }
}

// A second player named "computer" who moves for the noughts meanwhile: the waiting move must
// not place a cross for the person.
TEST_F(BoardMatch, WaitingMoveNeverPlacesACross) {
    for (const BoardCase& board : kBoards) {
        SCOPED_TRACE(board.name);
        Setup(board.width == 3, false, "easy");
        ui.Player2NameTxt->SetText("COMPUTER");
        vx::Board& b = BoardOf(board);
        b.BuSelected(1);
        RunFor(0.2);
        b.BuSelected(2);  // the person plays the nought
        RunFor(1);
        EXPECT_EQ(b.player1, std::vector<int>{1});
        EXPECT_EQ(b.player2, std::vector<int>{2});
        EXPECT_EQ(b.activePlayer, 1);
        // The flag was released, so the next cross gets its reply.
        b.BuSelected(board.width * board.width);
        RunFor(0.7);
        EXPECT_EQ(b.player2.size(), 2u);
        b.ResetAll();
        b.ClearAll();
    }
}

TEST_F(BoardMatch, CellsOffTheBoardOrTakenAreIgnored) {
    for (const BoardCase& board : kBoards) {
        SCOPED_TRACE(board.name);
        Setup(board.width == 3, false);
        vx::Board& b = BoardOf(board);
        b.BuSelected(1);
        b.BuSelected(2);
        const int cells = board.width * board.width;
        for (int cell : {0, -1, cells + 1, 1, 2}) {
            Lines();
            b.PlayGame(cell);
            EXPECT_TRUE(Lines().empty()) << cell;
            EXPECT_EQ(b.player1, std::vector<int>{1}) << cell;
            EXPECT_EQ(b.player2, std::vector<int>{2}) << cell;
            EXPECT_EQ(b.activePlayer, 1);
            EXPECT_EQ(b.buCells[1]->sprite(), &oSprite);
        }
        b.ResetAll();
        b.ClearAll();
    }
}

TEST_F(BoardFixture, X4NoughtOpeningCountsFramesOnlyWhileNoPause) {
    Setup(false, true, "hard");
    adCounters.cannotPlay = true;
    x4.activePlayer = 2;
    RunFor(1);
    EXPECT_TRUE(x4.player2.empty());
    adCounters.cannotPlay = false;
    RunFor(0.15);
    EXPECT_EQ(x4.player2, std::vector<int>{13});
}

// The waiting computer move is a task of its board: the next-round reset keeps it (it opens the
// round for the noughts), leaving the match stops it at once.
TEST_F(BoardMatch, LeavingTheMatchStopsTheWaitingMoveAtOnce) {
    for (const BoardCase& board : kBoards) {
        SCOPED_TRACE(board.name);
        Setup(board.width == 3, true, "hard");
        vx::Board& b = BoardOf(board);
        const std::vector<std::string> waiting = {std::string(b.className()) + ".ComputerTurn"};
        b.BuSelected(1);
        EXPECT_EQ(rt.scheduler.RunningTaskNames(), waiting);
        b.ResetAll();
        EXPECT_EQ(rt.scheduler.RunningTaskNames(), waiting);
        b.ClearAll();
        EXPECT_TRUE(rt.scheduler.RunningTaskNames().empty());
        bool anyFrameWait = false;
        EXPECT_EQ(rt.scheduler.NextRealDeadline(anyFrameWait), -1) << "nothing left to wake for";

        // The noughts' opening move, started again on every frame of its wait: the one that
        // waits is stopped, and the next match's first reply keeps its full delay.
        b.activePlayer = 2;
        for (int f = 0; f < 3; ++f) Frame();
        EXPECT_EQ(rt.scheduler.RunningTaskNames(), waiting);
        b.ClearAll();
        EXPECT_TRUE(rt.scheduler.RunningTaskNames().empty());
        b.BuSelected(2);
        RunFor(0.3);
        EXPECT_TRUE(b.player2.empty());
        b.ResetAll();
        b.ClearAll();
    }
}
