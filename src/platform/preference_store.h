// The persistent key-value store of the game's preferences: 32-bit integers, 32-bit floats and
// texts under text keys. An absent key reads as 0, 0.0 or the empty text. Every write is
// committed before it returns, so a crash never loses a value the game has written.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace vx {

using PrefValue = std::variant<std::int32_t, float, std::string>;

class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;
    virtual std::int32_t GetInt(const std::string& key) = 0;
    virtual float GetFloat(const std::string& key) = 0;
    virtual std::string GetString(const std::string& key) = 0;
    virtual void SetInt(const std::string& key, std::int32_t value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Every key with its stored value, in key order.
    virtual std::map<std::string, PrefValue> All() = 0;
    // Tries again, without waiting, to save what the file could not take yet (the frame loop
    // calls it once a frame; a store may try less often).
    virtual void RetryUnsaved() {}
};

// A store kept in memory only, for tests and tools.
class MemoryPreferenceStore : public PreferenceStore {
  public:
    std::int32_t GetInt(const std::string& key) override;
    float GetFloat(const std::string& key) override;
    std::string GetString(const std::string& key) override;
    void SetInt(const std::string& key, std::int32_t value) override { values_[key] = value; }
    void SetFloat(const std::string& key, float value) override { values_[key] = value; }
    void SetString(const std::string& key, const std::string& value) override {
        values_[key] = value;
    }
    bool HasKey(const std::string& key) override { return values_.count(key) != 0; }
    void DeleteAll() override { values_.clear(); }
    std::map<std::string, PrefValue> All() override { return values_; }

  private:
    std::map<std::string, PrefValue> values_;
};

// The store on SQLite in WAL mode with synchronous=FULL. Opening a file that is not a readable
// store renames it aside (PATH.corrupt-YYYYMMDD-HHMMSS), says so in one line on stderr and
// starts on an empty store. A store that can be read but not written (a read-only file or
// folder, a full disk) is played from a copy in memory. A path that is not a regular file (a
// named pipe, a folder, a device) is refused, never opened, and the session runs in memory. A
// write the file does not take is kept for the session, said once on stderr, and committed with
// the next write that succeeds or a retry of the frame loop. A file that another program holds
// locked makes the first write wait a few milliseconds, and the later ones not at all, until a
// write or retry finds it free again (said once each on stderr).
class SqlitePreferenceStore : public PreferenceStore {
  public:
    explicit SqlitePreferenceStore(const std::string& path);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    std::int32_t GetInt(const std::string& key) override;
    float GetFloat(const std::string& key) override;
    std::string GetString(const std::string& key) override;
    void SetInt(const std::string& key, std::int32_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override;
    void DeleteAll() override;
    std::map<std::string, PrefValue> All() override;
    void RetryUnsaved() override;

    const std::string& path() const { return path_; }
    // The value of `PRAGMA name` on the store's own connection ("wal", "2"); empty for a name
    // that is not a plain word or a store without a file.
    std::string PragmaValue(const std::string& name);
    // Where a damaged file was moved on opening, if it was.
    const std::optional<std::string>& setAside() const { return setAside_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::optional<std::string> setAside_;
};

}  // namespace vx
