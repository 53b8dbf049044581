// Cost of one committed preference write and one read on the SQLite store, on a file in a
// temp folder (so on whatever disk backs it: a write includes its fsync).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/preference_store.h"

namespace {

namespace fs = std::filesystem;

class StoreDir {
  public:
    StoreDir() {
        path_ = fs::temp_directory_path() / ("vx-prefs-bench-" + std::to_string(getpid()));
        fs::remove_all(path_);
    }
    ~StoreDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file() const { return (path_ / "prefs.db").string(); }

  private:
    fs::path path_;
};

void BM_SetIntCommitted(benchmark::State& state) {
    StoreDir dir;
    vx::SqlitePreferenceStore store(dir.file());
    std::int32_t i = 0;
    for (auto _ : state) store.SetInt("volume", i++);
}
BENCHMARK(BM_SetIntCommitted);

void BM_GetInt(benchmark::State& state) {
    StoreDir dir;
    vx::SqlitePreferenceStore store(dir.file());
    store.SetInt("volume", 7);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("volume"));
}
BENCHMARK(BM_GetInt);

}  // namespace
