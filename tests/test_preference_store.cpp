// Tests of the preference stores: the typed key-value contract both stores share, and the SQLite
// store's own promises: values kept across reopening and a killed process, damaged files set
// aside intact, and failed writes reported without stopping the game.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/preference_store.h"
#include "temp_dir.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A new folder under the system's temp folder, removed with its content at the end.
using vx_test::TempDir;

// Replaces whatever the file held. The length comes from the string, so zero bytes inside the
// damage patterns are written too.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads raw bytes without skipping white space. A file that cannot be opened reads as an empty
// string, so callers that need a real file check for that themselves.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Floats compare by bits, so -0.0 and NaN count as kept only when they come back as such.
bool SameValue(const PrefValue& a, const PrefValue& b) {
    // Values of different types never match, so an int 0 is not a float 0. This check also makes
    // the std::get<float>(b) below valid, because it would throw on another alternative.
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    // Only ints and texts get here; text comparison uses the full length, so "a\0b" differs from
    // "a".
    return a == b;
}

// Describes a value for failure messages. A text is shown by its size only, since one of the edge
// entries is 100000 characters long.
std::string Show(const PrefValue& v) {
    std::ostringstream out;
    if (const auto* i = std::get_if<std::int32_t>(&v)) out << "int " << *i;
    if (const auto* f = std::get_if<float>(&v)) out << "float " << *f;
    if (const auto* s = std::get_if<std::string>(&v)) out << "text of " << s->size() << " bytes";
    return out.str();
}

// Sends a value to the setter of the type it holds, which lets the tests write a mixed table of
// entries in one loop.
void Put(PreferenceStore& store, const std::string& key, const PrefValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) store.SetInt(key, *i);
    if (const auto* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    if (const auto* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

struct Entry {
    std::string key;
    PrefValue value;
};

// Values at the edges of each type, and keys that a careless store would mix up.
std::vector<Entry> EdgeEntries() {
    // The keys must stay unique, because ExpectAllIs compares the number of entries with the size
    // of a map. The order counts as well: the reopening test changes "int.one" through its index
    // 1. The s suffix keeps the zero byte inside "a\0b", which a plain C string would cut off
    // after the first letter.
    return {
        {"int.zero", std::int32_t{0}},
        {"int.one", std::int32_t{1}},
        {"int.minus", std::int32_t{-1}},
        {"int.min", std::numeric_limits<std::int32_t>::min()},
        {"int.max", std::numeric_limits<std::int32_t>::max()},
        {"float.tenth", 0.1f},
        {"float.negzero", -0.0f},
        {"float.tiny", std::numeric_limits<float>::denorm_min()},
        {"float.max", std::numeric_limits<float>::max()},
        {"float.lowest", std::numeric_limits<float>::lowest()},
        {"float.inf", std::numeric_limits<float>::infinity()},
        {"float.neginf", -std::numeric_limits<float>::infinity()},
        {"float.nan", std::numeric_limits<float>::quiet_NaN()},
        {"text.empty", ""s},
        {"text.accent", "\xc3\xa9"s},
        {"text.nul", "a\0b"s},
        {"text.quote", "'; DROP TABLE prefs; --"s},
        {"text.long", std::string(100000, 'x')},
        {"", std::int32_t{7}},
        {"cl\xc3\xa9", "key in UTF-8"s},
        {"Volume", std::int32_t{3}},
        {"volume", 0.5f},
        {"k'\"", "quotes in the key"s},
    };
}

// Reads the key through all three getters, whatever type it holds. This shows in one pass that the
// value is exact and that it does not leak out converted to another type.
void ExpectHolds(PreferenceStore& store, const Entry& e) {
    SCOPED_TRACE("key \"" + e.key + "\" holding " + Show(e.value));
    EXPECT_TRUE(store.HasKey(e.key));
    // The asked type gives the value; any other type reads as its default.
    PrefValue asInt = store.GetInt(e.key);
    PrefValue asFloat = store.GetFloat(e.key);
    PrefValue asText = store.GetString(e.key);
    // Points at the one result whose type is the stored one; the pointer is then compared below to
    // pick the two results that must be defaults.
    const PrefValue* same = std::holds_alternative<std::int32_t>(e.value) ? &asInt
                            : std::holds_alternative<float>(e.value)      ? &asFloat
                                                                          : &asText;
    EXPECT_TRUE(SameValue(*same, e.value)) << "read back " << Show(*same);
    if (same != &asInt) {
        EXPECT_EQ(std::get<std::int32_t>(asInt), 0);
    }
    if (same != &asFloat) {
        // Compared by bits because -0.0f == 0.0f is true, so a plain comparison would let a
        // negative zero pass as the default.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(asFloat)), 0u);
    }
    if (same != &asText) {
        EXPECT_EQ(std::get<std::string>(asText), "");
    }
}

// Equal sizes together with every expected key being found mean that the store holds no extra key.
// The ASSERT lines leave only this helper, so the calling test goes on after a failure here.
void ExpectAllIs(PreferenceStore& store, const std::vector<Entry>& entries) {
    std::map<std::string, PrefValue> all = store.All();
    ASSERT_EQ(all.size(), entries.size());
    for (const Entry& e : entries) {
        auto it = all.find(e.key);
        ASSERT_NE(it, all.end()) << "missing key \"" << e.key << "\"";
        EXPECT_TRUE(SameValue(it->second, e.value))
            << "key \"" << e.key << "\": " << Show(it->second) << " instead of " << Show(e.value);
    }
}

// ---- The contract both stores keep ----

struct StoreKind {
    // Also used as the last part of the test's name, so it has to consist of characters the test
    // framework allows there, such as letters and digits.
    std::string name;
    std::function<std::unique_ptr<PreferenceStore>(const fs::path& dir)> make;
};

// Found by the test framework through the argument's namespace; without it a failing test would
// print the parameter as raw bytes.
void PrintTo(const StoreKind& kind, std::ostream* out) {
    *out << kind.name;
}

class StoreContract : public testing::TestWithParam<StoreKind> {
  protected:
    // Must be declared before store_: the folder then exists when the store is made, and the store
    // is destroyed before the folder is removed.
    TempDir dir_;
    std::unique_ptr<PreferenceStore> store_ = GetParam().make(dir_.path());
};

TEST_P(StoreContract, EachValueReadsBackExactlyAndOnlyAsItsOwnType) {
    const std::vector<Entry> entries = EdgeEntries();
    // All entries are written before the first is read, so a key that overwrites a similar one,
    // such as "Volume" and "volume", is noticed.
    for (const Entry& e : entries) Put(*store_, e.key, e.value);
    for (const Entry& e : entries) ExpectHolds(*store_, e);
    ExpectAllIs(*store_, entries);
}

TEST_P(StoreContract, AbsentKeysReadAsDefaults) {
    // One stored value gives the absent keys below something to be confused with; in an empty
    // store a loose key match would go unnoticed.
    store_->SetInt("volume", 9);
    // Neighbours of a stored key: a prefix, another case and a longer key.
    for (const std::string key : {"missing", "volum", "Volume", "volume2", ""}) {
        SCOPED_TRACE("key \"" + key + "\"");
        EXPECT_FALSE(store_->HasKey(key));
        EXPECT_EQ(store_->GetInt(key), 0);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store_->GetFloat(key)), 0u);
        EXPECT_EQ(store_->GetString(key), "");
    }
}

