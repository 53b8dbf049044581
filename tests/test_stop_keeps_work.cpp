// A stop signal loses nothing the player saw happen and the driver acknowledged: a command that
// can no longer run is answered "stopping" and changes nothing, an ad event the SDK raised just
// before the stop is still handled before the store closes, and in the window a video's payout
// is handled at once, with no input after it.
//
// Each game runs in a child process of its own, since a stop signal ends the process it lands in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Application.h"
#include "app/Options.h"
#include "driver_run.h"
#include "platform/driver/Driver.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/standin/ads_standin.h"
#include "platform/stop_signal.h"

#ifdef VX_HAVE_WINDOW
#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/Window.h"
#endif

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using driver_run::TempDir;

// An integer stored under `key` in the store file, read without writing to it.
std::optional<int> StoredInt(const fs::path& file, const char* key) {
    sqlite3* db = nullptr;
    std::optional<int> out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(s) == SQLITE_ROW) out = sqlite3_column_int(s, 0);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

// Starts `child` in a process of its own (its status is the process's exit status).
pid_t Start(const std::function<int()>& child) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int status = 1;
        try {
            status = child();
        } catch (...) {
            status = 99;
        }
        // Straight out: the test process's own exit steps are not the child's to run.
        ::_exit(status);
    }
    return pid;
}

int WaitFor(pid_t pid, double seconds) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

const char* const kToVideo[] = {
    "wait 7",         "press bu_settings", "press bu_themes", "press bu_theme_purple",
    "press bu_apply", "press bu_watch",    "frames 2"};

// A stop signal pending before a command that plays frames: the command is answered
// "stopping" and does nothing; the video's payout the SDK raised before the end is handled
// before the store closes.
TEST(StopPending, CommandsThatPlayFramesAreAnsweredStoppingAndARaisedPayoutIsKept) {
    TempDir dir;
    const fs::path store = dir.path() / "p.sqlite3";
    const fs::path answers = dir.path() / "answers.txt";
    const std::vector<std::string> refused = {"ad rewarded reward", "press bu_back_theme", "back",
                                              "frames 1", "wait 1"};
    const pid_t pid = Start([&] {
        vx::InstallStopSignals();
        std::ofstream out(answers);
        {
            vx::HeadlessPlatform platform;
            vx::Application app(
                platform, vx::ParseOptions({"--driver", "--prefs", store.string(), "--language",
                                            "English", "--seed", "1"}));
            vx::Driver driver(app, &platform.standIns(), vx::Driver::Config{});
            for (const char* c : kToVideo) out << driver.Execute(c) << "\n";
            out << driver.Execute("ads") << "\n";
            ::raise(SIGTERM);
            for (const std::string& c : refused) out << driver.Execute(c) << "\n";
            vx::StandInAdsSdk* sdk = platform.standIns().ads();
            out << json{{"waiting", sdk->EventsWaiting()}}.dump() << "\n";
            out << driver.Execute("prefs") << "\n";
            out << driver.Execute("visible") << "\n";
            // The SDK pays out now, after the last frame the game will run.
            vx::AdEvent reward;
            reward.type = vx::AdEventType::UserEarnedReward;
            reward.rewardType = "Reward";
            reward.rewardAmount = 1;
            sdk->Raise(vx::AdKind::Rewarded, reward);
        }
        out.flush();
        return 0;
    });
    const int status = WaitFor(pid, 60);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    std::ifstream in(answers);
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    const std::size_t lead = std::size(kToVideo);
    ASSERT_EQ(lines.size(), lead + 1 + refused.size() + 3);
    for (std::size_t i = 0; i < lead; ++i)
        ASSERT_EQ(lines[i]["ok"], true) << kToVideo[i] << ": " << lines[i].dump();
    ASSERT_TRUE(lines[lead]["rewarded"]["shown"].get<bool>());
    for (std::size_t i = 0; i < refused.size(); ++i)
        EXPECT_EQ(lines[lead + 1 + i], json({{"ok", false}, {"error", "stopping"}})) << refused[i];
    const std::size_t after = lead + 1 + refused.size();
    EXPECT_EQ(lines[after]["waiting"], false) << "the refused `ad` raised its event";
    EXPECT_FALSE(lines[after + 1]["prefs"].contains("rewardedPurple"));
    const json panels = lines[after + 2]["panels"];
    EXPECT_NE(std::find(panels.begin(), panels.end(), "ThemePanel"), panels.end())
        << "the refused back left the theme screen: " << panels.dump();
    EXPECT_EQ(StoredInt(store, "rewardedPurple"), std::optional<int>(1))
        << "the payout raised before the end was lost";
}

#ifdef VX_HAVE_WINDOW
// Named for the suite's window tests (SDL's libraries leak at exit). The real window's own
// loop: the video counts down and pays out while nobody touches anything; the payout is stored
// before any input or signal comes, and a stop signal then ends the game with it kept.
TEST(WindowReward, APayoutWithNoInputAfterItIsStoredAndKeptThroughAStop) {
    TempDir dir;
    const fs::path store = dir.path() / "p.sqlite3";
    const pid_t pid = Start([&] {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        vx::InstallStopSignals();
        if (!vx::StartWithStopSignalsHandedOn(
                [] { return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0; }))
            return 3;
        int status = 0;
        {
            vx::sdl::SdlPlatform platform;
            vx::Application app(platform, vx::ParseOptions({"--prefs", store.string(), "--language",
                                                            "English", "--seed", "1"}));
            vx::sdl::WindowConfig config;
            config.hidden = true;
            config.software = true;
            config.sound = false;
            vx::sdl::GameWindow window(app, platform, config);
            vx::Driver driver(app, &platform.standIns(), vx::Driver::Config{});
            driver.frame = [&] {
                window.PollEvents();
                window.RunFrame(16667);
                window.Draw();
            };
            for (const char* c : kToVideo)
                if (json::parse(driver.Execute(c))["ok"] != true) return 4;
            const vx::StandInAdsSdk::AdState* video =
                platform.standIns().ads()->current(vx::AdKind::Rewarded);
            if (!video || !video->shown) return 5;
            status = window.RunInteractive();
        }
        TTF_Quit();
        SDL_Quit();
        return status;
    });
    // The video pays out after its seconds of countdown; then nothing happens but the wait.
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::seconds(vx::sdl::AdOverlay::kVideoSeconds + 10);
    std::optional<int> before;
    while (!before && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        int st = 0;
        if (::waitpid(pid, &st, WNOHANG) == pid) FAIL() << "the window ended early: " << st;
        before = StoredInt(store, "rewardedPurple");
    }
    EXPECT_EQ(before, std::optional<int>(1)) << "the payout waited for an input";
    ::kill(pid, SIGTERM);
    const int status = WaitFor(pid, 30);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(StoredInt(store, "rewardedPurple"), std::optional<int>(1));
}
#endif

}  // namespace
