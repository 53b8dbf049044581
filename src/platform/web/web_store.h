// The browser's store: the SQLite store on a file of the page's IndexedDB-backed folder, written
// back to IndexedDB after every write, so that a tab closed after a write the game was told of
// keeps it.
//
// Supports: every PreferenceStore operation; a write-back started after each write or DeleteAll
// (the page's script runs one at a time and coalesces those that come while one runs); each
// write also put, before the call returns, in a journal in localStorage, which outlives a tab
// closed before IndexedDB's write ended, and replayed at the next opening. Limits: without
// localStorage (a private window) a write is durable only once `vornel.synced()` resolves; two
// tabs at once each keep their own copy. Depends on: the SQLite store, nlohmann-json and the
// page's script (src/platform/web/page.js).
#pragma once

#include <memory>
#include <string>

#include "platform/preference_store.h"

namespace vx::web {

// The folder IndexedDB backs; the page's script mounts it and reads it back before main().
inline constexpr const char* kStoreFolder = "/store";

class WebPreferenceStore : public PreferenceStore {
  public:
    explicit WebPreferenceStore(const std::string& path);

    std::int32_t GetInt(const std::string& key) override { return store_.GetInt(key); }
    float GetFloat(const std::string& key) override { return store_.GetFloat(key); }
    std::string GetString(const std::string& key) override { return store_.GetString(key); }
    void SetInt(const std::string& key, std::int32_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override { return store_.HasKey(key); }
    void DeleteAll() override;
    std::map<std::string, PrefValue> All() override { return store_.All(); }

  private:
    SqlitePreferenceStore store_;
};

// Asks the page to write the store's folder back to IndexedDB.
void WriteBack();

}  // namespace vx::web
