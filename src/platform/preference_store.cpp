// The preference stores: the in-memory one and the one on an SQLite file, which checks the file
// on opening, sets a damaged file aside instead of losing it, and commits every write at once.
#include "platform/preference_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace vx {

namespace fs = std::filesystem;

namespace {

template <class T>
T ReadAs(const std::map<std::string, PrefValue>& values, const std::string& key) {
    auto it = values.find(key);
    if (it == values.end()) return T{};
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return T{};
}

// The type column's codes; the file keeps them, so they never change.
enum TypeCode : int { kInt = 0, kFloat = 1, kText = 2 };

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

enum class OpenStatus { kOk, kDamaged, kUnavailable };

// How long a write waits for a lock another program holds: well under a frame, so a store held
// elsewhere never stalls the game. The opening checks wait longer (once, at the start), and so
// does the last try at the end.
constexpr int kOpenWaitMs = 5000;
constexpr int kWriteWaitMs = 5;
constexpr int kLastWriteWaitMs = 1000;
// How often values kept in memory are tried again while the file is busy or failing.
constexpr std::chrono::milliseconds kRetryEvery{250};

struct Opened {
    sqlite3* db = nullptr;
    OpenStatus status = OpenStatus::kUnavailable;
    std::string reason;
};

// Only these codes mean the file's content is bad; anything else (busy, I/O, permissions) may
// pass, and a file must never be set aside for it.
OpenStatus Classify(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenStatus::kDamaged
                                                                 : OpenStatus::kUnavailable;
}

// A stored number outside the type's range (written by hand or by another program) reads as
// the nearest value the type holds, instead of its low bits or an undefined conversion.
std::int32_t ToInt32(sqlite3_int64 v) {
    using Limits = std::numeric_limits<std::int32_t>;
    return static_cast<std::int32_t>(std::clamp<sqlite3_int64>(v, Limits::min(), Limits::max()));
}

float ToFloat(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (v > kMax) return std::numeric_limits<float>::infinity();
    if (v < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);  // NaN and everything in range convert as they are
}

struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt() = default;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt() { sqlite3_finalize(s); }
};

// Runs the checks that tell a usable store from a damaged file; kOk also when the table is yet to
// be created on an empty database.
Opened Check(sqlite3* db) {
    Opened out;
    auto fail = [&](int rc) {
        out.status = Classify(rc);
        out.reason = sqlite3_errmsg(db);
        return out;
    };
    {
        Stmt q;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &q.s, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(q.s);
        if (rc != SQLITE_ROW) return fail(rc);
        const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0));
        if (!verdict || std::string(verdict) != "ok") {
            out.status = OpenStatus::kDamaged;
            out.reason = verdict ? verdict : "integrity check failed";
            return out;
        }
    }
    std::vector<std::pair<std::string, int>> columns;
    {
        Stmt q;
        int rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs')", -1, &q.s,
                                    nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0));
            columns.emplace_back(name ? name : "", sqlite3_column_int(q.s, 1));
        }
        if (rc != SQLITE_DONE) return fail(rc);
    }
    if (columns.empty()) {
        // No table: fine for a new file, but a database of something else is not ours to write.
        Stmt q;
        int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &q.s, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(q.s);
        if (rc != SQLITE_ROW) return fail(rc);
        if (sqlite3_column_int(q.s, 0) != 0) {
            out.status = OpenStatus::kDamaged;
            out.reason = "the database holds no preference table";
            return out;
        }
    } else {
        const std::vector<std::pair<std::string, int>> expected = {
            {"key", 1}, {"type", 0}, {"value", 0}};
        if (columns != expected) {
            out.status = OpenStatus::kDamaged;
            out.reason = "the preference table has a wrong shape";
            return out;
        }
    }
    out.status = OpenStatus::kOk;
    return out;
}

bool Exec(sqlite3* db, const char* sql, Opened& out) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    out.status = Classify(rc);
    out.reason = sqlite3_errmsg(db);
    return false;
}

// What a path that is not a regular file is, for the one line that refuses it.
std::string KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "a special file";
}

