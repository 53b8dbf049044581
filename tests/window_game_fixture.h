// The game in a hidden software window, driven by SDL events as a person drives it, started on a
// store of its own and run up to the game scene.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "platform/scene.h"
#include "platform/sdl/Window.h"

class WindowGameTest : public ::testing::Test {
  protected:
    // `tag` names the test's folder; `frames` of 1/60 s bring the game past its intro.
    void Launch(const std::string& tag, bool sound, int frames) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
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
