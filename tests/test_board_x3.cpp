// The 3x3 board through the real controllers: lines, turns, the round's end, the match and its
// tallies (on both boards), and the computer's rules at each level.
#include <algorithm>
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

namespace {

// Drives the 3x3 board with presses, direct calls and arranged positions, then checks marks,
// turns, sprites, sounds and log text; the match tests repeat on both boards. Presses go through
// BuSelected, while Arrange sets up a position directly so that one rule can be tested alone.
// Reading the log with Lines also empties it, so each reading covers just what happened since the
// one before. Against the computer, a reply appears only after RunFor has moved time past its
// delay. Between rounds ResetAll keeps the score of an undecided match, and ClearAll abandons the
// match.
struct LineCase {
    std::vector<int> crosses, noughts;
    // The text CheckGrids returns: "x", "o", or "none" when neither side has a line.
    std::string expected;
};

}  // namespace

TEST_F(BoardFixture, X3LineTestFindsEveryLineCrossesFirst) {
    // The fourth case has both a cross line and a nought line, which fixes the order of the test:
    // crosses win it. The second has four crosses without a line against the noughts' diagonal 3 5
    // 7.
    std::vector<LineCase> cases = {
        {{1, 5, 9}, {}, "x"},
        {{1, 2, 4, 9}, {3, 5, 7}, "o"},
        {{1, 2, 6, 7, 9}, {3, 4, 5, 8}, "none"},
        {{1, 2, 3}, {4, 5, 6}, "x"},
        {{1, 2, 5}, {}, "none"},
    };
    // Every line of the table is tried alone for each side, so an entry that the check misses for
    // one side fails here.
    for (const auto& line : vx::LinesX3()) {
        cases.push_back({line, {}, "x"});
        cases.push_back({{}, line, "o"});
    }
    for (const auto& c : cases) {
        Arrange(x3, c.crosses, c.noughts);
        EXPECT_EQ(x3.CheckGrids(), c.expected)
            << ::testing::PrintToString(c.crosses) << " / " << ::testing::PrintToString(c.noughts);
        // The result is kept in the board as well as returned, and the two must agree.
        EXPECT_EQ(x3.winner, c.expected);
    }
}

TEST_F(BoardFixture, X3TwoPeopleTakeTurnsWithHighlightAndLocks) {
    x3.BuSelected(5);
    EXPECT_EQ(x3.cellId, 5);
    // Cells are numbered from 1 but the button list from 0, so cell 5 is buCells[4].
    EXPECT_EQ(x3.buCells[4]->sprite(), &xSprite);
    EXPECT_FALSE(x3.buCells[4]->interactable());
    EXPECT_EQ(x3.player1, std::vector<int>{5});
    EXPECT_EQ(x3.activePlayer, 2);
    // Alpha 150 dims the player who waits, and 255 marks the one to move.
    EXPECT_EQ(ui.Player1Img->color().a, 150);
    EXPECT_EQ(ui.Player2Img->color().a, 255);
    // Two people: the free cells stay usable and the free-cell list is not recomputed.
    EXPECT_TRUE(x3.emptyCells.empty());
    EXPECT_EQ(EnabledCells(x3), (std::vector<int>{1, 2, 3, 4, 6, 7, 8, 9}));
    // The winner and sum lines come twice because the round's end is tested twice after a cross.
    // After the nought below they come once.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Player 1 cell add : 5", "1 && cellidempty = -1",
                                                 "winner is : none", "sum count = 1",
                                                 "winner is : none", "sum count = 1"}));

    x3.BuSelected(1);
    EXPECT_EQ(x3.buCells[0]->sprite(), &oSprite);
    EXPECT_EQ(x3.player2, std::vector<int>{1});
    EXPECT_EQ(x3.activePlayer, 1);
    EXPECT_EQ(ui.Player1Img->color().a, 255);
    EXPECT_EQ(ui.Player2Img->color().a, 150);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Player 2 cell add : 1", "cellId is cellIdempty = -1",
                                        "winner is : none", "sum count = 2"}));
    EXPECT_EQ(audio.plays["player1Sound"], 1);
    EXPECT_EQ(audio.plays["player2Sound"], 1);
}

