// One headless frame of the game scene on the main menu: the cost of the frame loop when the
// player is looking at a still menu.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/Application.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

std::filesystem::path TempDir(const char* tag) {
    auto dir = std::filesystem::temp_directory_path() /
               (std::string("vx-bench-") + tag + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

void BM_HeadlessFrameOnMainMenu(benchmark::State& state) {
    auto dir = TempDir("frame");
    vx::Options options;
    options.driver = true;
    options.prefsPath = (dir / "p.sqlite3").string();
    options.language = "English";
    options.seed = 1;
    {
        vx::HeadlessPlatform platform;
        vx::Application app(platform, options);
        const vx::Micros frame = vx::ToMicros(options.frameTime);
        // Past the intro (3.5 s and the load) and the logo phase (2.5 s).
        for (int i = 0; i < 60 * 8; ++i) app.RunFrame(frame);
        for (auto _ : state) app.RunFrame(frame);
        state.counters["scene_is_game"] = app.scene().name() == "game" ? 1 : 0;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessFrameOnMainMenu)->Unit(benchmark::kMicrosecond);

}  // namespace