TEST_P(StoreContract, OverwriteReplacesValueAndType) {
    store_->SetInt("k", 1);
    store_->SetInt("k", -2);
    ExpectHolds(*store_, {"k", std::int32_t{-2}});
    store_->SetString("k", "now a text");
    ExpectHolds(*store_, {"k", "now a text"s});
    store_->SetFloat("k", 2.5f);
    ExpectHolds(*store_, {"k", 2.5f});
    // A single entry must be left: a store that kept one value per type would still hold the int
    // and the text beside the float.
    ExpectAllIs(*store_, {{"k", 2.5f}});
}

TEST_P(StoreContract, DeleteAllEmptiesTheStoreWhichStaysUsable) {
    for (const Entry& e : EdgeEntries()) Put(*store_, e.key, e.value);
    store_->DeleteAll();
    // The list is built anew to ask for each key by name, because HasKey and All are separate ways
    // into the store and both must see the deletion.
    for (const Entry& e : EdgeEntries()) EXPECT_FALSE(store_->HasKey(e.key)) << e.key;
    EXPECT_EQ(store_->GetInt("int.max"), 0);
    EXPECT_TRUE(store_->All().empty());
    store_->SetString("after", "yes");
    ExpectAllIs(*store_, {{"after", "yes"s}});
}

// Runs each contract test once per store. A new store kind joins by adding a StoreKind here; the
// last lambda turns its name into the test's suffix, for example "/Sqlite".
INSTANTIATE_TEST_SUITE_P(
    Stores, StoreContract,
    testing::Values(StoreKind{"Memory",
                              [](const fs::path&) -> std::unique_ptr<PreferenceStore> {
                                  return std::make_unique<MemoryPreferenceStore>();
                              }},
                    StoreKind{"Sqlite",
                              [](const fs::path& dir) -> std::unique_ptr<PreferenceStore> {
                                  return std::make_unique<SqlitePreferenceStore>(
                                      (dir / "prefs.db").string());
                              }}),
    [](const testing::TestParamInfo<StoreKind>& info) { return info.param.name; });

// ---- The SQLite store's file ----

class SqliteStore : public testing::Test {
  protected:
    // Declared before path_, which is built from it. The fixture opens no store itself, so that
    // each test can first put its own file, folder or damage at the path.
    TempDir dir_;
    std::string path_ = (dir_.path() / "prefs.db").string();
};