TEST_F(BoardFixture, X3FreeCellListAndButtonLogs) {
    Arrange(x3, {1, 5}, {9});
    x3.CheckEmptyCells();
    // The list is in ascending order, and the log follows the same walk: a header, then one line
    // for each of the nine cells, taken or free.
    EXPECT_EQ(x3.emptyCells, (std::vector<int>{2, 3, 4, 6, 7, 8}));
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"emptyCells => ", "number already token => 1", "[2]", "[3]",
                                        "[4]", "number already token => 5", "[6]", "[7]", "[8]",
                                        "number already token => 9"}));
    x3.DisableButtons();
    const auto lines = Lines();
    // Nine lines although three cells already hold marks: DisableButtons goes through all the
    // cells, not just the free ones.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines.front(), "Button cellX3_1 is disabled");
    EXPECT_EQ(lines.back(), "Button cellX3_9 is disabled");
    EXPECT_TRUE(EnabledCells(x3).empty());
}

TEST_F(BoardFixture, X3AgainstTheComputerFreeCellsLockUntilTheNought) {
    Setup(true, true, "hard");
    x3.BuSelected(1);
    EXPECT_TRUE(EnabledCells(x3).empty());
    // Longer than the 0.6 s the computer waits before its reply on this board. With one cross
    // there is nothing to block, so the hard level takes the centre, cell 5.
    RunFor(0.7);
    ASSERT_EQ(x3.player2, std::vector<int>{5});
    EXPECT_EQ(EnabledCells(x3), (std::vector<int>{2, 3, 4, 6, 7, 8, 9}));
}

TEST_F(BoardFixture, X3DrawAndNinthMarkWin) {
    // Crosses 1 2 6 7 9, noughts 3 4 5 8: a full board without a line, last mark a cross.
    for (int c : {1, 3, 2, 4, 6, 5, 7, 8, 9}) x3.BuSelected(c);
    EXPECT_EQ(x3.winner, "none");
    EXPECT_TRUE(x3.finishGame);
    EXPECT_EQ(ui.equalTxt->text(), "You are equal");
    EXPECT_TRUE(ui.equalPopup->shown());
    // The cross's second round-end test repeats the draw.
    EXPECT_EQ(audio.plays["equalSound"], 2);
    EXPECT_EQ(rt.log.lines().back(), "sum count = 9");
    EXPECT_EQ(x3.score1 + x3.score2, 0);

    x3.ResetAll();
    // The press list below counts on cell 1 being a cross, so the first turn is set here and not
    // left to the reset.
    x3.activePlayer = 1;
    // Crosses 1 2 6 7 and then 3 as the ninth mark: a win, not a draw.
    for (int c : {1, 4, 2, 5, 6, 8, 7, 9, 3}) x3.BuSelected(c);
    EXPECT_EQ(x3.winner, "x");
    EXPECT_EQ(x3.score1, 1);
    // Still the two plays from the draw above: a full board with a line must be judged a win
    // before it is judged a draw.
    EXPECT_EQ(audio.plays["equalSound"], 2);
    EXPECT_EQ(audio.plays["winnerSound"], 1);
    EXPECT_TRUE(EnabledCells(x3).empty());
}

TEST_F(BoardFixture, X3NoughtAfterTheRoundEndedDoesNothing) {
    Arrange(x3, {1, 2, 3}, {});
    // The flag alone must stop PlayGame. Cell 5 is free, so the refusal cannot come from the cell
    // being taken.
    x3.finishGame = true;
    x3.PlayGame(5);
    EXPECT_TRUE(x3.player2.empty());
    EXPECT_TRUE(Lines().empty());
}