// Why the store cannot live at path (or its companions), or empty when it can: a named pipe,
// a device or a folder there would block or mislead SQLite, so only a regular file, or nothing,
// is taken. Links are followed as SQLite follows them; one that leads nowhere is refused too.
std::string NotARegularFile(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string name = path + suffix;
        struct stat st {};
        std::string what;
        if (stat(name.c_str(), &st) == 0) {
            if (S_ISREG(st.st_mode)) continue;
            what = KindOf(st.st_mode);
        } else if (lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            what = "a link that leads nowhere";
        } else {
            continue;  // absent, or unreachable: the open tells why
        }
        return *suffix ? "its companion " + name + " is " + what : "it is " + what;
    }
    return {};
}

// A non-empty file without SQLite's header is not a database. Telling so before SQLite opens it
// keeps SQLite from rebuilding a -shm beside it, so the companions are set aside as found. The
// file is opened without blocking and looked at once opened, so that nothing swapped in after
// the first look can stall the start.
bool HasForeignHeader(const std::string& path) {
    static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its NUL
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    char head[sizeof kMagic] = {};
    ssize_t got = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        while (got < static_cast<ssize_t>(sizeof head)) {
            const ssize_t n = read(fd, head + got, sizeof head - static_cast<std::size_t>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += n;
        }
    }
    close(fd);
    return got > 0 &&
           (got < static_cast<ssize_t>(sizeof head) || std::memcmp(head, kMagic, sizeof head) != 0);
}

// How a store file is opened: for writing; for reading, when it cannot be written; and for
// reading the main file alone, when even reading needs a -shm that cannot be made (a read-only
// folder, a full disk).
enum class Access { kReadWrite, kReadOnly, kMainFileOnly };

// The path as an SQLite URI that reads the main file alone and never touches its companions.
std::string MainFileOnlyUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    if (path.empty() || path[0] != '/') uri += "./";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

// Copies a checked store opened for reading into a database in memory, where the session then
// plays with its values; the file is closed and never written.
Opened CopyIntoMemory(sqlite3* file) {
    Opened out;
    sqlite3* mem = nullptr;
    int rc = sqlite3_open(":memory:", &mem);
    if (rc == SQLITE_OK) {
        sqlite3_backup* copy = sqlite3_backup_init(mem, "main", file, "main");
        if (!copy) {
            rc = sqlite3_errcode(mem);
        } else {
            rc = sqlite3_backup_step(copy, -1);
            sqlite3_backup_finish(copy);
            if (rc == SQLITE_DONE) rc = sqlite3_exec(mem, kCreateTable, nullptr, nullptr, nullptr);
        }
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        out.status = Classify(rc);
        out.reason = mem ? sqlite3_errmsg(mem) : sqlite3_errstr(rc);
        sqlite3_close(mem);
        return out;
    }
    out.db = mem;
    out.status = OpenStatus::kOk;
    return out;
}

// Opens and checks the store at path. For writing, on kOk the database is in WAL mode with the
// table made; for reading, on kOk db is a copy in memory.
Opened Open(const std::string& path, Access access) {
    Opened out;
    if (HasForeignHeader(path)) {
        out.status = OpenStatus::kDamaged;
        out.reason = "not an SQLite database";
        return out;
    }
    sqlite3* db = nullptr;
    // A relative name gets "./" so that ":memory:" or "file:..." stay plain file names.
    std::string name = !path.empty() && path[0] == '/' ? path : "./" + path;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (access == Access::kReadOnly) flags = SQLITE_OPEN_READONLY;
    if (access == Access::kMainFileOnly) {
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        name = MainFileOnlyUri(path);
    }
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc == SQLITE_OK && access == Access::kReadWrite && sqlite3_db_readonly(db, "main") == 1) {
        // SQLite falls back to reading a file it may not write; that is the next step's work.
        out.reason = "the file is read-only";
        sqlite3_close(db);
        return out;
    }
    if (rc != SQLITE_OK) {
        out.reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return out;
    }
    sqlite3_busy_timeout(db, kOpenWaitMs);
    // Closing a damaged WAL database must not checkpoint into it: it is kept as found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    out = Check(db);
    if (out.status == OpenStatus::kOk && access != Access::kReadWrite) {
        out = CopyIntoMemory(db);
        sqlite3_close(db);
        return out;
    }
    if (out.status == OpenStatus::kOk &&
        Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", out) &&
        Exec(db, kCreateTable, out)) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        out.db = db;
        return out;
    }
    sqlite3_close(db);
    out.db = nullptr;
    return out;
}

