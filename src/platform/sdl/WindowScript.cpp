// The window's script mode: driver commands read from a file, presses as taps on the Buttons'
// centres, screenshots of the window as drawn.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/driver/Driver.h"
#include "platform/driver/line_reader.h"
#include "platform/scene.h"
#include "platform/sdl/Window.h"
#include "platform/stop_signal.h"

namespace vx::sdl {

void GameWindow::TapButton(Button& b) {
    SyncAdInset();
    renderer_->UpdateLayout();
    const Layout& l = renderer_->layout();
    const SDL_Rect r = l.ToPixels(b.rect);
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(window_);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>((r.x + r.w / 2) * float(ww) / float(std::max(l.outW, 1)));
    e.button.y = static_cast<int>((r.y + r.h / 2) * float(wh) / float(std::max(l.outH, 1)));
    // A script's press is a command, answered as done or refused: it does not wait for a
    // popup's animation as a finger does.
    auto settling = std::move(input_.settling);
    input_.settling = nullptr;
    HandleEvent(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    HandleEvent(e);
    input_.settling = std::move(settling);
}

int GameWindow::RunScript(const std::string& file, const Driver::Config& config) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "vornel-xo: cannot read the script %s\n", file.c_str());
        return 2;
    }
    Driver driver(host_, &platform_.standIns(), config);
    scripted_ = true;
    bool closed = false;
    driver.frame = [this, &closed, frameTime = config.frameTime] {
        if (!PollEvents()) closed = true;
        RunFrame(frameTime);
        Draw();
    };
    driver.screenshot = [this](const std::string& path, std::string& error) {
        return Screenshot(path, error);
    };
    // A press by name is a mouse tap on the Button's centre, so whatever would stop a finger
    // (a popup over it) stops the script too.
    driver.tap = [this](Button& b) { TapButton(b); };
    RunFrame(0);
    Draw(true);
    StartSound();
    // The same reader as the driver's: a huge line costs no memory and one refusal.
    LineReader reader(fd, StopWakeFd());
    std::string line;
    while (!driver.finished() && !closed && !StopRequested()) {
        const LineReader::Result got = reader.Next(line);
        if (got == LineReader::Result::End || got == LineReader::Result::Stopped) break;
        std::cout << (got == LineReader::Result::Line ? driver.Execute(line)
                                                      : Driver::LineTooLong())
                  << "\n"
                  << std::flush;
    }
    ::close(fd);
    return 0;
}

}  // namespace vx::sdl
