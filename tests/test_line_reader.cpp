// The driver's line reader: lines split across reads come whole, the last may lack its newline,
// a line of 1 MiB is read, a longer one reads as one TooLong and the next line is read as it is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "driver_run.h"
#include "platform/driver/line_reader.h"

namespace {

using vx::LineReader;
using Result = LineReader::Result;

const std::size_t kMax = LineReader::kMaxLine;

// What the reader gives for `input` written into a pipe in pieces of `piece` bytes.
std::vector<std::pair<Result, std::string>> ReadAll(const std::string& input, std::size_t piece) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    std::thread writer([&] {
        for (std::size_t at = 0; at < input.size(); at += piece) {
            const std::size_t n = std::min(piece, input.size() - at);
            EXPECT_EQ(::write(fds[1], input.data() + at, n), static_cast<ssize_t>(n));
        }
        ::close(fds[1]);
    });
    std::vector<std::pair<Result, std::string>> out;
    LineReader reader(fds[0]);
    for (;;) {
        std::string line;
        const Result r = reader.Next(line);
        if (r == Result::End) break;
        out.emplace_back(r, r == Result::Line ? line : std::string());
    }
    writer.join();
    ::close(fds[0]);
    return out;
}

TEST(LineReader, GivesEachLineAndOneRefusalPerLongLine) {
    const std::string max(kMax, 'x'), over(kMax + 1, 'y'), huge(3 * kMax + 7, 'z');
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::pair<Result, std::string>> expected;
    };
    const std::vector<Case> cases = {
        {"lines", "state\nlog\n", {{Result::Line, "state"}, {Result::Line, "log"}}},
        {"last without newline", "state\nlog", {{Result::Line, "state"}, {Result::Line, "log"}}},
        {"empty lines", "\n\n", {{Result::Line, ""}, {Result::Line, ""}}},
        {"nothing", "", {}},
        {"a line of the limit", max + "\nstate\n", {{Result::Line, max}, {Result::Line, "state"}}},
        {"one byte over", over + "\nstate\n", {{Result::TooLong, ""}, {Result::Line, "state"}}},
        {"long between short ones",
         "log\n" + huge + "\nstate\n",
         {{Result::Line, "log"}, {Result::TooLong, ""}, {Result::Line, "state"}}},
        {"long at the end without newline",
         "log\n" + huge,
         {{Result::Line, "log"}, {Result::TooLong, ""}}},
        {"two long ones",
         over + "\n" + over + "\n",
         {{Result::TooLong, ""}, {Result::TooLong, ""}}},
    };
    for (const Case& c : cases) {
        for (std::size_t piece : {std::size_t{1000}, std::size_t{65536}, std::size_t{3}}) {
            if (piece == 3 && c.input.size() > 100) continue;  // byte-sized pieces: short input
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            const auto got = ReadAll(c.input, piece);
            ASSERT_EQ(got.size(), c.expected.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].first, c.expected[i].first) << "line " << i;
                EXPECT_TRUE(got[i].second == c.expected[i].second) << "line " << i;
            }
        }
    }
}

// Through the binary, on standard input and in the window's script: the long line gets one
// refusal, and the command after it runs.
void ExpectLongLineRefusedOnce(driver_run::Mode mode) {
    driver_run::TempDir dir;
    const driver_run::Run run =
        driver_run::Drive(dir, {"type player1Input " + std::string(2 * kMax, 'a'), "log"}, mode);
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.answers.size(), 2u);
    EXPECT_EQ(run.answers[0]["ok"], false);
    EXPECT_NE(run.answers[0].value("error", "").find("1 MiB"), std::string::npos)
        << run.answers[0].dump();
    EXPECT_EQ(run.answers[1]["ok"], true) << run.answers[1].dump();
}

TEST(DriverLongLine, IsRefusedOnceAndTheNextCommandRuns) {
    ExpectLongLineRefusedOnce(driver_run::Mode::Driver);
}

#ifdef VX_HAVE_WINDOW
// Named for the suite's window tests (SDL's libraries leak at exit).
TEST(WindowScriptLongLine, IsRefusedOnceAndTheNextCommandRuns) {
    ExpectLongLineRefusedOnce(driver_run::Mode::WindowScript);
}
#endif

}  // namespace
