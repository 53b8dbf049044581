// Durability of the stored preferences when the game is killed: the driver is killed with
// SIGKILL at random moments inside bursts of writes of the first player's name (a new name on
// every start, so a lost write cannot hide behind an equal value), then launched again on the
// same store, which must hold exactly the last name the driver acknowledged or the one in
// flight, with nothing set aside and the database intact.
//
// The suite runs 50 kills; VX_DURABILITY_KILLS asks for another number (scripts/durability.sh
// runs 1,000) and VX_DURABILITY_SEED for another sequence of kill moments.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "driver_process.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using vx_test::DriverProcess;

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return *end == '\0' && n > 0 && n < 1000000 ? static_cast<int>(n) : fallback;
}

using vx_test::TempDir;

// One burst: from the name screen, a start with a new first name, back to the player-type
// screen and into the name screen again, so many times. stores[k] is the name that command k
// stores, if it stores one.
struct Burst {
    std::vector<std::string> commands;
    std::vector<std::optional<std::string>> stores;
};

constexpr int kStartsPerBurst = 25;

Burst MakeBurst(int round) {
    Burst b;
    auto add = [&](std::string c, std::optional<std::string> stored = std::nullopt) {
        b.commands.push_back(std::move(c));
        b.stores.push_back(std::move(stored));
    };
    for (int i = 0; i < kStartsPerBurst; ++i) {
        const std::string name = "r" + std::to_string(round) + "n" + std::to_string(i);
        add("type player1Input " + name);
        add("type player2Input Bob");
        add("press bu_start", name);
        add("back");
        add("press bu_player_x3");
    }
    return b;
}

// The store's own verdict on its file, read without writing to it.
std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string verdict;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                verdict += verdict.empty() ? "" : "; ";
                verdict += text ? text : "(null)";
            }
        }
        sqlite3_finalize(s);
    }
    if (verdict.empty()) verdict = std::string("cannot check: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return verdict;
}

std::vector<std::string> SetAside(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos) out.push_back(name);
    }
    return out;
}

std::string Show(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "\"" : ", \"") + n + "\"";
    return out;
}

class Durability : public ::testing::Test {
  protected:
    TempDir dir_;
    fs::path store_ = dir_.path() / "prefs.sqlite3";

    DriverProcess::Options Options(int round) const {
        return {{"--prefs", store_.string(), "--language", "English", "--platform", "Android",
                 "--seed", std::to_string(round + 1)},
                false,
                std::nullopt};
    }

    // Launches the driver, checks the stored name against what may be there and leads to the
    // name screen; the name found is the one now known to be stored.
    std::string LaunchAndCheck(DriverProcess& d, const std::set<std::string>& allowed,
                               const std::string& context) {
        const json started = d.Ask("wait 7");
        EXPECT_EQ(started.value("ok", false), true) << context << ": " << started << d.err();
        const json prefs = d.Ask("prefs");
        std::string stored;
        if (prefs.contains("prefs") && prefs["prefs"].contains("player1")) {
            stored = prefs["prefs"]["player1"]["value"].get<std::string>();
        }
        EXPECT_TRUE(allowed.count(stored)) << context << ": the store holds \"" << stored
                                           << "\", expected one of " << Show(allowed);
        EXPECT_TRUE(SetAside(dir_.path()).empty()) << context << ": a store was set aside";
        EXPECT_EQ(d.err(), "") << context;
        for (const char* c : {"press bu_new_game", "press bu_player_x3"}) {
            const json a = d.Ask(c);
            EXPECT_EQ(a.value("ok", false), true) << context << ": " << c << " " << a;
        }
        return stored;
    }
};

TEST_F(Durability, KilledDriverKeepsTheLastAcknowledgedNameOrTheOneInFlight) {
    const int kills = EnvInt("VX_DURABILITY_KILLS", 50);
    const int seed = EnvInt("VX_DURABILITY_SEED", 1);
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));

    // A first burst runs to its end: it fills the store and gives the burst's length, over which
    // the kill moments are spread.
    std::set<std::string> allowed = {""};
    std::chrono::duration<double> burstLength{};
    {
        DriverProcess d(Options(0));
        LaunchAndCheck(d, allowed, "first launch");
        const Burst b = MakeBurst(0);
        std::string all;
        for (const std::string& c : b.commands) all += c + "\n";
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(d.Send(all));
        for (std::size_t k = 0; k < b.commands.size(); ++k) {
            const auto a = d.Answer();
            ASSERT_TRUE(a && a->value("ok", false)) << b.commands[k] << ": " << a.value_or(json());
        }
        burstLength = std::chrono::steady_clock::now() - start;
        d.Send("quit");
        ASSERT_EQ(d.Wait(), 0) << d.err();
        allowed = {*b.stores[b.commands.size() - 3]};
    }

    int killedInFlight = 0;
    for (int round = 1; round <= kills; ++round) {
        const bool afterAnswer = round % 2 == 0;
        const std::string context = "seed " + std::to_string(seed) + ", round " +
                                    std::to_string(round) +
                                    (afterAnswer ? ", killed after an answer" : ", killed in time");
        SCOPED_TRACE(context);
        DriverProcess d(Options(round));
        const std::string known = LaunchAndCheck(d, allowed, context);
        if (HasFailure()) return;

        const Burst b = MakeBurst(round);
        std::string all;
        for (const std::string& c : b.commands) all += c + "\n";
        ASSERT_TRUE(d.Send(all));
        std::size_t acknowledged = 0;
        if (afterAnswer) {
            const std::size_t target =
                std::uniform_int_distribution<std::size_t>(1, b.commands.size())(random);
            while (acknowledged < target && d.Answer()) ++acknowledged;
        } else {
            const double at =
                std::uniform_real_distribution<double>(0, burstLength.count())(random);
            d.PumpFor(std::chrono::microseconds(static_cast<long>(at * 1e6)));
        }
        d.Kill(SIGKILL);
        const int status = d.Wait();
        // Answers written before the kill count too: each was acknowledged.
        acknowledged += d.RemainingAnswers().size();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "status " << status << "\n"
            << d.err();
        ASSERT_LE(acknowledged, b.commands.size());

        // The last name acknowledged, else the one known at the start; and the one in flight.
        allowed = {known};
        for (std::size_t k = 0; k < acknowledged; ++k) {
            if (b.stores[k]) allowed = {*b.stores[k]};
        }
        if (acknowledged < b.commands.size() && b.stores[acknowledged]) {
            allowed.insert(*b.stores[acknowledged]);
            ++killedInFlight;
        }
        EXPECT_EQ(IntegrityCheck(store_), "ok");
        EXPECT_TRUE(SetAside(dir_.path()).empty());
        if (HasFailure()) return;
    }
    DriverProcess d(Options(kills + 1));
    LaunchAndCheck(d, allowed, "after the last kill");
    d.Send("quit");
    EXPECT_EQ(d.Wait(), 0);
    RecordProperty("killedWhileAStartWasInFlight", killedInFlight);
}

}  // namespace
