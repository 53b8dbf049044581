// What the window's tests share: SDL without a display or a sound card, taps and typing queued as
// SDL events, and the game in a hidden software window, driven by those events as a person
// drives it, started on a store of its own and run up to the game scene.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "platform/elements.h"
#include "platform/scene.h"
#include "platform/sdl/Window.h"

namespace vx_test {

// SDL's offscreen video and dummy audio, whatever the machine has.
inline void UseHeadlessSdl() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A mouse press and release at the centre of `r` (output pixels), queued for the window's next
// frame.
inline void PushTapAt(const SDL_Rect& r) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = r.x + r.w / 2;
    e.button.y = r.y + r.h / 2;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
}

// The same at the element's centre.
inline void PushTap(vx::sdl::GameWindow& window, const vx::Element& element) {
    PushTapAt(window.renderer().layout().ToPixels(element.rect));
}

// A finger's tap at a point given as fractions of the window's output, down at `downMs` and up
// `heldMs` later (the events' timestamps), handed to the window at once.
inline void HandleFingerTap(vx::sdl::GameWindow& window, float fx, float fy, Uint32 downMs,
                            Uint32 heldMs) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.timestamp = downMs;
    e.tfinger.fingerId = 1;
    e.tfinger.x = fx;
    e.tfinger.y = fy;
    window.HandleEvent(e);
    e.type = SDL_FINGERUP;
    e.tfinger.timestamp = downMs + heldMs;
    window.HandleEvent(e);
}

// A key pressed, handed to the window at once.
inline void HandleKey(vx::sdl::GameWindow& window, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    window.HandleEvent(e);
}

// Typed text, queued for the window's next frame.
inline void PushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    SDL_PushEvent(&e);
}

}  // namespace vx_test

class WindowGameTest : public ::testing::Test {
  protected:
    // `tag` names the test's folder; `frames` of 1/60 s bring the game past its intro.
    void Launch(const std::string& tag, bool sound, int frames) {
        vx_test::UseHeadlessSdl();
        dir_ = std::filesystem::temp_directory_path() / (tag + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0);
        vx::Options o;
        o.prefsPath = (dir_ / "p.sqlite3").string();
        o.language = "English";
        o.seed = 1;
        platform_ = std::make_unique<vx::sdl::SdlPlatform>();
        app_ = std::make_unique<vx::Application>(*platform_, o);
        vx::sdl::WindowConfig c;
        c.hidden = true;
        c.software = true;
        c.sound = sound;
        window_ = std::make_unique<vx::sdl::GameWindow>(*app_, *platform_, c);
        Frames(frames);
        ASSERT_EQ(app_->scene().name(), "game");
    }
    void TearDown() override {
        window_.reset();
        app_.reset();
        platform_.reset();
        TTF_Quit();
        SDL_Quit();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // As the window's loop: the events so far, then a frame and its picture.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            window_->PollEvents();
            window_->RunFrame(16667);
            window_->Draw();
        }
    }

    std::filesystem::path dir_;
    std::unique_ptr<vx::sdl::SdlPlatform> platform_;
    std::unique_ptr<vx::Application> app_;
    std::unique_ptr<vx::sdl::GameWindow> window_;
};