bool HoldsData(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return !ec && size > 0;
}

// Opens the store for writing or, when that cannot be, for reading, so that a read-only file or
// folder, or a full disk, still gives the session the stored values. readOnly tells which.
Opened OpenBest(const std::string& path, bool& readOnly) {
    readOnly = false;
    Opened rw = Open(path, Access::kReadWrite);
    if (rw.status != OpenStatus::kUnavailable || !HoldsData(path)) return rw;
    Opened ro = Open(path, Access::kReadOnly);
    if (ro.status == OpenStatus::kUnavailable && !HoldsData(path + "-wal")) {
        // The main file alone is the whole store only while no log of later commits lies beside
        // it; with one, it could look damaged or be out of date, so it is not used.
        ro = Open(path, Access::kMainFileOnly);
    }
    if (ro.status == OpenStatus::kUnavailable) return rw;
    readOnly = ro.status == OpenStatus::kOk;
    if (readOnly) ro.reason = rw.reason;
    return ro;
}

bool Taken(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

struct SetAsideResult {
    std::string target;  // empty when the file itself could not be moved
    std::string error;   // empty on success
};

// Moves the file and its WAL companions to PATH.corrupt-STAMP[-N]; the companions keep their
// suffix after the new name so that the set forms a database SQLite can still open for a look.
SetAsideResult SetAside(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".corrupt-" + stamp;
    std::string target = base;
    for (int n = 1; Taken(target) || Taken(target + "-wal") || Taken(target + "-shm"); ++n) {
        target = base + "-" + std::to_string(n);
    }
    SetAsideResult out;
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        out.error = ec.message();
        return out;
    }
    out.target = target;
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!Taken(path + suffix)) continue;
        fs::rename(path + suffix, target + suffix, ec);
        // A WAL left at PATH would be read into the new store, so this failure counts too.
        if (ec) out.error = path + suffix + ": " + ec.message();
    }
    return out;
}

}  // namespace

std::int32_t MemoryPreferenceStore::GetInt(const std::string& key) {
    return ReadAs<std::int32_t>(values_, key);
}

float MemoryPreferenceStore::GetFloat(const std::string& key) {
    return ReadAs<float>(values_, key);
}

std::string MemoryPreferenceStore::GetString(const std::string& key) {
    return ReadAs<std::string>(values_, key);
}

struct SqlitePreferenceStore::Impl {
    sqlite3* db = nullptr;
    std::string path;
    // Prepared once: a write is then only bind, step and reset.
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* clear = nullptr;
    sqlite3_stmt* all = nullptr;

    // Values the session holds that the file could not take (a full disk, a lock held too long):
    // reads see them, so the game goes on with what the player chose, and every later write
    // tries to commit them along with its own value. unsavedClear: the file still holds values
    // a DeleteAll has removed.
    std::map<std::string, PrefValue> unsaved;
    bool unsavedClear = false;
    // Why the last write did not reach the file, said once on stderr: the file is busy (another
    // program holds its lock), or it failed (a full disk, an I/O error).
    enum class Trouble { None, Busy, Failing };
    Trouble trouble = Trouble::None;
    std::chrono::steady_clock::time_point lastTry{};

    ~Impl() {
        // A last try, should the disk have room again or the lock be free by now; a lock gets
        // a little longer at the end, when no frame waits for it.
        if (Pending()) {
            if (trouble == Trouble::Busy) sqlite3_busy_timeout(db, kLastWriteWaitMs);
            if (Commit(nullptr, nullptr) != SQLITE_OK && trouble == Trouble::Busy) {
                std::fprintf(stderr,
                             "vornel-xo: preference file %s is still busy; this session's "
                             "latest settings could not be saved\n",
                             path.c_str());
            }
        }
        for (sqlite3_stmt* s : {get, has, set, clear, all}) sqlite3_finalize(s);
        sqlite3_close(db);
    }

