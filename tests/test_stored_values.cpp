// What the game makes of stored values at the edges: tallies at the largest integer the store
// holds, and stored names that the name field could never have produced (too long, broken
// UTF-8).
#include <cstdint>
#include <limits>
#include <string>

#include "board_fixture.h"
#include "screens_fixture.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

using board_test::BoardMatch;

TEST_F(BoardMatch, TallyStopsAtTheLargestStoredIntegerInsteadOfWrapping) {
    struct Case {
        std::int32_t stored, after;
    };
    // Nothing else about a stored tally is checked: a negative one still counts up.
    const Case cases[] = {{0, 1}, {kMax - 1, kMax}, {kMax, kMax}, {-1, 0}, {kMin, kMin + 1}};
    for (const board_test::BoardCase& board : board_test::kBoards) {
        for (const bool crossesWin : {true, false}) {
            for (const Case& c : cases) {
                const std::string key = crossesWin ? "medium_wins" : "medium_loses";
                SCOPED_TRACE(std::string(board.name) + " " + key + " stored " +
                             std::to_string(c.stored));
                store.DeleteAll();
                store.SetInt(key, c.stored);
                Setup(board.width == 3, false, "medium");
                vx::Board& b = BoardOf(board);
                for (int round = 1; round <= 3; ++round) {
                    WinRound(board, crossesWin);
                    b.ResetAll();
                }
                EXPECT_EQ(Tally(key), c.after);
                b.ClearAll();
            }
        }
    }
}

class StoredName : public screens_test::ScreensFixture {};

TEST_F(StoredName, IsOfferedCutToTheFieldsLengthBetweenCharacters) {
    const std::string e = "\xc3\xa9";              // é, two bytes
    const std::string smile = "\xf0\x9f\x98\x80";  // four bytes
    const std::string replacement = "\xef\xbf\xbd";
    auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    struct Case {
        const char* name;
        std::string stored;
        std::size_t maxLength;
        std::string offered;
    };
    const Case cases[] = {
        {"Short", "Ann", 16, "Ann"},
        {"Empty", "", 16, ""},
        {"Exactly16", times("a", 16), 16, times("a", 16)},
        {"Ascii17", times("a", 17), 16, times("a", 16)},
        {"Ascii50000", times("b", 50000), 16, times("b", 16)},
        // Characters are counted, not bytes: sixteen two-byte letters take 32 bytes.
        {"TwoByteLetters", times(e, 40), 16, times(e, 16)},
        {"FourByteLast", times("a", 15) + smile + "zz", 16, times("a", 15) + smile},
        {"FourByteOverTheLimit", times("a", 16) + smile, 16, times("a", 16)},
        {"FieldOfFive", "Annabelle", 5, "Annab"},
        // Bytes that are no UTF-8 are shown as U+FFFD, one each, and count as characters.
        {"StrayBytes",
         "Ann\xff\xfe"
         "Bob",
         16, "Ann" + replacement + replacement + "Bob"},
        {"StrayBytesAtTheLimit", times("a", 15) + "\xff\xff", 16, times("a", 15) + replacement},
        // A name cut in the middle of a character by some other writer.
        {"CutCharacter", "Ann" + smile.substr(0, 3), 16, "Ann" + replacement},
    };
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.SetString("player1", c.stored);
        ui.player1Input->maxLength = c.maxLength;
        ui.ShowTypePlayerPanel();
        ui.SwitchComputer(false);
        ui.SwitchX3GridMode(true);
        ui.ShowPlayerInputFields();
        EXPECT_EQ(ui.player1Input->text(), c.offered);
        // A start keeps the name as offered.
        if (c.offered.empty()) continue;
        ui.player2Input->SetText("Bob");
        ui.CheckPlayerInputField();
        EXPECT_EQ(store.GetString("player1"), c.offered);
    }
}

}  // namespace