TEST_F(SqliteStore, ValuesAndDeletionsSurviveReopeningInNewFolders) {
    // The two folders in between do not exist yet, so the store has to create them when it opens.
    const std::string path = (dir_.path() / "not" / "yet" / "prefs.db").string();
    std::vector<Entry> entries = EdgeEntries();
    {
        // Each block closes its store before the next one opens the file; what a later block reads
        // can therefore come only from the file and not from the memory of an earlier store.
        SqlitePreferenceStore store(path);
        for (const Entry& e : entries) Put(store, e.key, e.value);
        store.SetString("int.one", "replaced");
    }
    // Brings the expected list in line with the overwrite above: index 1 is "int.one", which went
    // from an int to a text.
    entries[1].value = "replaced"s;
    testing::internal::CaptureStderr();
    {
        SqlitePreferenceStore store(path);
        EXPECT_FALSE(store.setAside()) << "a sound store was taken for damaged";
        for (const Entry& e : entries) ExpectHolds(store, e);
        ExpectAllIs(store, entries);
        store.DeleteAll();
    }
    {
        SqlitePreferenceStore store(path);
        EXPECT_FALSE(store.setAside());
        EXPECT_TRUE(store.All().empty());
    }
    // Covers the two reopenings only, since capturing began after the first store was closed.
    // Opening a sound or an emptied store must print nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Builds the file with SQLite itself, so it is a valid database and only its tables or values are
// unusual. The error text is read before the close, as it belongs to the open connection.
void MakeDatabase(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// One way to spoil the file: make receives the path where the store will look and must leave a
// non-empty file there.
struct DamageCase {
    std::string name;
    std::function<void(const fs::path& path)> make;
    bool withCompanions = false;  // also leave -wal and -shm files beside it
};

// A fixed start value gives the same bytes in every run, so a failure can be repeated. The
// multiplication wraps by design in unsigned arithmetic, and the top byte is taken because the low
// bits of such a generator repeat quickly. The first step gives x = 3554416254 and so the byte
// 211.
std::string Garbage(std::size_t size) {
    std::string out(size, '\0');
    std::uint32_t x = 12345;
    for (char& c : out) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return out;
}

std::vector<DamageCase> DamageCases() {
    return {
        {"GarbageBytes", [](const fs::path& p) { WriteBytes(p, Garbage(5000)); }},
        {"ShortText", [](const fs::path& p) { WriteBytes(p, "volume=3\n"); }},
        {"SqliteHeaderThenGarbage",
         [](const fs::path& p) { WriteBytes(p, "SQLite format 3\0"s + Garbage(8192)); }},
        {"OtherDatabase",
         [](const fs::path& p) {
             MakeDatabase(p, "CREATE TABLE scores(name, points); INSERT INTO scores VALUES('a',1)");
         }},
        {"PrefsTableOfWrongShape",
         [](const fs::path& p) {
             MakeDatabase(p, "CREATE TABLE prefs(k TEXT, v); INSERT INTO prefs VALUES('a', 1)");
         }},
        {"StoreWithOverwrittenPage",
         [](const fs::path& p) {
             {
                 // The inner block closes the store before its bytes are read and changed. The 200
                 // keys are there to make the file grow to several pages.
                 SqlitePreferenceStore store(p.string());
                 for (int i = 0; i < 200; ++i) store.SetInt("key" + std::to_string(i), i);
             }
             std::string bytes = ReadBytes(p);
             // Makes sure that the replaced range lies wholly inside the file, with at least
             // another 4096 bytes after it.
             ASSERT_GE(bytes.size(), 3u * 4096u);
             // Overwrites bytes 4096 to 8191 and leaves the first 4096 alone. The file still
             // begins like a sound SQLite database, so looking at its header is not enough to find
             // this damage.
             bytes.replace(4096, 4096, Garbage(4096));
             WriteBytes(p, bytes);
         }},
        {"GarbageWithWalAndShm", [](const fs::path& p) { WriteBytes(p, Garbage(3000)); }, true},
    };
}

TEST_F(SqliteStore, NumbersOutOfTheirTypesRangeInTheFileReadAsTheNearestValue) {
    // As another program, or a hand, might have written the file.
    MakeDatabase(path_,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                 "INSERT INTO prefs VALUES('big', 0, 1099511627776), ('small', 0, -1099511627777),"
                 "('max', 0, 2147483647), ('over', 0, 2147483648), ('huge', 1, 1e300),"
                 "('tiny', 1, -1e300), ('edge', 1, 3.4028234663852886e38), ('word', 0, 'many')");
    SqlitePreferenceStore store(path_);
    EXPECT_FALSE(store.setAside());
    // Cutting to 32 bits would turn 1099511627776 (2 to the 40th) into 0 and -1099511627777 into
    // -1; the nearest ends of the range are expected instead. "over" is one past the largest int.
    // "edge" is the largest float written as a double and must not become infinity, while 1e300
    // must. A text in a row of the int type reads as 0.
    ExpectAllIs(store, {{"big", std::numeric_limits<std::int32_t>::max()},
                        {"small", std::numeric_limits<std::int32_t>::min()},
                        {"max", std::numeric_limits<std::int32_t>::max()},
                        {"over", std::numeric_limits<std::int32_t>::max()},
                        {"huge", std::numeric_limits<float>::infinity()},
                        {"tiny", -std::numeric_limits<float>::infinity()},
                        {"edge", std::numeric_limits<float>::max()},
                        {"word", std::int32_t{0}}});
}

// Accepts "20260101-120000" and "20260101-120000-2", but not "20260101-120000-": position 15 must
// be a dash with at least one more character after it, and all later characters must be digits.
bool IsStamp(const std::string& s) {
    // YYYYMMDD-HHMMSS, then maybe -N.
    if (s.size() < 15 || s[8] != '-') return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i == 8) continue;
        if (i == 15) {
            if (s[i] != '-' || s.size() == 16) return false;
            continue;
        }
        // The cast is needed because isdigit is undefined for negative values, which a plain char
        // can hold.
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

TEST_F(SqliteStore, DamagedFileIsMovedAsideIntactAndStoreStartsEmpty) {
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        // A new folder for every case, so that files set aside in one round cannot be found in the
        // next.
        TempDir dir;
        const fs::path path = dir.path() / "prefs.db";
        c.make(path);
        if (c.withCompanions) {
            // Recognisable contents let the checks below prove that both companions moved along
            // under the new name. If left behind, they would lie beside a new database they do not
            // belong to.
            WriteBytes(path.string() + "-wal", "wal bytes");
            WriteBytes(path.string() + "-shm", "shm bytes");
        }
        const std::string original = ReadBytes(path);
        ASSERT_FALSE(original.empty());

        testing::internal::CaptureStderr();
        // Declared outside the block so that the name outlives the store, which must be closed
        // before its files are compared.
        std::optional<std::string> aside;
        {
            SqlitePreferenceStore store(path.string());
            aside = store.setAside();
            EXPECT_TRUE(store.All().empty());
            store.SetInt("fresh", 42);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(aside);
        // Comparing the whole output, not a part of it, also proves that the damage is reported
        // exactly once and that the later write adds nothing.
        EXPECT_EQ(err, "vornel-xo: preference file " + path.string() + " is damaged; moved it to " +
                           *aside + " and started with defaults\n");

        const std::string prefix = path.string() + ".corrupt-";
        // rfind with position 0 tests only for a match at the start, so the new name must be the
        // old path plus this ending, in the same folder.
        ASSERT_EQ(aside->rfind(prefix, 0), 0u) << *aside;
        EXPECT_TRUE(IsStamp(aside->substr(prefix.size()))) << *aside;
        EXPECT_EQ(ReadBytes(*aside), original);
        if (c.withCompanions) {
            EXPECT_EQ(ReadBytes(*aside + "-wal"), "wal bytes");
            EXPECT_EQ(ReadBytes(*aside + "-shm"), "shm bytes");
        }

        // Opening once more shows that the replacement is a sound store holding only the new
        // value, and that it is not set aside in its turn.
        SqlitePreferenceStore reopened(path.string());
        EXPECT_FALSE(reopened.setAside());
        ExpectAllIs(reopened, {{"fresh", std::int32_t{42}}});
    }
}

TEST_F(SqliteStore, LaterDamageNeverOverwritesAnEarlierSetAsideFile) {
    std::vector<std::string> asides;
    testing::internal::CaptureStderr();
    // The rounds are quick enough to fall within one second, where a stamp made of date and time
    // would be the same for each. The names must differ all the same, or an earlier file would be
    // lost.
    for (const std::string bytes : {"first damage", "second damage", "third damage"}) {
        WriteBytes(path_, bytes);
        SqlitePreferenceStore store(path_);
        // A missing name becomes an empty one, which fails the content checks below instead of
        // throwing here.
        asides.push_back(store.setAside().value_or(""));
        store.SetInt("x", 1);  // leaves a sound store that the next round damages again
    }
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(asides.size(), 3u);
    EXPECT_EQ(ReadBytes(asides[0]), "first damage");
    EXPECT_EQ(ReadBytes(asides[1]), "second damage");
    EXPECT_EQ(ReadBytes(asides[2]), "third damage");
}

TEST_F(SqliteStore, UnopenablePathIsLeftAloneAndTheSessionStillWorks) {
    // A folder where the file should be: not a damaged store, so nothing is moved.
    fs::create_directories(path_);
    WriteBytes(fs::path(path_) / "inside", "keep me");
    testing::internal::CaptureStderr();
    {
        SqlitePreferenceStore store(path_);
        EXPECT_FALSE(store.setAside());
        // The path cannot hold a file, yet the value must read back, so the store has to keep the
        // session's values apart from the file.
        store.SetInt("volume", 4);
        EXPECT_EQ(store.GetInt("volume"), 4);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("vornel-xo: cannot open preference file " + path_, 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(ReadBytes(fs::path(path_) / "inside"), "keep me");
    // Only the folder at path_ may be there: a second entry would mean that something had been
    // moved aside or created next to it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

// Reads exactly size bytes, repeating because a pipe may deliver less at a time. Returns false at
// the end of the data or on an error, also when only part of a record had arrived.
bool ReadFull(int fd, void* buf, std::size_t size) {
    auto* p = static_cast<char*>(buf);
    while (size > 0) {
        ssize_t n = read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The value follows from the index, so the parent can work out what each key must hold from the
// index alone. BurstValue(0) is -100000 and BurstValue(300) is 2275700.
std::int32_t BurstValue(std::int32_t i) {
    return i * 7919 - 100000;
}

TEST_F(SqliteStore, EveryWriteReportedCommittedSurvivesSigkill) {
    constexpr std::int32_t kBurst = 10'000'000;  // far more than the child lives to write
    constexpr std::size_t kKillAfter = 300;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        close(fds[0]);
        // Opened after the fork, because an SQLite connection must not be carried from one process
        // into another.
        SqlitePreferenceStore store(path_);
        for (std::int32_t i = 0; i < kBurst; ++i) {
            store.SetInt("k" + std::to_string(i), BurstValue(i));
            // The index is sent only after SetInt has returned, so each report stands for a write
            // the store has finished. Sending it earlier would count writes that the kill may
            // rightly cut off.
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
        }
        _exit(0);
    }
    // The parent must give up its own writing end; otherwise the loop below would never see the
    // end of the pipe after the child's death.
    close(fds[1]);
    std::vector<std::int32_t> committed;
    std::int32_t index = 0;
    // Reports written before the kill are read to the end: each was committed too.
    while (ReadFull(fds[0], &index, sizeof index)) {
        committed.push_back(index);
        // Equality rather than "at least" sends the signal once, although more reports are usually
        // still waiting in the pipe and are read after it.
        if (committed.size() == kKillAfter) kill(pid, SIGKILL);
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child that ended by itself would have closed its store normally or failed, and the test
    // would then say nothing about a kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer was not killed in the middle of its burst";
    ASSERT_GE(committed.size(), kKillAfter);

    SqlitePreferenceStore store(path_);
    EXPECT_FALSE(store.setAside());
    std::vector<std::int32_t> lost;
    for (std::int32_t i : committed) {
        const std::string key = "k" + std::to_string(i);
        if (!store.HasKey(key) || store.GetInt(key) != BurstValue(i)) lost.push_back(i);
    }
    // The message is evaluated only when the check fails, so lost.front() is never reached with an
    // empty list.
    EXPECT_TRUE(lost.empty()) << lost.size() << " of " << committed.size()
                              << " committed writes lost, first k" << lost.front();
}

TEST_F(SqliteStore, FailedWriteIsReportedAndTheStoreCarriesOn) {
    // The child cannot grow files past a small limit, as on a full disk, then gets room again.
    const std::string errPath = (dir_.path() / "stderr.txt").string();
    // Sent through the pipe as raw bytes, which works because both ends are the same program and
    // the struct holds no pointers. Checks are made in the parent, since a failure noted in the
    // child would be lost at _exit.
    struct Seen {
        bool bigKept;
        std::int32_t keptBefore;
        std::int32_t writtenAfter;
    };
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        close(fds[0]);
        int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errFd < 0 || dup2(errFd, STDERR_FILENO) < 0) _exit(2);
        // By default this signal ends a process that writes past its file size limit. When it is
        // ignored, the write fails with an error instead, which is what the store has to handle.
        signal(SIGXFSZ, SIG_IGN);
        Seen seen{};
        {
            SqlitePreferenceStore store(path_);
            store.SetInt("kept", 5);
            rlimit room{};
            getrlimit(RLIMIT_FSIZE, &room);
            // Only the soft limit is lowered. The hard limit stays as it was, so the child may
            // raise the soft one again later without special rights.
            rlimit full = room;
            full.rlim_cur = 64 * 1024;
            if (setrlimit(RLIMIT_FSIZE, &full) != 0) _exit(3);
            // The text has 1048576 bytes, sixteen times the limit of 65536, so it cannot fit,
            // while the small "kept" value was saved before.
            store.SetString("big", std::string(1 << 20, 'x'));
            seen.bigKept = store.HasKey("big");
            seen.keptBefore = store.GetInt("kept");
            if (setrlimit(RLIMIT_FSIZE, &room) != 0) _exit(3);
            // The first write with room again. It has to bring "big" to the file as well, which
            // the parent checks at the end.
            store.SetInt("after", 6);
            seen.writtenAfter = store.GetInt("after");
        }
        if (write(fds[1], &seen, sizeof seen) != sizeof seen) _exit(2);
        _exit(0);
    }
    close(fds[1]);
    Seen seen{};
    const bool got = ReadFull(fds[0], &seen, sizeof seen);
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    ASSERT_TRUE(got);
    // The session keeps what it was told to keep, though the file did not take it.
    EXPECT_TRUE(seen.bigKept);
    EXPECT_EQ(seen.keptBefore, 5);
    EXPECT_EQ(seen.writtenAfter, 6);

    const std::string err = ReadBytes(errPath);
    const std::string failed = "vornel-xo: could not save preference \"big\" (" + path_ + "): ";
    const std::string again =
        "vornel-xo: preference file " + path_ + " can be written again; settings are being saved\n";
    // Exactly two lines: one when saving stops and one when it works again. The checks below tie
    // them to the start and the end of the output.
    ASSERT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_EQ(err.rfind(failed, 0), 0u) << err;
    EXPECT_NE(err.find("; settings are not being saved\n"), std::string::npos) << err;
    EXPECT_EQ(err.substr(err.size() - again.size()), again) << err;

    // Once there was room again, the next write took the kept value along.
    SqlitePreferenceStore store(path_);
    EXPECT_FALSE(store.setAside());
    ExpectAllIs(store, {{"kept", std::int32_t{5}},
                        {"after", std::int32_t{6}},
                        {"big", std::string(1 << 20, 'x')}});
}

// ---- Stores that cannot be written, and paths that are no store ----

// What a child process saw of a store, as name=value lines.
using Seen = std::map<std::string, std::string>;

struct ChildRun {
    // -1 does not read as a normal exit, so a run whose pipes could not be made fails the check in
    // the calling test.
    int status = -1;
    std::string err;  // the child's stderr
    Seen seen;
};

// The unprivileged user a root test runs the store as, so that file modes bind it.
constexpr uid_t kNobody = 65534;

// Runs body in a child process with stderr captured; body fills seen and returns the exit code.
// A child still running after 20 s (a blocked open) is killed by its alarm.
ChildRun RunChild(const std::function<int(Seen&)>& body) {
    int out[2], err[2];
    ChildRun run;
    if (pipe(out) != 0 || pipe(err) != 0) return run;
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        close(err[0]);
        dup2(err[1], STDERR_FILENO);
        alarm(20);
        Seen seen;
        // All objects inside body, its store included, are destroyed when it returns, so anything
        // they print on closing is captured too. The child then leaves through _exit and never
        // runs the rest of the test program.
        const int code = body(seen);
        std::string text;
        // One line per entry, so names must not contain "=" and values must not contain a line
        // break.
        for (const auto& [k, v] : seen) text += k + "=" + v + "\n";
        if (write(out[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(2);
        _exit(code);
    }
    close(out[1]);
    close(err[1]);
    std::string text;
    char buf[4096];
    // The report is read to its end before stderr is, so a body should print only a little: its
    // messages wait in the pipe until then.
    for (int fd : {out[0], err[0]}) {
        std::string& into = fd == out[0] ? text : run.err;
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
            into.append(buf, static_cast<std::size_t>(n));
        close(fd);
    }
    waitpid(pid, &run.status, 0);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Splits at the first "=", so a value may contain further ones.
        const auto eq = line.find('=');
        run.seen[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return run;
}

// Drops root to an unprivileged user; false when it could not.
bool DropRoot() {
    // File modes do not hold root back, which would make the read-only cases meaningless. The user
    // id is given up last, because without root's rights the groups could no longer be changed.
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

// Sets the file size limit to 0, so that writes to regular files fail as on a full disk. Pipes are
// not bound by it, and the child can still send its report and messages. The hard limit is kept,
// so a caller that saved the old limits can restore them.
bool NoRoomLeft() {
    signal(SIGXFSZ, SIG_IGN);
    rlimit none{};
    getrlimit(RLIMIT_FSIZE, &none);
    none.rlim_cur = 0;
    return setrlimit(RLIMIT_FSIZE, &none) == 0;
}

// Unlike Show, this gives the value itself for exact comparison. std::to_string prints six
// decimals, so 0.0f becomes "float 0.000000".
std::string Text(const PrefValue& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return "int " + std::to_string(*i);
    if (const auto* f = std::get_if<float>(&v)) return "float " + std::to_string(*f);
    return "text " + std::get<std::string>(v);
}

// The map returned by All is sorted by key, so the same content gives the same text whatever the
// order of writing. An empty store gives an empty string.
std::string Listing(PreferenceStore& store) {
    std::string out;
    for (const auto& [k, v] : store.All()) out += (out.empty() ? "" : ", ") + k + ": " + Text(v);
    return out;
}

std::size_t Lines(const std::string& s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

// Sorted because a folder's entries come in no fixed order, while the lists are compared as they
// stand.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(SqliteStore, UnwritableStoreIsPlayedWithItsValuesAndTheSessionsWrites) {
    enum class When { AtLaunch, MidSession };
    struct Case {
        const char* name;
        When when;
        std::function<void(const fs::path& dir, const fs::path& file)> prepare;  // as root
        std::function<bool()> inChild;                         // before the store opens
        std::function<bool(const std::string& path)> confirm;  // the condition holds
    };
    // Asked in the child after it has dropped root, because the answer depends on the user who
    // asks.
    auto cannotWrite = [](const std::string& path) { return access(path.c_str(), W_OK) != 0; };
    auto cannotCreateBeside = [](const std::string& path) {
        return access(fs::path(path).parent_path().c_str(), W_OK) != 0;
    };
    const Case cases[] = {
        {"ReadOnlyFile", When::AtLaunch,
         [](const fs::path& dir, const fs::path& file) {
             // Opens the folder to everyone, so that the file's own mode is the only obstacle in
             // this case.
             fs::permissions(dir, fs::perms::all);
             fs::permissions(
                 file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         DropRoot, cannotWrite},
        {"ReadOnlyFolder", When::AtLaunch,
         [](const fs::path& dir, const fs::path& file) {
             // The file is handed to the unprivileged user, which leaves the folder as the
             // obstacle: nothing can be created beside a file that its owner may write.
             if (geteuid() == 0 && chown(file.c_str(), kNobody, kNobody) != 0) return;
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
         },
         DropRoot, cannotCreateBeside},
        {"FullDiskAtLaunch", When::AtLaunch, nullptr, NoRoomLeft, nullptr},
        {"DiskFillsMidSession", When::MidSession, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "prefs.db";
        {
            SqlitePreferenceStore store(file.string());
            store.SetFloat("sound", 0.0f);
            store.SetString("player1", "Ann");
            store.SetInt("easy_wins", 4);
        }
        // Taken after the store was closed; the comparison at the end shows that the session did
        // not change a byte.
        const std::string stored = ReadBytes(file);
        if (c.prepare) c.prepare(dir.path(), file);

        ChildRun run = RunChild([&](Seen& seen) {
            if (c.inChild && !c.inChild()) return 3;
            // Exit code 77 is kept for "the condition could not be set up here" and becomes a
            // skipped test, while 3 marks a failed preparation and fails it.
            if (c.confirm && !c.confirm(file.string())) return 77;
            SqlitePreferenceStore store(file.string());
            // Here the store has already opened with room to write, so it learns of the full disk
            // only from its first failed write.
            if (c.when == When::MidSession && !NoRoomLeft()) return 3;
            // Read before any write: a store that cannot be written must still offer the values it
            // was left with.
            seen["read"] = Listing(store);
            store.SetFloat("sound", 1.0f);
            store.SetString("player1", "Bob");
            store.SetInt("easy_wins", 5);
            store.SetInt("hard_wins", 1);
            seen["written"] = Listing(store);
            seen["hasNew"] = store.HasKey("hard_wins") ? "yes" : "no";
            // The deletion must hide the stored values too, although the file keeps them; "Cy"
            // then shows that writing works after it.
            store.DeleteAll();
            seen["deleted"] = Listing(store);
            seen["hasDeleted"] = store.HasKey("player1") ? "yes" : "no";
            store.SetString("player1", "Cy");
            seen["final"] = Listing(store) + " / " + store.GetString("player1");
            return 0;
        });
        std::error_code ec;
        // Gives the folder its rights back before any check can leave the test, so that it can be
        // read and removed. The error code version does not throw.
        fs::permissions(dir.path(), fs::perms::all, ec);
        if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 77) {
            GTEST_SKIP() << c.name << ": file modes do not bind this user";
        }
        ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
            << "child status " << run.status << "\n"
            << run.err;

        EXPECT_EQ(run.seen["read"], "easy_wins: int 4, player1: text Ann, sound: float 0.000000");
        EXPECT_EQ(run.seen["written"],
                  "easy_wins: int 5, hard_wins: int 1, player1: text Bob, sound: float 1.000000");
        EXPECT_EQ(run.seen["hasNew"], "yes");
        EXPECT_EQ(run.seen["deleted"], "");
        EXPECT_EQ(run.seen["hasDeleted"], "no");
        EXPECT_EQ(run.seen["final"], "player1: text Cy / Cy");

        // One line, at launch or at the first write that failed, says that nothing is saved.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // Either wording will do, because the store may notice the problem on opening or only at a
        // failed write.
        const bool saysSo = run.err.find("will not be saved this session\n") != std::string::npos ||
                            run.err.find("settings are not being saved\n") != std::string::npos;
        EXPECT_TRUE(saysSo) << run.err;
        // A sound file that cannot be written must not be mistaken for a damaged one.
        EXPECT_EQ(run.err.find("damaged"), std::string::npos) << run.err;

        // The file holds what it held, and nothing was moved aside.
        EXPECT_EQ(ReadBytes(file), stored);
        std::vector<std::string> after = Names(dir.path());
        // SQLite may create these two files beside the database while it is open, so they are left
        // out of the comparison.
        for (const char* companion : {"prefs.db-shm", "prefs.db-wal"}) {
            after.erase(std::remove(after.begin(), after.end(), companion), after.end());
        }
        EXPECT_EQ(after, std::vector<std::string>{"prefs.db"});
        SqlitePreferenceStore reopened(file.string());
        EXPECT_EQ(Listing(reopened), "easy_wins: int 4, player1: text Ann, sound: float 0.000000");
    }
}

TEST_F(SqliteStore, DeletionTheFileDidNotTakeIsCommittedWithTheNextWrite) {
    {
        SqlitePreferenceStore store(path_);
        store.SetInt("a", 1);
        store.SetString("b", "two");
    }
    ChildRun run = RunChild([&](Seen& seen) {
        SqlitePreferenceStore store(path_);
        rlimit room{};
        // Saved before NoRoomLeft lowers the limit, as these are the values put back further down.
        getrlimit(RLIMIT_FSIZE, &room);
        if (!NoRoomLeft()) return 3;
        store.DeleteAll();
        store.SetInt("c", 3);
        seen["full"] = Listing(store);
        seen["hasA"] = store.HasKey("a") ? "yes" : "no";
        if (setrlimit(RLIMIT_FSIZE, &room) != 0) return 3;
        // This write has to carry the missed deletion and "c" along. If only "d" were saved, the
        // file would still hold "a" and "b".
        store.SetInt("d", 4);
        seen["room"] = Listing(store);
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    EXPECT_EQ(run.seen["full"], "c: int 3");
    EXPECT_EQ(run.seen["hasA"], "no");
    EXPECT_EQ(run.seen["room"], "c: int 3, d: int 4");
    // Both DeleteAll and the write of "c" fail, yet they share one message; the second line
    // reports that saving works again.
    EXPECT_EQ(Lines(run.err), 2u) << run.err;
    // The deleted keys do not come back from the file.
    SqlitePreferenceStore store(path_);
    EXPECT_EQ(Listing(store), "c: int 3, d: int 4");
}

TEST_F(SqliteStore, DamagedFileInAReadOnlyFolderIsLeftAsFoundAndSaidOnce) {
    WriteBytes(path_, "not a store");
    // Without write permission on the folder the damaged file cannot be renamed, though it can
    // still be read.
    fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    ChildRun run = RunChild([&](Seen& seen) {
        if (!DropRoot()) return 3;
        if (access(dir_.path().c_str(), W_OK) == 0) return 77;
        SqlitePreferenceStore store(path_);
        // Nothing was moved, so the store must report no name, which arrives here as an empty
        // string.
        seen["setAside"] = store.setAside().value_or("");
        store.SetInt("volume", 4);
        seen["written"] = Listing(store);
        return 0;
    });
    fs::permissions(dir_.path(), fs::perms::all);
    if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 77) {
        GTEST_SKIP() << "file modes do not bind this user";
    }
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.err;
    EXPECT_EQ(run.seen["setAside"], "");
    EXPECT_EQ(run.seen["written"], "volume: int 4");
    EXPECT_EQ(run.err.rfind("vornel-xo: preference file " + path_ + " is damaged (", 0), 0u)
        << run.err;
    EXPECT_NE(run.err.find("could not be moved aside"), std::string::npos) << run.err;
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
    // The damaged bytes must stay as they were: starting a new store in the same place would
    // destroy what could not be moved to another name.
    EXPECT_EQ(ReadBytes(path_), "not a store");
    EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"prefs.db"});
}

TEST_F(SqliteStore, PathThatIsNoRegularFileIsRefusedWithoutBlocking) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> make;
    };
    const Case cases[] = {
        {"NamedPipe", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }},
        {"LinkToANamedPipe",
         [](const fs::path& f) {
             // The pipe has its own name and the store's path is a link to it, so the store must
             // judge what the link leads to. Opening such a pipe can wait for its other end
             // forever, which the child's alarm would stop.
             ASSERT_EQ(mkfifo((f.string() + ".fifo").c_str(), 0644), 0);
             fs::create_symlink(f.string() + ".fifo", f);
         }},
        {"LinkToADevice", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"LinkThatLeadsNowhere",
         [](const fs::path& f) { fs::create_symlink(f.string() + ".missing", f); }},
        {"NamedPipeAsTheLog",
         [](const fs::path& f) {
             {
                 // A sound store with one value, so that only its log is out of order. The session
                 // is still expected to start empty and to refuse the whole path.
                 SqlitePreferenceStore store(f.string());
                 store.SetInt("x", 1);
             }
             ASSERT_EQ(mkfifo((f.string() + "-wal").c_str(), 0644), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "prefs.db";
        c.make(file);
        // Taken once the case is set up; the same names must be there at the end, so nothing may
        // be created, moved or removed, not even the missing target of a link.
        const std::vector<std::string> before = Names(dir.path());
        ChildRun run = RunChild([&](Seen& seen) {
            SqlitePreferenceStore store(file.string());
            seen["setAside"] = store.setAside().value_or("");
            seen["read"] = Listing(store);
            store.SetInt("volume", 4);
            seen["written"] = Listing(store);
            return 0;
        });
        // A child stopped by its alarm shows the number of SIGALRM in its status, so printing that
        // number lets a blocked open be told from other failures.
        ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
            << "child status " << run.status << " (SIGALRM is " << SIGALRM << ")\n"
            << run.err;
        EXPECT_EQ(run.seen["setAside"], "");
        EXPECT_EQ(run.seen["read"], "");
        EXPECT_EQ(run.seen["written"], "volume: int 4");
        EXPECT_EQ(
            run.err.rfind("vornel-xo: cannot open preference file " + file.string() + " (", 0), 0u)
            << run.err;
        EXPECT_NE(run.err.find("not a regular file); preferences will not be saved this session\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(Names(dir.path()), before);
    }
}

}  // namespace
}  // namespace vx