    void Prepare() {
        auto prepare = [&](const char* sql, sqlite3_stmt** s) {
            if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, s, nullptr) !=
                SQLITE_OK) {
                Report("could not prepare the preference store", sqlite3_errmsg(db));
            }
        };
        prepare("SELECT type, value FROM prefs WHERE key = ?1", &get);
        prepare("SELECT 1 FROM prefs WHERE key = ?1", &has);
        prepare("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", &set);
        prepare("DELETE FROM prefs", &clear);
        prepare("SELECT key, type, value FROM prefs ORDER BY key", &all);
    }

    void Report(const std::string& what, const char* why) const {
        std::fprintf(stderr, "vornel-xo: %s (%s): %s\n", what.c_str(), path.c_str(), why);
    }

    bool Pending() const { return unsavedClear || !unsaved.empty(); }

    static bool BindKey(sqlite3_stmt* s, const std::string& key) {
        return sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) ==
               SQLITE_OK;
    }

    static int BindValue(sqlite3_stmt* s, const PrefValue& value) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            int rc = sqlite3_bind_int(s, 2, kInt);
            return rc == SQLITE_OK ? sqlite3_bind_int(s, 3, *i) : rc;
        }
        if (const auto* f = std::get_if<float>(&value)) {
            int rc = sqlite3_bind_int(s, 2, kFloat);
            return rc == SQLITE_OK ? sqlite3_bind_double(s, 3, static_cast<double>(*f)) : rc;
        }
        const std::string& text = std::get<std::string>(value);
        int rc = sqlite3_bind_int(s, 2, kText);
        return rc == SQLITE_OK ? sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()),
                                                   SQLITE_STATIC)
                               : rc;
    }

    static std::optional<PrefValue> ReadValue(sqlite3_stmt* s, int typeColumn) {
        int valueColumn = typeColumn + 1;
        switch (sqlite3_column_int(s, typeColumn)) {
            case kInt:
                return PrefValue(ToInt32(sqlite3_column_int64(s, valueColumn)));
            case kFloat:
                // SQLite keeps a NaN as NULL; nothing else makes a float row NULL.
                if (sqlite3_column_type(s, valueColumn) == SQLITE_NULL) {
                    return PrefValue(std::numeric_limits<float>::quiet_NaN());
                }
                return PrefValue(ToFloat(sqlite3_column_double(s, valueColumn)));
            case kText: {
                const unsigned char* text = sqlite3_column_text(s, valueColumn);
                int bytes = sqlite3_column_bytes(s, valueColumn);
                if (!text) return PrefValue(std::string());
                return PrefValue(std::string(reinterpret_cast<const char*>(text),
                                             static_cast<std::size_t>(bytes)));
            }
            default:
                return std::nullopt;
        }
    }

    std::optional<PrefValue> Get(const std::string& key) {
        if (auto it = unsaved.find(key); it != unsaved.end()) return it->second;
        if (unsavedClear || !get) return std::nullopt;
        std::optional<PrefValue> out;
        int rc = BindKey(get, key) ? sqlite3_step(get) : sqlite3_errcode(db);
        if (rc == SQLITE_ROW) {
            out = ReadValue(get, 0);
        } else if (rc != SQLITE_DONE) {
            Report("could not read preference \"" + key + "\"", sqlite3_errmsg(db));
        }
        sqlite3_reset(get);
        return out;
    }

    bool Has(const std::string& key) {
        if (unsaved.count(key)) return true;
        if (unsavedClear || !has) return false;
        int rc = BindKey(has, key) ? sqlite3_step(has) : sqlite3_errcode(db);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            Report("could not read preference \"" + key + "\"", sqlite3_errmsg(db));
        }
        sqlite3_reset(has);
        return rc == SQLITE_ROW;
    }

    int Write(const std::string& key, const PrefValue& value) {
        int rc = SQLITE_OK;
        if (!BindKey(set, key) || BindValue(set, value) != SQLITE_OK) {
            rc = sqlite3_errcode(db);
        } else {
            rc = sqlite3_step(set);
        }
        sqlite3_reset(set);
        sqlite3_clear_bindings(set);
        return rc == SQLITE_DONE ? SQLITE_OK : (rc == SQLITE_OK ? SQLITE_ERROR : rc);
    }

    // Commits what the file lacks, and key's new value if given, in one transaction; on failure
    // error says why.
    int Commit(const std::string* key, const PrefValue* value, std::string* error = nullptr) {
        if (!set || !clear) {
            if (error) *error = "no preference file";
            return SQLITE_MISUSE;
        }
        if (!Pending()) {
            const int rc = key ? Write(*key, *value) : SQLITE_OK;
            if (rc != SQLITE_OK && error) *error = sqlite3_errmsg(db);
            return rc;
        }
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK && unsavedClear) {
            rc = sqlite3_step(clear);
            sqlite3_reset(clear);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        for (auto it = unsaved.begin(); rc == SQLITE_OK && it != unsaved.end(); ++it) {
            if (!key || it->first != *key) rc = Write(it->first, it->second);
        }
        if (rc == SQLITE_OK && key) rc = Write(*key, *value);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && error) *error = sqlite3_errmsg(db);
        // An I/O error may already have rolled the transaction back.
        if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK) {
            unsaved.clear();
            unsavedClear = false;
        }
        return rc;
    }

    // A write reached the file: whatever was kept in memory is saved now.
    void Saved() {
        if (trouble == Trouble::None) return;
        if (trouble == Trouble::Busy) sqlite3_busy_timeout(db, kWriteWaitMs);
        trouble = Trouble::None;
        std::fprintf(stderr,
                     "vornel-xo: preference file %s can be written again; settings are "
                     "being saved\n",
                     path.c_str());
    }

    void NotSaved(int rc, const std::string& what, const std::string& why) {
        lastTry = std::chrono::steady_clock::now();
        if (trouble != Trouble::None) return;
        const int primary = rc & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
            // Another program holds the file: later writes must not wait for it each time, so
            // they go to memory at once and are tried again without waiting.
            trouble = Trouble::Busy;
            sqlite3_busy_timeout(db, 0);
            std::fprintf(stderr,
                         "vornel-xo: preference file %s is busy (another program holds it); "
                         "settings are kept in memory and saved once it is free\n",
                         path.c_str());
            return;
        }
        trouble = Trouble::Failing;
        std::fprintf(stderr,
                     "vornel-xo: could not save %s (%s): %s; settings are not being saved\n",
                     what.c_str(), path.c_str(), why.c_str());
    }

    void Set(const std::string& key, PrefValue value) {
        std::string error;
        const int rc = Commit(&key, &value, &error);
        if (rc == SQLITE_OK) {
            Saved();
            return;
        }
        NotSaved(rc, "preference \"" + key + "\"", error);
        unsaved[key] = std::move(value);
    }

    void DeleteAll() {
        std::string error = "no preference file";
        int rc = SQLITE_MISUSE;
        if (clear) {
            rc = sqlite3_step(clear);
            if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
            sqlite3_reset(clear);
        }
        unsaved.clear();
        if (rc == SQLITE_DONE) {
            unsavedClear = false;
            Saved();
            return;
        }
        unsavedClear = true;
        NotSaved(rc, "the deletion of every preference", error);
    }

    // What the file has not taken yet is tried again, without waiting, now and then.
    void Retry() {
        if (!Pending() || trouble == Trouble::None) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastTry < kRetryEvery) return;
        lastTry = now;
        if (Commit(nullptr, nullptr) == SQLITE_OK) Saved();
    }
};

