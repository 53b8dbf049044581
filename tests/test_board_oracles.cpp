// The boards' line tables and the computer's rules held against oracles of their own: every
// k-in-a-row of an n x n board built from its geometry, and the computer's rule lists written out
// row by row with the choice each row makes.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "board_fixture.h"

using board_test::BoardFixture;
using board_test::ChoiceCase;
using board_test::ExpectChoices;
using board_test::Range;

namespace {

using Cells = std::vector<int>;

// Every run of k cells in a straight line (rows, columns, both diagonals) on an n x n board
// numbered 1 to n*n row by row from the top left.
std::set<Cells> RunsOnBoard(int n, int k) {
    std::set<Cells> runs;
    const int directions[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            for (const auto& d : directions) {
                const int lastRow = row + d[0] * (k - 1), lastCol = col + d[1] * (k - 1);
                if (lastRow < 0 || lastRow >= n || lastCol < 0 || lastCol >= n) continue;
                Cells run;
                for (int i = 0; i < k; ++i)
                    run.push_back((row + d[0] * i) * n + col + d[1] * i + 1);
                std::sort(run.begin(), run.end());
                runs.insert(run);
            }
        }
    }
    return runs;
}

std::set<Cells> AsSet(const std::vector<vx::Line>& lines) {
    std::set<Cells> out;
    for (Cells line : lines) {
        std::sort(line.begin(), line.end());
        out.insert(line);
    }
    return out;
}

// Calls `visit` with every set of k cells out of 1..cells, in ascending order.
template <class F>
void EachSubset(int cells, int k, F visit) {
    Cells pick;
    auto walk = [&](auto&& self, int from) -> void {
        if (static_cast<int>(pick.size()) == k) return visit(pick);
        for (int c = from; c <= cells; ++c) {
            pick.push_back(c);
            self(self, c + 1);
            pick.pop_back();
        }
    };
    walk(walk, 1);
}

struct BoardShape {
    const char* name;
    int n, k;
    std::size_t lines;
};
const BoardShape kShapes[] = {{"3x3", 3, 3, 8}, {"5x5", 5, 4, 28}};

}  // namespace

TEST(BoardGeometry, TheTablesHoldExactlyTheRunsOfTheBoard) {
    EXPECT_EQ(RunsOnBoard(3, 3).size(), 8u);
    EXPECT_EQ(RunsOnBoard(5, 4).size(), 28u);
    for (const BoardShape& s : kShapes) {
        SCOPED_TRACE(s.name);
        const std::vector<vx::Line>& table = s.n == 3 ? vx::LinesX3() : vx::WindowsX4();
        EXPECT_EQ(table.size(), s.lines);
        EXPECT_EQ(AsSet(table), RunsOnBoard(s.n, s.k));
    }
}

// Every set of k marks of one side is a win exactly when it is a run of the board, for either
// side, and the other side's marks never make it one.
TEST_F(BoardFixture, EveryKMarksWinExactlyWhenTheyAreARun) {
    for (const BoardShape& s : kShapes) {
        SCOPED_TRACE(s.name);
        vx::Board& b = s.n == 3 ? static_cast<vx::Board&>(x3) : static_cast<vx::Board&>(x4);
        const std::set<Cells> runs = RunsOnBoard(s.n, s.k);
        int wins = 0;
        EachSubset(s.n * s.n, s.k, [&](const Cells& marks) {
            const bool run = runs.count(marks) != 0;
            Arrange(b, marks, {});
            EXPECT_EQ(b.CheckGrids(), run ? "x" : "none") << ::testing::PrintToString(marks);
            Arrange(b, {}, marks);
            EXPECT_EQ(b.CheckGrids(), run ? "o" : "none") << ::testing::PrintToString(marks);
            wins += run;
        });
        EXPECT_EQ(wins, static_cast<int>(s.lines));
    }
}

// For each run and each cell of it, the other k-1 cells held by one side: the cell completes a
// line of that side, and no cell outside every such run does.
TEST_F(BoardFixture, CompletingCellsAreTheMissingCellsOfRuns) {
    for (const BoardShape& s : kShapes) {
        SCOPED_TRACE(s.name);
        const std::vector<vx::Line>& table = s.n == 3 ? vx::LinesX3() : vx::WindowsX4();
        const std::set<Cells> runs = RunsOnBoard(s.n, s.k);
        for (const Cells& run : runs) {
            for (int missing : run) {
                Cells side;
                for (int c : run)
                    if (c != missing) side.push_back(c);
                for (int c = 1; c <= s.n * s.n; ++c) {
                    // The oracle: some run holds c and has every other cell in `side`.
                    bool completes = false;
                    for (const Cells& r : runs) {
                        if (std::find(r.begin(), r.end(), c) == r.end()) continue;
                        completes = completes || std::all_of(r.begin(), r.end(), [&](int x) {
                                        return x == c || vx::Holds(side, x);
                                    });
                    }
                    EXPECT_EQ(vx::CompletesLine(table, c, side, {}), completes)
                        << "cell " << c << " with " << ::testing::PrintToString(side);
                }
                // A cell the opponent holds is never one.
                EXPECT_FALSE(vx::CompletesLine(table, missing, side, {missing}));
            }
        }
    }
}

