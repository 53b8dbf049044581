// Fuzzes the driver's command core on a running game: every input is a few command lines run
// through Driver::Execute on one game that lives across inputs, so the commands meet every
// screen the inputs lead to. Each line must get one JSON answer; nothing may crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/Application.h"
#include "app/Options.h"
#include "platform/driver/Driver.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/number_text.h"

namespace {

namespace fs = std::filesystem;

struct Game {
    fs::path dir;
    vx::HeadlessPlatform platform;
    std::unique_ptr<vx::Application> app;
    std::unique_ptr<vx::Driver> driver;

    Game() {
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        dir = base / ("vx_fuzz_driver_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        vx::Options o = vx::ParseOptions({"--driver", "--prefs", (dir / "p.sqlite3").string(),
                                          "--language", "English", "--seed", "1", "--assets",
                                          VX_ASSETS_DIR, "--screenshot-dir", dir.string()});
        app = std::make_unique<vx::Application>(platform, o);
        NewDriver();
        driver->Execute("wait 7");
    }
    ~Game() {
        driver.reset();
        app.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void NewDriver() {
        vx::Driver::Config config;
        // Ten-second frames keep a day-long wait to a few thousand frames.
        config.frameTime = vx::ToMicros(10);
        config.screenshotDir = dir.string();
        driver = std::make_unique<vx::Driver>(*app, &platform.standIns(), config);
    }
};

Game& TheGame() {
    static Game game;
    return game;
}

// A line that would only run frames for long: the parser sees it, the game does not.
bool TooLong(std::string_view line) {
    if (line.rfind("frames ", 0) != 0) return false;
    long long n = 0;
    return vx::ParseWhole(line.substr(7), n) && n > 2000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Game& game = TheGame();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    int lines = 0;
    while (!input.empty() && lines < 32) {
        const std::size_t end = input.find('\n');
        const std::string line(input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        ++lines;
        if (TooLong(line)) continue;
        const std::string answer = game.driver->Execute(line);
        const auto parsed = nlohmann::json::parse(answer, nullptr, false);
        if (!parsed.is_object() || !parsed.contains("ok") || answer.find('\n') != std::string::npos)
            std::abort();
        if (game.driver->finished()) game.NewDriver();
    }
    return 0;
}