SqlitePreferenceStore::SqlitePreferenceStore(const std::string& path)
    : impl_(std::make_unique<Impl>()), path_(path) {
    impl_->path = path;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);  // a failure shows up as the open's own error
    }
    Opened opened;
    bool reported = false;
    bool readOnly = false;
    if (std::string refused = NotARegularFile(path); !refused.empty()) {
        opened.reason = refused + ", not a regular file";
    } else {
        opened = OpenBest(path, readOnly);
    }
    if (opened.status == OpenStatus::kDamaged) {
        SetAsideResult moved = SetAside(path);
        if (!moved.target.empty()) setAside_ = moved.target;
        if (moved.error.empty()) {
            std::fprintf(stderr,
                         "vornel-xo: preference file %s is damaged; moved it to %s and started "
                         "with defaults\n",
                         path.c_str(), moved.target.c_str());
            opened = OpenBest(path, readOnly);  // should this fail too, that gets its own line
        } else if (moved.target.empty()) {
            std::fprintf(stderr,
                         "vornel-xo: preference file %s is damaged (%s) and could not be moved "
                         "aside (%s); preferences will not be saved this session\n",
                         path.c_str(), opened.reason.c_str(), moved.error.c_str());
            reported = true;
            opened.status = OpenStatus::kUnavailable;
        } else {
            std::fprintf(stderr,
                         "vornel-xo: preference file %s is damaged; moved it to %s but not its "
                         "companion %s; preferences will not be saved this session\n",
                         path.c_str(), moved.target.c_str(), moved.error.c_str());
            reported = true;
            opened.status = OpenStatus::kUnavailable;
        }
    }
    if (opened.status == OpenStatus::kOk && readOnly) {
        std::fprintf(stderr,
                     "vornel-xo: cannot write preference file %s (%s); playing with its values, "
                     "preferences will not be saved this session\n",
                     path.c_str(), opened.reason.c_str());
    } else if (opened.status != OpenStatus::kOk) {
        if (!reported) {
            std::fprintf(stderr,
                         "vornel-xo: cannot open preference file %s (%s); preferences will not "
                         "be saved this session\n",
                         path.c_str(), opened.reason.c_str());
        }
        // The game still keeps its settings for the session, in a database in memory.
        opened.db = nullptr;
        if (sqlite3_open(":memory:", &opened.db) != SQLITE_OK ||
            sqlite3_exec(opened.db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(opened.db);
            opened.db = nullptr;
        }
    }
    impl_->db = opened.db;
    if (impl_->db) {
        impl_->Prepare();
        sqlite3_busy_timeout(impl_->db, kWriteWaitMs);
    }
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

std::int32_t SqlitePreferenceStore::GetInt(const std::string& key) {
    auto v = impl_->Get(key);
    return v && std::holds_alternative<std::int32_t>(*v) ? std::get<std::int32_t>(*v) : 0;
}

float SqlitePreferenceStore::GetFloat(const std::string& key) {
    auto v = impl_->Get(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : 0.0f;
}

std::string SqlitePreferenceStore::GetString(const std::string& key) {
    auto v = impl_->Get(key);
    return v && std::holds_alternative<std::string>(*v) ? std::move(std::get<std::string>(*v))
                                                        : std::string();
}

void SqlitePreferenceStore::SetInt(const std::string& key, std::int32_t value) {
    impl_->Set(key, PrefValue(value));
}

void SqlitePreferenceStore::SetFloat(const std::string& key, float value) {
    impl_->Set(key, PrefValue(value));
}

void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) {
    impl_->Set(key, PrefValue(value));
}

bool SqlitePreferenceStore::HasKey(const std::string& key) {
    return impl_->Has(key);
}

void SqlitePreferenceStore::DeleteAll() {
    impl_->DeleteAll();
}

void SqlitePreferenceStore::RetryUnsaved() {
    impl_->Retry();
}

std::string SqlitePreferenceStore::PragmaValue(const std::string& name) {
    std::string out;
    if (!impl_->db) return out;
    for (char c : name)
        if (!std::isalpha(static_cast<unsigned char>(c)) && c != '_') return out;
    Stmt q;
    if (sqlite3_prepare_v2(impl_->db, ("PRAGMA " + name).c_str(), -1, &q.s, nullptr) == SQLITE_OK &&
        sqlite3_step(q.s) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(q.s, 0);
        if (text) out = reinterpret_cast<const char*>(text);
    }
    return out;
}

std::map<std::string, PrefValue> SqlitePreferenceStore::All() {
    std::map<std::string, PrefValue> out;
    sqlite3_stmt* s = impl_->all;
    if (s && !impl_->unsavedClear) {
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const unsigned char* key = sqlite3_column_text(s, 0);
            std::string k;
            if (key) {
                k.assign(reinterpret_cast<const char*>(key),
                         static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
            }
            if (auto v = Impl::ReadValue(s, 1)) out.emplace(std::move(k), std::move(*v));
        }
        if (rc != SQLITE_DONE) {
            impl_->Report("could not read the preferences", sqlite3_errmsg(impl_->db));
        }
        sqlite3_reset(s);
    }
    for (const auto& [key, value] : impl_->unsaved) out[key] = value;
    return out;
}

}  // namespace vx
