// Against the computer the noughts are the computer's alone: a cell press while they are to move
// places nothing, on both boards, during the opening delay, after an ad pause and mid-round.
#include <string>
#include <vector>

#include "board_fixture.h"

using board_test::BoardCase;
using board_test::BoardFixture;
using board_test::EnabledCells;
using board_test::kBoards;

namespace {

class ComputerTurnGuard : public BoardFixture {
  public:
    vx::Board& BoardOf(const BoardCase& c) {
        return c.width == 3 ? static_cast<vx::Board&>(x3) : static_cast<vx::Board&>(x4);
    }
};

TEST_F(ComputerTurnGuard, PressDuringTheOpeningDelayPlacesNothing) {
    for (const BoardCase& c : kBoards) {
        SCOPED_TRACE(c.name);
        vx::Board& b = BoardOf(c);
        Setup(c.width == 3, true, "easy");
        b.ResetAll();
        // The noughts begin this round: the computer's opening waits 0.1 s.
        b.activePlayer = 2;
        Frame();
        const vx::Sprite* emptyCell = b.buCells[0]->sprite();
        ASSERT_TRUE(b.buCells[0]->interactable());
        b.BuSelected(1);
        EXPECT_TRUE(b.player1.empty());
        EXPECT_TRUE(b.player2.empty());
        EXPECT_EQ(b.activePlayer, 2);
        EXPECT_EQ(b.buCells[0]->sprite(), emptyCell);
        // The computer still makes its opening move, and the person then plays the crosses.
        RunFor(0.2);
        ASSERT_EQ(b.player2.size(), 1u);
        EXPECT_TRUE(b.player1.empty());
        EXPECT_EQ(b.activePlayer, 1);
        const int free = b.player2[0] == 1 ? 2 : 1;
        b.BuSelected(free);
        EXPECT_EQ(b.player1, std::vector<int>{free});
        RunFor(1.0);  // the computer's reply
    }
}

TEST_F(ComputerTurnGuard, PressAfterAnAdPauseBeforeTheOpeningPlacesNothing) {
    for (const BoardCase& c : kBoards) {
        SCOPED_TRACE(c.name);
        vx::Board& b = BoardOf(c);
        Setup(c.width == 3, true, "easy");
        b.ResetAll();
        b.activePlayer = 2;
        adCounters.PreventPlaying();
        adCounters.StartCoroutine(adCounters.AllowPlaying(0.5f));
        RunFor(0.52);
        // The pause is over and the cells are usable again; the opening comes 0.1 s later.
        ASSERT_FALSE(adCounters.cannotPlay);
        ASSERT_EQ(EnabledCells(b).size(), b.buCells.size());
        ASSERT_TRUE(b.player2.empty());
        b.BuSelected(3);
        EXPECT_TRUE(b.player1.empty());
        EXPECT_TRUE(b.player2.empty());
        RunFor(0.2);
        EXPECT_EQ(b.player2.size(), 1u);
        EXPECT_TRUE(b.player1.empty());
    }
}

TEST_F(ComputerTurnGuard, PressWhileTheReplyWaitsPlacesNothing) {
    for (const BoardCase& c : kBoards) {
        SCOPED_TRACE(c.name);
        vx::Board& b = BoardOf(c);
        Setup(c.width == 3, true, "easy");
        b.ResetAll();
        b.BuSelected(1);
        // The free cells are locked, but a press that reaches the board anyway is refused too.
        b.BuSelected(2);
        EXPECT_EQ(b.player1, std::vector<int>{1});
        EXPECT_TRUE(b.player2.empty());
        RunFor(1.0);
        EXPECT_EQ(b.player2.size(), 1u);
        EXPECT_EQ(b.player1, std::vector<int>{1});
    }
}

// Two people, the second named "computer": the second person still places the noughts.
TEST_F(ComputerTurnGuard, SecondPersonNamedComputerStillPlaysTheNoughts) {
    Setup(true, false);
    ui.Player2NameTxt->SetText("Computer");
    x3.BuSelected(1);
    x3.BuSelected(2);
    EXPECT_EQ(x3.player2, std::vector<int>{2});
}

}  // namespace