TEST_F(BoardMatch, ThreeRoundWinsMakeAMatchWithStarsTextsAndTally) {
    struct Case {
        const char* level;
        bool crossesWin;
        // Null for a level without tallies, such as Expert.
        const char* key;  // the tally raised, or none
    };
    const Case cases[] = {{"easy", true, "easy_wins"},     {"easy", false, "easy_loses"},
                          {"medium", true, "medium_wins"}, {"medium", false, "medium_loses"},
                          {"hard", true, "hard_wins"},     {"hard", false, "hard_loses"},
                          {"Expert", true, nullptr}};
    // All six are read after every round, so raising the wrong tally fails as surely as missing
    // the right one.
    const char* keys[] = {"easy_wins",    "easy_loses", "medium_wins",
                          "medium_loses", "hard_wins",  "hard_loses"};
    for (const BoardCase& board : kBoards) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(board.name) + " " + c.level + (c.crossesWin ? " x" : " o"));
            // Tallies outlive a match. Without this, easy_wins would still read 1 during the easy
            // loss that follows, and the second board would raise it to 2.
            store.DeleteAll();
            // A match between two people counts under the level chosen.
            Setup(board.width == 3, false, c.level);
            vx::Board& b = BoardOf(board);
            const std::string name = c.crossesWin ? "Ann" : "Bob";
            auto& stars = c.crossesWin ? ui.StarsScore1 : ui.StarsScore2;
            const std::string expected[] = {name + " win 1 star", name + " win 2 stars",
                                            name + " win the game"};
            for (int round = 1; round <= 3; ++round) {
                WinRound(board, c.crossesWin);
                EXPECT_EQ(c.crossesWin ? b.score1 : b.score2, round);
                EXPECT_EQ(ui.winnerTxt->text(), expected[round - 1]);
                EXPECT_EQ(stars[round - 1]->sprite(), &winStar);
                EXPECT_TRUE(ui.winnerPopup->shown());
                // The board case holds pointers to members of ui, so the same check reads the
                // frame of whichever board is being played.
                const vx::Sprite* frame = (ui.*board.frame)->sprite();
                EXPECT_EQ(frame, ui.*(c.crossesWin ? board.xFrame : board.oFrame));
                for (const char* key : keys) {
                    // Only the third win raises a tally. The null test has to come before the
                    // comparison, since a std::string cannot be compared with a null pointer, and
                    // wrapping key compares the text and not the addresses.
                    const bool raised = round == 3 && c.key && std::string(key) == c.key;
                    EXPECT_EQ(Tally(key), raised ? 1 : 0) << key << " round " << round;
                }
                b.ResetAll();
                EXPECT_FALSE(ui.WinnerPanel->shown());
                EXPECT_EQ(b.buCells[0]->sprite(), &themeSprites[4]);
                // After rounds 1 and 2 the star outlasts the reset. The reset after round 3 ends
                // the match and takes the stars away, as checked below.
                if (round < 3) {
                    EXPECT_EQ(stars[round - 1]->sprite(), &winStar);
                }
            }
            // ClearAll has not run yet, so it is ResetAll after the third win that brings both
            // scores back to 0.
            EXPECT_EQ(b.score1, 0);
            EXPECT_EQ(b.score2, 0);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(ui.StarsScore1[i]->sprite(), &themeSprites[5]);
                EXPECT_EQ(ui.StarsScore2[i]->sprite(), &themeSprites[5]);
            }
            EXPECT_EQ((ui.*board.frame)->sprite(), &themeSprites[board.frameEntry]);
            b.ClearAll();
        }
    }
}

TEST_F(BoardMatch, WinnerSentenceInFrench) {
    UseLanguage("French");
    Setup(true, false, "hard");
    WinRound(kBoards[0], true);
    EXPECT_EQ(ui.winnerTxt->text(), "Ann a gagné 1 étoile");
    // The reset between the rounds keeps the score, so the second win reaches the plural form.
    x3.ResetAll();
    WinRound(kBoards[0], true);
    EXPECT_EQ(ui.winnerTxt->text(), "Ann a gagné 2 étoiles");
}

TEST_F(BoardMatch, TheSideThatDidNotMoveLastBeginsTheNextRound) {
    for (const BoardCase& board : kBoards) {
        SCOPED_TRACE(board.name);
        Setup(board.width == 3, false);
        vx::Board& b = BoardOf(board);
        WinRound(board, true);
        b.ResetAll();
        // The crosses made the winning move, so the noughts begin. After the noughts' win below it
        // is the other way round.
        EXPECT_EQ(b.activePlayer, 2);
        WinRound(board, false);
        b.ResetAll();
        EXPECT_EQ(b.activePlayer, 1);
        // Leaving the board abandons the match and gives the crosses the first turn, and the
        // highlight shows it even when the crosses moved last (the noughts were shown to move).
        WinRound(board, true);
        b.ResetAll();
        b.ClearAll();
        EXPECT_EQ(b.activePlayer, 1);
        EXPECT_EQ(ui.Player1Img->color().a, 255);
        EXPECT_EQ(ui.Player2Img->color().a, 150);
        // The crosses had won two rounds by now, one short of the match, so this zero comes from
        // leaving and not from a finished match.
        EXPECT_EQ(b.score1, 0);
        EXPECT_EQ(ui.StarsScore1[0]->sprite(), &themeSprites[5]);
    }
}

