// The preference stores: the in-memory one and the one on an SQLite file, which checks the file
// on opening, sets a damaged file aside instead of losing it, and commits every write at once.
#include "platform/preference_store.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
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

// A non-empty file without SQLite's header is not a database. Telling so before SQLite opens it
// keeps SQLite from rebuilding a -shm beside it, so the companions are set aside as found.
bool HasForeignHeader(const std::string& path) {
    static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its NUL
    std::ifstream in(path, std::ios::binary);
    char head[sizeof kMagic] = {};
    in.read(head, sizeof head);
    const std::streamsize got = in.gcount();
    return got > 0 && (got < static_cast<std::streamsize>(sizeof head) ||
                       std::memcmp(head, kMagic, sizeof head) != 0);
}

// Opens and checks the store at path; on kOk the database is in WAL mode with the table made.
Opened Open(const std::string& path) {
    Opened out;
    if (HasForeignHeader(path)) {
        out.status = OpenStatus::kDamaged;
        out.reason = "not an SQLite database";
        return out;
    }
    sqlite3* db = nullptr;
    // A relative name gets "./" so that ":memory:" or "file:..." stay plain file names.
    std::string name = !path.empty() && path[0] == '/' ? path : "./" + path;
    int rc =
        sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        out.reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return out;
    }
    sqlite3_busy_timeout(db, 5000);
    // Closing a damaged WAL database must not checkpoint into it: it is kept as found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    out = Check(db);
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

    ~Impl() {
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

    static bool BindKey(sqlite3_stmt* s, const std::string& key) {
        return sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) ==
               SQLITE_OK;
    }

    static std::optional<PrefValue> ReadValue(sqlite3_stmt* s, int typeColumn) {
        int valueColumn = typeColumn + 1;
        switch (sqlite3_column_int(s, typeColumn)) {
            case kInt:
                return PrefValue(static_cast<std::int32_t>(sqlite3_column_int(s, valueColumn)));
            case kFloat:
                // SQLite keeps a NaN as NULL; nothing else makes a float row NULL.
                if (sqlite3_column_type(s, valueColumn) == SQLITE_NULL) {
                    return PrefValue(std::numeric_limits<float>::quiet_NaN());
                }
                return PrefValue(static_cast<float>(sqlite3_column_double(s, valueColumn)));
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
        if (!get) return std::nullopt;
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

    template <class Bind>
    void Set(const std::string& key, TypeCode type, Bind bindValue) {
        if (!set) return;
        int rc = SQLITE_OK;
        if (!BindKey(set, key) || sqlite3_bind_int(set, 2, type) != SQLITE_OK ||
            bindValue(set) != SQLITE_OK) {
            rc = sqlite3_errcode(db);
        } else {
            rc = sqlite3_step(set);
        }
        if (rc != SQLITE_DONE) {
            Report("could not save preference \"" + key + "\"", sqlite3_errmsg(db));
        }
        sqlite3_reset(set);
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
    Opened opened = Open(path);
    bool reported = false;
    if (opened.status == OpenStatus::kDamaged) {
        SetAsideResult moved = SetAside(path);
        if (!moved.target.empty()) setAside_ = moved.target;
        if (moved.error.empty()) {
            std::fprintf(stderr,
                         "vornel-xo: preference file %s is damaged; moved it to %s and started "
                         "with defaults\n",
                         path.c_str(), moved.target.c_str());
            opened = Open(path);  // should this fail too, that gets its own line below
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
    if (opened.status != OpenStatus::kOk) {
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
    if (impl_->db) impl_->Prepare();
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
    impl_->Set(key, kInt, [&](sqlite3_stmt* s) { return sqlite3_bind_int(s, 3, value); });
}

void SqlitePreferenceStore::SetFloat(const std::string& key, float value) {
    impl_->Set(key, kFloat, [&](sqlite3_stmt* s) {
        return sqlite3_bind_double(s, 3, static_cast<double>(value));
    });
}

void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) {
    impl_->Set(key, kText, [&](sqlite3_stmt* s) {
        return sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    });
}

bool SqlitePreferenceStore::HasKey(const std::string& key) {
    sqlite3_stmt* s = impl_->has;
    if (!s) return false;
    int rc = Impl::BindKey(s, key) ? sqlite3_step(s) : sqlite3_errcode(impl_->db);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        impl_->Report("could not read preference \"" + key + "\"", sqlite3_errmsg(impl_->db));
    }
    sqlite3_reset(s);
    return rc == SQLITE_ROW;
}

void SqlitePreferenceStore::DeleteAll() {
    sqlite3_stmt* s = impl_->clear;
    if (!s) return;
    if (sqlite3_step(s) != SQLITE_DONE) {
        impl_->Report("could not delete the preferences", sqlite3_errmsg(impl_->db));
    }
    sqlite3_reset(s);
}

std::map<std::string, PrefValue> SqlitePreferenceStore::All() {
    std::map<std::string, PrefValue> out;
    sqlite3_stmt* s = impl_->all;
    if (!s) return out;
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
    return out;
}

}  // namespace vx
