// The game ended from outside: SIGTERM, SIGINT and SIGHUP end it as the exit popup does (the
// store closed cleanly, status 0), in the driver and in the window; a driver whose reader has gone
// ends quietly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "driver_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using driver_run::TempDir;

// The binary started with pipes on its standard input and output, and its errors in a file.
class Game {
  public:
    Game(const TempDir& dir, std::vector<std::string> args) : dir_(dir) {
        // A game that has ended must not take this process with it through its closed input.
        ::signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        EXPECT_EQ(::pipe(in), 0);
        EXPECT_EQ(::pipe(out), 0);
        args.insert(args.begin(), VX_BINARY);
        args.push_back("--prefs");
        args.push_back((dir.path() / "p.sqlite3").string());
        const std::string err = (dir.path() / "stderr.txt").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(e, 2);
            ::close(in[1]);
            ::close(out[0]);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            // As a shell would start it: every signal at its default action.
            ::signal(SIGPIPE, SIG_DFL);
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toGame_ = in[1];
        fromGame_ = out[0];
    }
    ~Game() {
        if (toGame_ >= 0) ::close(toGame_);
        if (fromGame_ >= 0) ::close(fromGame_);
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // False once the game has stopped reading.
    bool Send(const std::string& line) {
        const std::string text = line + "\n";
        return ::write(toGame_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // The next answer line, parsed.
    json Answer() {
        std::string line;
        char c;
        while (::read(fromGame_, &c, 1) == 1 && c != '\n') line += c;
        return json::parse(line, nullptr, false);
    }
    void CloseOutput() {
        ::close(fromGame_);
        fromGame_ = -1;
    }
    void CloseInput() {
        ::close(toGame_);
        toGame_ = -1;
    }
    void Signal(int sig) { ::kill(pid_, sig); }
    // Waits up to `seconds` for the end; the wait status, or -1 if it has not ended.
    int WaitForEnd(double seconds) {
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    std::string Errors() const {
        std::ifstream in(dir_.path() / "stderr.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    const TempDir& dir_;
    pid_t pid_ = -1;
    int toGame_ = -1, fromGame_ = -1;
    bool reaped_ = false;
};

bool EndedWithZero(int status) {
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const std::pair<int, const char*> kStopSignals[] = {
    {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

// The store is closed as on a normal end: its write-ahead log is folded back and removed, and a
// new launch reads the name typed before the signal.
void ExpectStoreClosedWithName(const TempDir& dir, const char* what) {
    EXPECT_TRUE(fs::exists(dir.path() / "p.sqlite3")) << what;
    EXPECT_FALSE(fs::exists(dir.path() / "p.sqlite3-wal")) << what;
    Game again(dir, {"--driver"});
    again.Send("prefs");
    json prefs = again.Answer();
    EXPECT_EQ(prefs["prefs"]["player1"]["value"], "Ann") << what << " " << prefs.dump();
    again.CloseInput();
    EXPECT_TRUE(EndedWithZero(again.WaitForEnd(20))) << what;
}

TEST(StopSignals, EndTheDriverAsTheExitPopupDoes) {
    for (const auto& [sig, name] : kStopSignals) {
        TempDir dir;
        Game game(dir, {"--driver", "--language", "English", "--seed", "1"});
        for (const char* c : {"wait 7", "press bu_new_game", "press bu_player_x3",
                              "type player1Input Ann", "type player2Input Bob", "press bu_start"}) {
            game.Send(c);
            ASSERT_EQ(game.Answer()["ok"], true) << name << " " << c;
        }
        // In the middle of a day-long wait: the signal cuts it short.
        for (int i = 0; i < 3; ++i) game.Send("wait 86400");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        game.Signal(sig);
        // The wait did not run its day: its answer says so instead of giving a time.
        EXPECT_EQ(game.Answer(), json({{"ok", false}, {"error", "stopping"}})) << name;
        const int status = game.WaitForEnd(20);
        EXPECT_TRUE(EndedWithZero(status)) << name << " status " << status;
        EXPECT_EQ(game.Errors(), "") << name;
        ExpectStoreClosedWithName(dir, name);
    }
}

#ifdef VX_HAVE_WINDOW
// Named for the suite's window tests, which run without leak checks (SDL's libraries).
TEST(WindowStopSignals, EndTheWindowAsTheExitPopupDoes) {
    for (const auto& [sig, name] : kStopSignals) {
        TempDir dir;
        // The name is stored through the driver first; the window then only has to keep it.
        {
            Game setup(dir, {"--driver"});
            for (const char* c :
                 {"wait 7", "press bu_new_game", "press bu_player_x3", "type player1Input Ann",
                  "type player2Input Bob", "press bu_start", "quit"})
                setup.Send(c);
            setup.CloseInput();
            ASSERT_TRUE(EndedWithZero(setup.WaitForEnd(20)));
        }
        Game window(dir, {"--language", "English"});
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        window.Signal(sig);
        const int status = window.WaitForEnd(20);
        EXPECT_TRUE(EndedWithZero(status)) << name << " status " << status;
        ExpectStoreClosedWithName(dir, name);
    }
}
#endif

// The reader of the answers has gone: the driver ends at the next answer, quietly.
TEST(StopSignals, AClosedOutputEndsTheDriverQuietly) {
    TempDir dir;
    Game game(dir, {"--driver"});
    game.Send("state");
    ASSERT_EQ(game.Answer()["ok"], true);
    game.CloseOutput();
    for (int i = 0; i < 200; ++i) game.Send("state");
    const int status = game.WaitForEnd(20);
    EXPECT_TRUE(EndedWithZero(status)) << "status " << status;
    EXPECT_EQ(game.Errors(), "");
}

}  // namespace
