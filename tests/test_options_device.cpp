// Command-line options and device services: strict option parsing, language names from locales
// and the today text.
#include <gtest/gtest.h>

#include "app/Options.h"
#include "platform/device.h"

namespace vx {
namespace {

TEST(Options, DefaultsFollowTheDriverProtocol) {
    // An empty list stands for a launch with no options. The seed stays an unset optional rather
    // than zero, so code can tell "no seed given" from a seed of 0.
    Options o = ParseOptions({});
    EXPECT_FALSE(o.driver);
    EXPECT_EQ(o.platform, "Android");
    EXPECT_EQ(o.network, NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_DOUBLE_EQ(o.frameTime, 0.0166667);
    EXPECT_FALSE(o.adsManual);
    EXPECT_EQ(o.screenshotDir, ".");
    EXPECT_FALSE(o.seed.has_value());
}

TEST(Options, EveryOptionIsRead) {
    // Arguments form one flat list: --driver stands alone, while each other option here takes the
    // item after it as its value.
    Options o = ParseOptions(
        {"--driver", "--prefs",      "/tmp/p.sqlite3", "--language", "French",  "--platform",
         "Linux",    "--today",      "2024-02-29",     "--network",  "carrier", "--seed",
         "42",       "--frame-time", "0.02",           "--ads",      "manual",  "--screenshot-dir",
         "shots",    "--log",        "game.log"});
    EXPECT_TRUE(o.driver);
    EXPECT_EQ(o.prefsPath, "/tmp/p.sqlite3");
    // value() throws when the option was not read, which the test framework reports as a failure
    // of this test.
    EXPECT_EQ(o.language.value(), "French");
    EXPECT_EQ(o.platform, "Linux");
    // The three date fields are packed into one number so that one comparison covers them: 2024 *
    // 10000 + 2 * 100 + 29 = 20240229. The date is a leap day; the same day of 2023 is refused in
    // the next test.
    EXPECT_EQ(o.todayYear * 10000 + o.todayMonth * 100 + o.todayDay, 20240229);
    EXPECT_EQ(o.network, NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(o.seed.value(), 42u);
    EXPECT_DOUBLE_EQ(o.frameTime, 0.02);
    EXPECT_TRUE(o.adsManual);
    EXPECT_EQ(o.screenshotDir, "shots");
    EXPECT_EQ(o.logFile, "game.log");
}

TEST(Options, BadOptionsAreRefusedWithOneLine) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--prefs"},
        {"--today", "2023-02-29"},
        {"--today", "22-12-2026"},
        {"--today", "2026-13-01"},
        {"--network", "wifi"},
        {"--seed", "-1"},
        {"--seed", "12x"},
        {"--frame-time", "0"},
        {"--frame-time", "nan"},
        // Below the clock's microsecond a frame would last no time and the game would stand still.
        {"--frame-time", "1e-7"},
        {"--frame-time", "0.0000009"},
        {"--frame-time", "10.5"},
        {"--frame-time", "inf"},
        {"--frame-time", "0x1p-6"},
        {"--frame-time", " 0.02"},
        {"--frame-time", "0.02s"},
        {"--ads", "sometimes"},
        {"driver"},
        {"--icon"},
        {"--icon", "192"},
        {"--icon", "192", ""},
        {"--icon", "0", "icon.png"},
        {"--icon", "4097", "icon.png"},
        {"--icon", "192px", "icon.png"},
        {"--icon", "-192", "icon.png"},
    };
    // Every case must end in an OptionError. A call that returns is recorded by ADD_FAILURE, which
    // does not stop the loop, so one run shows all the accepted cases.
    for (const auto& args : bad) {
        try {
            ParseOptions(args);
            ADD_FAILURE() << "accepted " << args[0];
        } catch (const OptionError& e) {
            std::string msg = e.what();
            EXPECT_FALSE(msg.empty());
            EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
        }
    }
}

// The size range is closed at 4096: that value is taken here, while 4097 is refused above. Since
// "--icon 0" is refused too, an iconSize of 0 can only mean that no icon was asked for.
TEST(Options, IconTakesASizeAndAPath) {
    const Options o = ParseOptions({"--icon", "512", "icons/icon-512.png"});
    EXPECT_EQ(o.iconSize, 512);
    EXPECT_EQ(o.iconPath, "icons/icon-512.png");
    EXPECT_EQ(ParseOptions({"--icon", "4096", "i.png"}).iconSize, 4096);
    EXPECT_EQ(ParseOptions({}).iconSize, 0);
}

// Both ends of the range are allowed: 0.000001 and 10 pass, while 0.0000009 and 10.5 are refused
// above. The help must contain the floor as this exact text, so a change of the limit has to
// change UsageText as well.
TEST(Options, FrameTimeFloorIsOneMicrosecondAndHelpSaysSo) {
    EXPECT_DOUBLE_EQ(ParseOptions({"--frame-time", "0.000001"}).frameTime, 0.000001);
    EXPECT_DOUBLE_EQ(ParseOptions({"--frame-time", "10"}).frameTime, 10);
    EXPECT_NE(UsageText().find("0.000001"), std::string::npos) << UsageText();
}

TEST(Device, LanguageNamesFromLocales) {
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "English"},
        {"fr_FR.UTF-8", "French"},
        {"fr", "French"},
        {"de_DE", "German"},
        {"C", "English"},
        {"POSIX", "English"},
        {"pt_BR.utf8", "Portuguese"},
        {"xx_YY", ""},
        {"", ""},
    };
    // The territory and encoding do not matter ("fr" and "fr_FR.UTF-8" give the same name), and a
    // locale that is unknown or empty gives an empty name instead of a guess.
    for (const auto& [locale, name] : cases)
        EXPECT_EQ(LanguageNameFromLocale(locale), name) << locale;
}

