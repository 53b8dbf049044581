// Parsing the command line.
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iterator>

#include "art/SpriteArt.h"
#include "platform/number_text.h"

namespace vx {

namespace {

// Year, month and a day of at least 1 are checked first, which keeps the later index m - 1 within
// the table's twelve entries.
bool ValidDate(int y, int m, int d) {
    if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap only when 400 divides them: 2000 has a 29 February, 2100 does not.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

}  // namespace

// Ranges and defaults are typed out in this text, so a change to kMinFrameTime, kMaxFrameTime or a
// default in Options has to be repeated here by hand.
std::string UsageText() {
    return "usage: vornel-xo [--driver] [--prefs PATH] [--language NAME] [--platform NAME]\n"
           "                 [--today YYYY-MM-DD] [--network none|carrier|lan] [--seed N]\n"
           "                 [--frame-time S] [--ads auto|manual] [--screenshot-dir DIR]\n"
           "                 [--script FILE] [--log FILE] [--assets DIR]\n"
           "  --frame-time S   game seconds per frame in driver mode, from 0.000001 (one\n"
           "                   microsecond, the clock's unit) to 10; default 0.0166667\n"
           "  --describe       prints the controllers' fields and operations and the sprite\n"
           "                   and clip names as JSON, and ends\n"
           "  --icon SIZE PATH writes the game's icon, SIZE pixels square (1 to 4096), as a PNG\n"
           "                   to PATH, and ends\n"
           "\n"
           "The window draws with SDL's software renderer unless a graphics card is found (a\n"
           "DRM render node): OpenGL without one is a software rasteriser, slower and far\n"
           "heavier than SDL's own. VX_RENDERER=software or VX_RENDERER=accelerated forces one.\n"
           "The window opens at 540x960 and may be resized down to 360x640;\n"
           "VX_WINDOW_SIZE=WIDTHxHEIGHT (say 1280x720) opens it at another size.\n"
           "--log FILE is written at the end of each frame and rotated to FILE.1 at 4 MiB; it\n"
           "must be a new file or a log the game wrote (never the store, never a link).\n";
}

// Reads the arguments from left to right into a default-filled Options and throws OptionError at
// the first one it refuses. A repeated option overwrites its earlier value, and an empty list
// returns the defaults.
Options ParseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves the loop's own index on, so the loop does not read the value again as an option.
        // The next argument is taken whatever it looks like: `--log --driver` names a log file
        // "--driver" and leaves driver mode off.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw OptionError("option " + a + " needs a value");
            return args[++i];
        };
        if (a == "--driver") {
            o.driver = true;
        } else if (a == "--describe") {
            o.describe = true;
        } else if (a == "--icon") {
            std::string v = value();
            int size = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), size);
            // from_chars stops at the first character that is no digit, so "64px" parses as 64 and
            // only the end pointer shows the leftover. The minimum of 1 keeps 0 free to mean that
            // no icon was asked for.
            if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size() || size < 1 ||
                size > art::kMaxIconSize)
                throw OptionError("--icon needs a size in pixels from 1 to " +
                                  std::to_string(art::kMaxIconSize) + ", not '" + v + "'");
            o.iconSize = size;
            // A second call takes the argument after the size, so the order SIZE, PATH is fixed.
            o.iconPath = value();
            if (o.iconPath.empty()) throw OptionError("--icon needs a file path after its size");
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so `--help` followed by an unknown option still throws.
            o.help = true;
        } else if (a == "--prefs") {
            o.prefsPath = value();
            // An empty prefsPath means the default store location to Application, so an empty
            // value is refused here.
            if (o.prefsPath.empty()) throw OptionError("--prefs needs a file path");
        } else if (a == "--language") {
            o.language = value();
        } else if (a == "--platform") {
            o.platform = value();
            // Tells an explicit `--platform Android` apart from the same default.
            o.platformGiven = true;
        } else if (a == "--today") {
            std::string v = value();
            int y = 0, m = 0, d = 0;
            char dash1 = 0, dash2 = 0;
            // A date can have the right shape and still fail: 2023-02-29 yields all five items,
            // then ValidDate refuses it because that February has 28 days.
            if (v.size() != 10 ||
                std::sscanf(v.c_str(), "%4d%c%2d%c%2d", &y, &dash1, &m, &dash2, &d) != 5 ||
                dash1 != '-' || dash2 != '-' || !ValidDate(y, m, d))
                throw OptionError("--today needs a date as YYYY-MM-DD, not '" + v + "'");
            // Application tests this optional but builds the date from the three numbers, so all
            // four must be set together.
            o.today = v;
            o.todayYear = y;
            o.todayMonth = m;
            o.todayDay = d;
        } else if (a == "--network") {
            std::string v = value();
            if (v == "none")
                o.network = NetworkReachability::NotReachable;
            else if (v == "carrier")
                o.network = NetworkReachability::ReachableViaCarrierDataNetwork;
            else if (v == "lan")
                o.network = NetworkReachability::ReachableViaLocalAreaNetwork;
            else
                throw OptionError("--network must be none, carrier or lan, not '" + v + "'");
        } else if (a == "--seed") {
            std::string v = value();
            std::uint64_t s = 0;
            // The unsigned target makes "-1" an error instead of a huge seed, and a number beyond
            // 64 bits is reported through r.ec.
            auto r = std::from_chars(v.data(), v.data() + v.size(), s);
            if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size())
                throw OptionError("--seed needs a whole number, not '" + v + "'");
            o.seed = s;
        } else if (a == "--frame-time") {
            std::string v = value();
            double s = 0;
            // The clock counts whole microseconds: a shorter frame would last no time at all.
            if (!ParseDecimal(v, s) || s < kMinFrameTime || s > kMaxFrameTime)
                throw OptionError(
                    "--frame-time needs a number of seconds from 0.000001 to 10, not '" + v + "'");
            o.frameTime = s;
        } else if (a == "--ads") {
            std::string v = value();
            if (v == "auto")
                o.adsManual = false;
            else if (v == "manual")
                o.adsManual = true;
            else
                throw OptionError("--ads must be auto or manual, not '" + v + "'");
        } else if (a == "--screenshot-dir") {
            o.screenshotDir = value();
        } else if (a == "--script") {
            o.script = value();
        } else if (a == "--log") {
            o.logFile = value();
        } else if (a == "--assets") {
            o.assetsDir = value();
        } else {
            throw OptionError("unknown option '" + a + "' (try --help)");
        }
    }
    return o;
}

// Each allowed pair is tried alone first, so one bad value costs only itself. With seed=5 followed
// by seed=x, the second is dropped and 5 stays.
Options ParsePageQuery(const std::vector<std::string>& keyValues) {
    static const char* const kTaken[] = {"language", "seed", "today", "ads"};
    std::vector<std::string> args;
    // Steps by pairs; a last key without a value is left out.
    for (std::size_t i = 0; i + 1 < keyValues.size(); i += 2) {
        const std::string& key = keyValues[i];
        if (std::find(std::begin(kTaken), std::end(kTaken), key) == std::end(kTaken)) continue;
        std::vector<std::string> one = {"--" + key, keyValues[i + 1]};
        try {
            // Called only to see whether it throws; the result is dropped.
            ParseOptions(one);
        } catch (const OptionError&) {
            continue;
        }
        // Key and value go in together, so a value such as "--driver" is consumed as its key's
        // value and cannot switch on an option.
        args.insert(args.end(), one.begin(), one.end());
    }
    return ParseOptions(args);
}

}  // namespace vx
