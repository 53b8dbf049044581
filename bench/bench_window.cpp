// Cost of drawing one frame of the 3x3 board screen at 1080x1920 with SDL's software renderer:
// after a cell changed, after the whole screen changed, with nothing changed, and from empty
// caches (the first frame of a screen or of a new window size). Each includes the present.
// VX_BENCH_THEME=dark or purple draws the board in that theme (unlocked in the store first).
#ifdef VX_HAVE_WINDOW

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "platform/driver/Driver.h"
#include "platform/preference_store.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/Window.h"

namespace {

namespace fs = std::filesystem;

struct BoardScreen {
    fs::path dir;
    vx::sdl::SdlPlatform platform;
    std::unique_ptr<vx::Application> app;
    std::unique_ptr<vx::sdl::GameWindow> window;

    BoardScreen() {
        // A display named by the caller (bench/xvfb_bench.sh: x11) is kept, so the showing of
        // the changed rectangles is measured too.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "vx_bench: no video for the window benchmarks: %s\n",
                         SDL_GetError());
            std::exit(1);
        }
        dir = fs::temp_directory_path() / ("vx-window-bench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        vx::Options o;
        o.prefsPath = (dir / "p.sqlite3").string();
        o.language = "English";
        o.seed = 1;
        if (const char* theme = std::getenv("VX_BENCH_THEME"); theme && *theme) {
            vx::SqlitePreferenceStore store(o.prefsPath);
            store.SetInt("hard_wins", 5);
            store.SetInt("rewardedPurple", 1);
            store.SetString("theme", theme);
        }
        app = std::make_unique<vx::Application>(platform, o);
        vx::sdl::WindowConfig c;
        c.width = 1080;
        c.height = 1920;
        c.software = true;
        const char* video = SDL_GetCurrentVideoDriver();
        c.hidden = !video || std::string(video) == "offscreen";
        c.sound = false;
        window = std::make_unique<vx::sdl::GameWindow>(*app, platform, c);
        vx::Driver driver(*app, &platform.standIns(), vx::Driver::Config{});
        for (const char* cmd :
             {"wait 7", "press bu_new_game", "press bu_player_x3", "type player1Input Ann",
              "type player2Input Bob", "press bu_start", "press cellX3_1", "press cellX3_5"})
            driver.Execute(cmd);
    }
    ~BoardScreen() {
        window.reset();
        app.reset();
        SDL_Quit();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Runs the draw after changing one element: a Button (a cell) is greyed and back in turn, the
// way the cells stop taking taps while the computer thinks; anything else is touched.
void DrawAfterTouching(benchmark::State& state, const char* name) {
    BoardScreen s;
    s.window->Draw(true);
    vx::Element* e = s.app->scene().Find(name);
    if (!e) {
        state.SkipWithError("the board screen lacks the element");
        return;
    }
    auto* button = e->kind() == vx::ElementKind::Button ? static_cast<vx::Button*>(e) : nullptr;
    for (auto _ : state) {
        if (button)
            button->SetInteractable(!button->interactable());
        else
            e->Touch();
        s.window->Draw(true);
    }
}

// A cell greyed or back (the empty cells, while the computer thinks): its part of the picture
// is drawn again, then the frame shown. A greyed picture is the software renderer's modulated
// blend, the dearest kind of cell.
void BM_DrawBoardFrameCellGreyed(benchmark::State& state) {
    DrawAfterTouching(state, "cellX3_9");
}
BENCHMARK(BM_DrawBoardFrameCellGreyed)->Unit(benchmark::kMillisecond);

// A frame while a mark pops into its cell, as the window's loop draws it: only that cell (and
// where the mark reached the frame before) is drawn again. Once the mark has settled it is
// taken off and placed again, outside the timing.
void BM_DrawBoardFrameMarkPoppingIn(benchmark::State& state) {
    BoardScreen s;
    s.window->Draw(true);
    auto* cell = s.app->scene().FindAs<vx::Button>("cellX3_9");
    const vx::Sprite* mark = s.app->scene().FindSprite("cross");
    if (!cell || !mark) {
        state.SkipWithError("the board screen lacks the cell or the cross");
        return;
    }
    const vx::Sprite* empty = cell->sprite();
    for (auto _ : state) {
        if (!s.window->NeedsEveryFrame()) {
            state.PauseTiming();
            cell->SetSprite(empty);
            s.window->Draw();
            cell->SetSprite(mark);
            state.ResumeTiming();
        }
        s.window->Draw();
    }
}
BENCHMARK(BM_DrawBoardFrameMarkPoppingIn)->Unit(benchmark::kMillisecond);

// The full-screen background changed: every element is drawn again.
void BM_DrawBoardFrameFullRepaint(benchmark::State& state) {
    DrawAfterTouching(state, "MainGameImage_panel");
}
BENCHMARK(BM_DrawBoardFrameFullRepaint)->Unit(benchmark::kMillisecond);

// Nothing in the tree changed (a caret blink, a focus move): the still layer is copied.
void BM_DrawBoardFrameStill(benchmark::State& state) {
    BoardScreen s;
    s.window->Draw(true);
    for (auto _ : state) s.window->Draw(true);
}
BENCHMARK(BM_DrawBoardFrameStill)->Unit(benchmark::kMillisecond);

void BM_DrawBoardFrameColdCaches(benchmark::State& state) {
    BoardScreen s;
    for (auto _ : state) {
        s.window->renderer().ClearCaches();
        s.window->Draw(true);
    }
}
BENCHMARK(BM_DrawBoardFrameColdCaches)->Unit(benchmark::kMillisecond);

// The round just won: the winning line across the top row and the winner popup over the board.
void WinRound(BoardScreen& s) {
    s.window->Draw(true);  // the board as it was: the win then comes in as a change
    vx::Driver driver(*s.app, &s.platform.standIns(), vx::Driver::Config{});
    for (const char* cmd : {"press cellX3_2", "press cellX3_9", "press cellX3_3"})
        driver.Execute(cmd);
}

// Settled: the line and the popup are still; an empty cell's part of the picture is drawn again.
void BM_DrawBoardFrameWinLine(benchmark::State& state) {
    BoardScreen s;
    WinRound(s);
    s.window->Draw(true);
    for (int i = 0; i < 30; ++i) s.app->RunFrame(16667);  // past every animation
    s.window->Draw(true);
    auto* cell = s.app->scene().FindAs<vx::Button>("cellX3_4");
    if (!cell || (cell->sprite() && cell->sprite()->mark)) {
        state.SkipWithError("the board screen lacks an empty cell");
        return;
    }
    for (auto _ : state) {
        cell->SetInteractable(!cell->interactable());
        s.window->Draw(true);
    }
}
BENCHMARK(BM_DrawBoardFrameWinLine)->Unit(benchmark::kMillisecond);

// A frame while the popup comes in (a tenth of a second into it): the whole tree, the popup
// drawn apart and brought in faded and scaled, the line growing.
void BM_DrawBoardFramePopupComingIn(benchmark::State& state) {
    BoardScreen s;
    WinRound(s);
    s.window->Draw(true);
    for (int i = 0; i < 6; ++i) s.app->RunFrame(16667);
    if (!s.window->NeedsEveryFrame()) {
        state.SkipWithError("the popup is not coming in");
        return;
    }
    for (auto _ : state) s.window->Draw(true);
}
BENCHMARK(BM_DrawBoardFramePopupComingIn)->Unit(benchmark::kMillisecond);

// Laying out one long text in a name's box (the header's), from an empty layout cache: the cost
// must grow with the text's length, not with its square (compare the 50,000 and 200,000 rows).
void BM_FitLongText(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    TTF_Init();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        vx::sdl::TextCache text(sdl);
        std::string name;
        for (long i = 0; i < state.range(0); ++i) name += (i % 7 == 6) ? ' ' : 'W';
        for (auto _ : state) {
            text.Clear();
            benchmark::DoNotOptimize(text.Fit(name, 60, true, 500, 110).px);
        }
        state.SetComplexityN(state.range(0));
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    TTF_Quit();
}
BENCHMARK(BM_FitLongText)
    ->Arg(16)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

#endif  // VX_HAVE_WINDOW