TEST_F(BoardFixture, X3ComputerRulesByLevel) {
    // Each case gives the level, the crosses, the noughts and the cells the computer may choose.
    // Several cells mean that the choice among them is not fixed, and an empty set means no move.
    // In the first two cases noughts on 1 2 could win at 3 while crosses on 4 5 threaten 6: hard
    // wins, medium blocks.
    const ChoiceCase cases[] = {
        {"hard", {4, 5, 9}, {1, 2}, {3}},    // own line first
        {"medium", {4, 5, 9}, {1, 2}, {6}},  // medium only blocks
        {"hard", {2, 3}, {5}, {1}},
        {"hard", {2, 3}, {}, {1}},    // the blocks of cells 1 to 5 come before the centre
        {"hard", {3, 9}, {}, {5}},    // the centre comes before the blocks of cells 6 to 9
        {"medium", {3, 9}, {}, {6}},  // medium has no centre rule
        {"hard", {1, 9}, {5}, {4, 6}},
        {"hard", {3, 7}, {5}, {2, 8}},
        {"medium", {5}, {}, {1, 3, 7, 9}},
        {"hard", {5}, {}, {1, 3, 7, 9}},
        {"hard", {1}, {}, {5}},
        {"medium", {1}, {}, Range(2, 9)},
        {"hard", {}, {}, {5}},
        {"medium", {}, {}, Range(1, 9)},
        {"easy", {}, {}, Range(1, 9)},
        {"easy", {1, 2}, {}, Range(3, 9)},  // easy never blocks
        {"Expert", {1}, {}, {}},            // no level: no move
    };
    for (const ChoiceCase& c : cases) ExpectChoices(*this, x3, c);
}

TEST_F(BoardFixture, X3ComputerLogsItsChoice) {
    Setup(true, true, "hard");
    Arrange(x3, {2, 3}, {5});
    // Drops what the setup logged, so that the indexes below count from the computer's own first
    // line.
    Lines();
    ASSERT_EQ(ComputerMoveOn(x3), 1);
    auto lines = Lines();
    // The block on cell 1 shows the pending choice, -1, before the move.
    const auto at = std::find(lines.begin(), lines.end(), "Hard or Medium");
    ASSERT_NE(at, lines.end());
    // The distance includes the found line itself, so 3 guarantees the two lines after it that are
    // read next.
    ASSERT_GE(lines.end() - at, 3);
    EXPECT_EQ(*(at + 1), "-1");
    EXPECT_EQ(*(at + 2), "Player 2 cell add : 1");
    EXPECT_EQ(lines[0], "emptyCells => ");
    // Index 10 follows the header at 0 and the nine cell lines at 1 to 9.
    EXPECT_EQ(lines[10], "Hard");

    x3.ResetAll();
    Arrange(x3, {1, 9}, {5});
    // With crosses on 1 and 9 around a nought on 5 the choice may be 4 or 6, so the log is
    // compared with the cell actually played.
    const int cell = ComputerMoveOn(x3);
    EXPECT_TRUE(Logged("Other Possibility random number = " + std::to_string(cell)));
}

TEST_F(BoardFixture, X3WinningCrossStillStartsAMoveThatPlacesNothing) {
    Setup(true, true, "hard");
    Arrange(x3, {1, 2}, {4, 5});
    x3.activePlayer = 1;
    x3.BuSelected(3);
    EXPECT_TRUE(Logged("Robot will play"));
    // Runs well past the reply delay. Cell 6 would complete 4 5 6 for the noughts, so a move
    // wrongly placed after the crosses' win would show up here.
    RunFor(1);
    EXPECT_EQ(x3.player2, (std::vector<int>{4, 5}));
    // The flag was released: the next round's opening nought comes.
    x3.ResetAll();
    // The cross moved last, so the noughts open. Their opening waits only 0.1 s, and on an empty
    // board the hard level takes cell 5.
    RunFor(0.2);
    EXPECT_EQ(x3.player2, std::vector<int>{5});
}
