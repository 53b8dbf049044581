// The browser's store: SQLite on the IndexedDB-backed folder, written back after each write.
#include "platform/web/web_store.h"

#include <emscripten.h>

namespace vx::web {

// The page's script keeps one write-back running at a time and queues one more behind it.
EM_JS(void, vx_js_write_back, (), {
    if (Module.vornelWriteBack) Module.vornelWriteBack();
});

void WriteBack() {
    vx_js_write_back();
}

WebPreferenceStore::WebPreferenceStore(const std::string& path) : store_(path) {
    // Opening may have set a damaged file aside or made the file: the folder changed.
    WriteBack();
}

void WebPreferenceStore::SetInt(const std::string& key, std::int32_t value) {
    store_.SetInt(key, value);
    WriteBack();
}

void WebPreferenceStore::SetFloat(const std::string& key, float value) {
    store_.SetFloat(key, value);
    WriteBack();
}

void WebPreferenceStore::SetString(const std::string& key, const std::string& value) {
    store_.SetString(key, value);
    WriteBack();
}

void WebPreferenceStore::DeleteAll() {
    store_.DeleteAll();
    WriteBack();
}

}  // namespace vx::web
