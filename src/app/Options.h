// The command line: the driver protocol's options, checked strictly so that a typo gets a clear
// one-line error instead of a game started on a guess.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/device.h"

namespace vx {

class OptionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The frame time's range in seconds: the clock counts whole microseconds.
constexpr double kMinFrameTime = 0.000001;
constexpr double kMaxFrameTime = 10;

struct Options {
    bool driver = false;
    std::string prefsPath;  // empty: the per-user data folder
    std::optional<std::string> language;
    std::string platform = "Android";
    bool platformGiven = false;
    std::optional<std::string> today;  // YYYY-MM-DD
    int todayYear = 0, todayMonth = 0, todayDay = 0;
    NetworkReachability network = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::optional<std::uint64_t> seed;
    double frameTime = 0.0166667;
    bool adsManual = false;
    std::string screenshotDir = ".";
    std::string script;
    std::string logFile;
    std::string assetsDir;  // empty: found beside the binary or in the source tree
    bool help = false;
    bool describe = false;  // print what scene descriptions may name, and end
    int iconSize = 0;       // --icon SIZE PATH: write the game's icon as a PNG, and end
    std::string iconPath;
};

Options ParseOptions(const std::vector<std::string>& args);
// The options a page takes from its address: `keyValues` holds the query's keys and values in
// turn. Only language, seed, today and ads count, none of which can move the store or the
// assets; any other key, and a value its option refuses, is passed over without a word.
Options ParsePageQuery(const std::vector<std::string>& keyValues);
std::string UsageText();

}  // namespace vx
