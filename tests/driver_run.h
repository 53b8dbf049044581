// Runs the real binary on a list of commands, in driver mode or in the window's script mode, and
// parses every answer line; each test gets its own folder for the store and the screenshots.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace driver_run {

namespace fs = std::filesystem;
using nlohmann::json;

using vx_test::TempDir;

struct Run {
    std::vector<json> answers;
    int status = -1;
};

// Runs a shell command line and parses every line it writes to standard output as one answer.
inline Run ReadAnswers(const std::string& cmd) {
    Run run;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return run;
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        run.answers.push_back(json::parse(line, nullptr, false));
        line.clear();
    }
    run.status = ::pclose(pipe);
    return run;
}

enum class Mode { Driver, WindowScript };

// `extra` is added to the command line as it stands ("--platform Linux").
inline Run Drive(const TempDir& dir, const std::vector<std::string>& commands,
                 Mode mode = Mode::Driver, const std::string& extra = "") {
    static int scripts = 0;
    const fs::path script = dir.path() / ("script" + std::to_string(++scripts) + ".txt");
    {
        std::ofstream out(script);
        for (const std::string& c : commands) out << c << "\n";
    }
    std::string cmd =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(VX_BINARY) + "'";
    if (mode == Mode::Driver)
        cmd += " --driver";
    else
        cmd += " --script '" + script.string() + "'";
    cmd += " --prefs '" + (dir.path() / "p.sqlite3").string() +
           "' --language English --seed 1 --screenshot-dir '" + dir.path().string() + "' " + extra;
    if (mode == Mode::Driver) cmd += " < '" + script.string() + "'";
    cmd += " 2>/dev/null";
    return ReadAnswers(cmd);
}

// Commands from the launch to the board, two players on the 3x3 board.
inline std::vector<std::string> ToBoard() {
    return {"wait 7",
            "press bu_new_game",
            "press bu_player_x3",
            "type player1Input Ann",
            "type player2Input Bob",
            "press bu_start"};
}

inline std::vector<std::string> With(std::vector<std::string> a,
                                     const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace driver_run