TEST(Device, TodayTextIsStableForADayAndChangesWithIt) {
    EXPECT_EQ(TodayTextFor(2026, 12, 22), TodayTextFor(2026, 12, 22));
    EXPECT_NE(TodayTextFor(2026, 12, 22), TodayTextFor(2026, 12, 23));
    EXPECT_NE(TodayTextFor(2026, 12, 22), TodayTextFor(2027, 12, 22));
    EXPECT_FALSE(TodayTextFor(2026, 1, 1).empty());
}

TEST(Device, RecordsLinksAndQuitWithoutLaunchingAnything) {
    Device d;
    d.OpenURL("https://example.org/a");
    d.OpenURL("https://example.org/b");
    // Requests are kept in the order they were made. The extra parentheses keep the preprocessor
    // from splitting the list at its comma into further macro arguments.
    EXPECT_EQ(d.opened(),
              (std::vector<std::string>{"https://example.org/a", "https://example.org/b"}));
    EXPECT_FALSE(d.quitRequested());
    d.Quit();
    EXPECT_TRUE(d.quitRequested());
}

// A page's address: only the language, seed, today and ads keys count, each on its own, and
// nothing else (a store or assets path, an unknown key, a bad value) changes anything or fails.
TEST(Options, PageQueryTakesOnlyItsFewKeys) {
    // The list alternates key and value. The bad seed comes before today and ads, so those two
    // also show that a refused value does not stop the reading of later keys.
    const Options o = ParsePageQuery(
        {"prefs",  "/tmp/x", "assets", "/nowhere",   "from",     "homescreen", "language", "French",
         "seed",   "abc",    "driver", "",           "platform", "Android",    "log",      "/tmp/l",
         "script", "/s",     "today",  "2026-01-01", "ads",      "manual",     "Seed",     "7"});
    EXPECT_TRUE(o.prefsPath.empty());
    EXPECT_TRUE(o.assetsDir.empty());
    EXPECT_TRUE(o.logFile.empty());
    EXPECT_TRUE(o.script.empty());
    EXPECT_FALSE(o.driver);
    EXPECT_FALSE(o.platformGiven);  // the page names its own
    EXPECT_EQ(o.language.value_or(""), "French");
    // Neither "abc" nor the pair "Seed", "7" may set it; if keys were matched without regard to
    // case, the seed would be 7 here.
    EXPECT_FALSE(o.seed.has_value());
    EXPECT_EQ(o.today.value_or(""), "2026-01-01");
    EXPECT_TRUE(o.adsManual);
    EXPECT_EQ(ParsePageQuery({"seed", "7"}).seed.value_or(0), 7u);
    // A key without its value (an odd count) is left out too.
    EXPECT_FALSE(ParsePageQuery({"language"}).language.has_value());
}

}  // namespace
}  // namespace vx
