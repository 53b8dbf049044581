// Fuzzes the preference store opening arbitrary bytes as its file: it must open (setting a
// damaged file aside), answer every read, take writes and close, never crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/preference_store.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    static const fs::path dir =
        (fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path()) /
        ("vx_fuzz_store_" + std::to_string(::getpid()));
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path file = dir / "p.sqlite3";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        vx::SqlitePreferenceStore store(file.string());
        for (const auto& [key, value] : store.All()) {
            (void)value;
            store.GetInt(key);
            store.GetFloat(key);
            store.GetString(key);
            store.HasKey(key);
        }
        store.GetString("player1");
        store.SetInt("sound", 1);
        store.SetString("player1", "Ann");
        store.GetInt("sound");
    }
    fs::remove_all(dir, ec);
    return 0;
}
