// The browser's store: SQLite on the IndexedDB-backed folder, written back after each write,
// with a journal of the writes not yet in IndexedDB kept in the page's localStorage.
#include "platform/web/web_store.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace vx::web {

namespace {

// The page's script keeps one write-back running at a time and queues one more behind it; each
// one that ends drops the journal entries that were written before it started.
EM_JS(void, vx_js_write_back, (), {
    if (Module.vornelWriteBack) Module.vornelWriteBack();
});

// localStorage takes a write at once, and keeps it when the tab closes; IndexedDB's write-back
// may not have ended by then.
EM_JS(void, vx_js_journal_add, (const char* entry), {
    if (Module.vornelJournalAdd) Module.vornelJournalAdd(UTF8ToString(entry));
});

// The journal as a JSON array of entries (malloc'd; the caller frees it).
EM_JS(char*, vx_js_journal_read, (), {
    const text = Module.vornelJournalRead ? Module.vornelJournalRead() : "[]";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

void Journal(const char* op, const std::string& key, const nlohmann::json& value) {
    nlohmann::json entry = {{"op", op}, {"key", key}, {"value", value}};
    vx_js_journal_add(entry.dump().c_str());
}

}  // namespace

void WriteBack() {
    vx_js_write_back();
}

WebPreferenceStore::WebPreferenceStore(const std::string& path) : store_(path) {
    // The writes a closed tab left in the journal and not in IndexedDB, in their order. Written
    // again, those that had reached it change nothing.
    char* text = vx_js_journal_read();
    const nlohmann::json journal = nlohmann::json::parse(text ? text : "[]", nullptr, false);
    std::free(text);
    std::size_t replayed = 0;
    if (journal.is_array()) {
        for (const nlohmann::json& e : journal) {
            if (!e.is_object() || !e.contains("op") || !e["op"].is_string()) continue;
            const std::string op = e["op"];
            const nlohmann::json key = e.value("key", nlohmann::json());
            const nlohmann::json value = e.value("value", nlohmann::json());
            if (op == "clear") {
                store_.DeleteAll();
            } else if (!key.is_string()) {
                continue;
            } else if (op == "int" && value.is_number_integer()) {
                store_.SetInt(key, value.get<std::int32_t>());
            } else if (op == "float" && value.is_number()) {
                store_.SetFloat(key, static_cast<float>(value.get<double>()));
            } else if (op == "text" && value.is_string()) {
                store_.SetString(key, value.get<std::string>());
            } else {
                continue;
            }
            ++replayed;
        }
    }
    if (replayed > 0)
        std::fprintf(stderr, "vornel-xo: %zu write(s) of a closed tab taken from the journal\n",
                     replayed);
    // Opening may have set a damaged file aside or made the file: the folder changed.
    WriteBack();
}

void WebPreferenceStore::SetInt(const std::string& key, std::int32_t value) {
    store_.SetInt(key, value);
    Journal("int", key, value);
    WriteBack();
}

void WebPreferenceStore::SetFloat(const std::string& key, float value) {
    store_.SetFloat(key, value);
    // As a double, the float's exact value: it reads back as the same float.
    Journal("float", key, static_cast<double>(value));
    WriteBack();
}

void WebPreferenceStore::SetString(const std::string& key, const std::string& value) {
    store_.SetString(key, value);
    Journal("text", key, value);
    WriteBack();
}

void WebPreferenceStore::DeleteAll() {
    store_.DeleteAll();
    Journal("clear", "", nullptr);
    WriteBack();
}

}  // namespace vx::web
