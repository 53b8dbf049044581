// The driver's `prefs` answer against the number of stored keys: it should grow linearly (the
// reported complexity), so that a store with many keys is still answered at once.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "platform/driver/Driver.h"
#include "platform/host.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"

namespace {

// Only the store (and the runtime every command may look at) is reached by `prefs`.
class StoreOnlyHost : public vx::GameHost {
  public:
    vx::Scene& scene() override { throw std::logic_error("no scene"); }
    vx::Runtime& runtime() override { return runtime_; }
    vx::Device& device() override { throw std::logic_error("no device"); }
    vx::PreferenceStore& store() override { return store_; }
    void RunFrame(vx::Micros) override {}
    void Restart() override {}
    bool quitRequested() override { return false; }
    void SetLogWrittenByHost(bool) override {}

    vx::Runtime runtime_{1};
    vx::MemoryPreferenceStore store_;
};

void BM_PrefsAnswer(benchmark::State& state) {
    StoreOnlyHost host;
    for (long i = 0; i < state.range(0); ++i) {
        const std::string key = "key" + std::to_string(i);
        if (i % 3 == 0)
            host.store_.SetInt(key, static_cast<int>(i));
        else if (i % 3 == 1)
            host.store_.SetFloat(key, 0.5f);
        else
            host.store_.SetString(key, "Ann");
    }
    vx::Driver driver(host, nullptr, vx::Driver::Config{});
    if (driver.Execute("prefs").rfind("{\"ok\":true", 0) != 0) state.SkipWithError("refused");
    for (auto _ : state) benchmark::DoNotOptimize(driver.Execute("prefs"));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PrefsAnswer)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 16)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