// The 3x3 computer: every pair of the own-line table at the hard level and of the block table
// at the medium level, one row each, with the cell the rule names.
TEST_F(BoardFixture, X3ComputerTakesEachOwnLineAndBlocksEachPair) {
    struct PairRow {
        int cell;
        int a, b;
    };
    const PairRow pairs[] = {
        {1, 2, 3}, {1, 4, 7}, {1, 5, 9}, {2, 1, 3}, {2, 5, 8}, {3, 1, 2}, {3, 5, 7}, {3, 6, 9},
        {4, 1, 7}, {4, 5, 6}, {5, 1, 9}, {5, 2, 8}, {5, 3, 7}, {5, 4, 6}, {6, 4, 5}, {6, 3, 9},
        {7, 1, 4}, {7, 3, 5}, {7, 8, 9}, {8, 2, 5}, {8, 7, 9}, {9, 1, 5}, {9, 3, 6}, {9, 7, 8},
    };
    for (const PairRow& p : pairs) {
        ExpectChoices(*this, x3, {"hard", {}, {p.a, p.b}, {p.cell}});
        ExpectChoices(*this, x3, {"medium", {p.a, p.b}, {}, {p.cell}});
    }
    // The hard level tries the blocks of cells 6 to 9 only once the centre is taken.
    const ChoiceCase afterCentre[] = {
        {"hard", {3, 9}, {5}, {6}}, {"hard", {1, 4}, {5}, {7}},
        {"hard", {7, 9}, {5}, {8}}, {"hard", {3, 6}, {5}, {9}},
        {"hard", {3, 6}, {}, {5}},  {"hard", {1, 5}, {}, {9}},  // the centre is the person's: block
    };
    for (const ChoiceCase& c : afterCentre) ExpectChoices(*this, x3, c);
}

// The 5x5 computer, hard level: each pair of the pair table on its own (the centre taken, so no
// earlier rule applies), and each pair of the corner rules.
TEST_F(BoardFixture, X4ComputerFollowsEachPairAndCornerRule) {
    struct PairRow {
        int target;
        int a, b;
    };
    const PairRow pairs[] = {
        {1, 2, 3},    {1, 6, 11},   {2, 7, 12},   {3, 2, 4},    {3, 8, 13},   {4, 9, 14},
        {6, 7, 8},    {8, 7, 9},    {11, 12, 13}, {16, 17, 18}, {18, 17, 19}, {21, 22, 23},
        {21, 11, 16}, {22, 12, 17}, {23, 22, 24}, {23, 13, 18}, {24, 14, 19}, {5, 3, 4},
        {5, 10, 15},  {10, 8, 9},   {15, 13, 14}, {20, 18, 19}, {25, 15, 20}, {25, 23, 24},
        {12, 7, 17},  {14, 9, 19},
    };
    for (const PairRow& p : pairs) {
        const bool centreIsAPairs = p.a == 13 || p.b == 13;
        // A nought on the centre, so the centre rule passes; when the pair holds the centre, a
        // nought in the far corner, which no pair's target is.
        const Cells noughts = centreIsAPairs ? Cells{25} : Cells{13};
        ExpectChoices(*this, x4, {"hard", {p.a, p.b}, noughts, {p.target}}, 4);
    }
    const ChoiceCase rows[] = {
        // Two pairs of the table at once: the row tried first wins.
        {"hard", {2, 3, 9, 14}, {13}, {1}},
        {"hard", {9, 14, 7, 17}, {13}, {4}},
        // A target either side holds is passed over.
        {"hard", {2, 3}, {13, 1}, Range(4, 25, {13})},
        // The corner rules: each pair, both ends free, 0 gives the first end and 1 the second.
        {"hard", {7, 13}, {2}, {1, 25}},
        {"hard", {13, 19}, {2}, {1, 25}},
        {"hard", {9, 13}, {2}, {5, 21}},
        {"hard", {13, 17}, {2}, {5, 21}},
        // An end that is taken: no corner move, a random free cell.
        {"hard", {7, 13}, {25}, Range(1, 24, {7, 13})},
        {"hard", {13, 17}, {5}, Range(1, 25, {5, 13, 17})},
    };
    for (const ChoiceCase& c : rows) ExpectChoices(*this, x4, c, 400);
}

// The corner move's random draw: 0 gives the first end of the diagonal, 1 the second.
TEST_F(BoardFixture, X4CornerDrawMapsZeroToTheFirstEnd) {
    struct Row {
        int a, b;
        int first, second;
    };
    Setup(false, true, "hard");
    for (const Row& r : {Row{7, 13, 1, 25}, Row{9, 13, 5, 21}}) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            // The same seed gives the same draw; read it off a copy of the random source.
            rt.random.Seed(seed);
            vx::RandomSource copy = rt.random;
            const int draw = copy.Range(0, 2);
            x4.finishGame = false;
            x4.ResetAll();
            Arrange(x4, {r.a, r.b}, {2});
            EXPECT_EQ(ComputerMoveOn(x4), draw == 0 ? r.first : r.second) << "seed " << seed;
        }
    }
}

// Completing and blocking on the 5x5 board, for every window and every cell of it: the lowest
// cell that completes a window of the side, found from the board's geometry.
TEST_F(BoardFixture, X4ComputerCompletesAndBlocksEveryWindow) {
    const std::set<Cells> runs = RunsOnBoard(5, 4);
    auto lowestCompleting = [&](const Cells& side) {
        for (int c = 1; c <= 25; ++c) {
            if (vx::Holds(side, c)) continue;
            for (const Cells& r : runs) {
                if (std::find(r.begin(), r.end(), c) == r.end()) continue;
                if (std::all_of(r.begin(), r.end(),
                                [&](int x) { return x == c || vx::Holds(side, x); }))
                    return c;
            }
        }
        return 0;
    };
    for (const Cells& run : runs) {
        for (int missing : run) {
            Cells three;
            for (int c : run)
                if (c != missing) three.push_back(c);
            const int expected = lowestCompleting(three);
            ASSERT_NE(expected, 0);
            ExpectChoices(*this, x4, {"hard", {}, three, {expected}}, 4);
            ExpectChoices(*this, x4, {"medium", three, {}, {expected}}, 4);
        }
    }
}
