// The game's front doors: the window (default) and the driver (--driver), each on its backend's
// platform. The only place that knows at build time which backends exist.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Describe.h"
#include "app/Options.h"
#include "art/SpriteArt.h"
#include "platform/driver/Driver.h"
#include "platform/headless/DriverLoop.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/scene.h"
#include "platform/stop_signal.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/web_page.h"
#endif
#ifdef VX_HAVE_WINDOW
#include <SDL.h>

#include "platform/sdl/Offscreen.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/Window.h"
#endif

namespace {

int RunDriver(const vx::Options& options) {
    vx::HeadlessPlatform platform;
    vx::Application app(platform, options);
    vx::Driver::Config config;
    config.frameTime = vx::ToMicros(app.options().frameTime);
    config.screenshotDir = app.options().screenshotDir;
    vx::Driver driver(app, &platform.standIns(), config);
#ifdef VX_HAVE_WINDOW
    // The window's renderer, drawing into memory: screenshots without opening a window.
    vx::sdl::OffscreenShooter shooter;
    driver.screenshot = [&](const std::string& path, std::string& error) {
        return shooter.Shoot(app.scene(), path, error, platform.standIns().ads());
    };
#endif
    return vx::RunDriverLoop(driver, STDIN_FILENO, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    // The page: its query's options, no signals, and the browser runs the frames.
    return vx::web::RunPage(std::vector<std::string>(argv + 1, argv + argc));
#endif
    // First, before any thread starts: a stop signal ends the game as its exit popup does.
    vx::InstallStopSignals();
    // Scenes may only name sprites that the drawings know.
    vx::SetSpriteNameCheck(&vx::art::IsKnownSprite);
    std::vector<std::string> args(argv + 1, argv + argc);
    vx::Options options;
    try {
        options = vx::ParseOptions(args);
    } catch (const vx::OptionError& e) {
        std::fprintf(stderr, "vornel-xo: %s\n", e.what());
        return 2;
    }
    if (options.help) {
        std::fputs(vx::UsageText().c_str(), stdout);
        return 0;
    }
    if (options.describe) {
        const std::vector<std::string> sprites = vx::art::SceneSpriteNames();
        std::fputs(vx::DescribeText(&sprites).c_str(), stdout);
        return 0;
    }
    if (options.iconSize > 0) {
        std::string error;
        if (vx::art::WriteIconPng(options.iconSize, options.iconPath, error)) return 0;
        std::fprintf(stderr, "vornel-xo: %s\n", error.c_str());
        return 1;
    }
    try {
        if (options.driver) {
            if (!options.script.empty()) {
                std::fprintf(
                    stderr,
                    "vornel-xo: --script drives the window; the driver reads standard input\n");
                return 2;
            }
            return RunDriver(options);
        }
#ifdef VX_HAVE_WINDOW
        vx::sdl::SdlPlatform platform;
        vx::Driver::Config scriptConfig;
        scriptConfig.frameTime = vx::ToMicros(options.frameTime);
        scriptConfig.screenshotDir = options.screenshotDir;
        return vx::RunWindow(
            platform,
            [&]() -> std::unique_ptr<vx::GameHost> {
                return std::make_unique<vx::Application>(platform, options);
            },
            options.script, scriptConfig);
#else
        std::fprintf(stderr, "vornel-xo: this build has no window; run it with --driver\n");
        return 2;
#endif
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vornel-xo: %s\n", e.what());
        return 1;
    }
}
