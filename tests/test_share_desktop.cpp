// Share off Android: the share button copies the game's store link to the clipboard and shows a
// check mark beside itself for a moment; the calls through the Android bridge are the same on
// every platform, and on Android nothing is copied.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "driver_run.h"

#ifdef VX_HAVE_WINDOW
#include <SDL.h>
#include <SDL_ttf.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "app/Application.h"
#include "platform/scene.h"
#include "platform/sdl/Window.h"
#endif

namespace {

using driver_run::Drive;
using driver_run::json;
using driver_run::TempDir;

// The store link as the game's settings give it.
std::string StoreLink() {
    std::ifstream in(std::string(VX_SOURCE_DIR "/assets/settings.json"));
    // With exceptions turned off, a missing or malformed file parses to a discarded value;
    // contains() is false for it, so the caller gets an empty string instead of a throw.
    const json settings = json::parse(in, nullptr, false);
    return settings.contains("links") ? settings["links"].value("gameStore", "") : "";
}

// One run of the driver: platform goes into its --platform option, and copies says both whether
// the link must reach the clipboard and whether the note must show.
struct PlatformCase {
    const char* platform;
    bool copies;
};

TEST(ShareDesktop, CopiesTheStoreLinkAndShowsTheNoteOffAndroidOnly) {
    const std::string link = StoreLink();
    ASSERT_FALSE(link.empty());
    // Answers are read by position, one for each command: 1, 4 and 7 are the note before the
    // press, just after it and 1.6 seconds later, 3 is the device and 5 the bridge. Inserting a
    // command shifts the indices used below.
    const std::vector<std::string> commands = {
        "wait 7",   "element shareCopiedImg", "press bu_share_game",
        "device",   "element shareCopiedImg", "bridge",
        "wait 1.6", "element shareCopiedImg"};
    std::vector<json> bridges;
    for (const PlatformCase& c : {PlatformCase{"Android", false}, PlatformCase{"Linux", true}}) {
        SCOPED_TRACE(c.platform);
        TempDir dir;
        const driver_run::Run run =
            Drive(dir, commands, driver_run::Mode::Driver, std::string("--platform ") + c.platform);
        ASSERT_EQ(run.status, 0);
        ASSERT_EQ(run.answers.size(), commands.size());
        for (const json& a : run.answers) ASSERT_EQ(a["ok"], true) << a.dump();
        EXPECT_EQ(run.answers[1]["element"]["visible"], false);
        const json copied = run.answers[3]["copied"];
        // The whole list is compared, so copying the link twice on one press would fail as well.
        EXPECT_EQ(copied, c.copies ? json::array({link}) : json::array()) << copied.dump();
        EXPECT_EQ(run.answers[3]["opened"], json::array());
        EXPECT_EQ(run.answers[4]["element"]["visible"], c.copies);
        EXPECT_EQ(run.answers[4]["element"]["sprite"], "copied");
        EXPECT_EQ(run.answers[7]["element"]["visible"], false) << "the note stays for a moment";
        bridges.push_back(run.answers[5]["calls"]);
    }
    // The share sheet's calls are made as they always were, whatever the platform.
    ASSERT_EQ(bridges.size(), 2u);
    // Two empty lists would compare equal, so the first must hold calls for the comparison to mean
    // anything.
    EXPECT_FALSE(bridges[0].empty());
    EXPECT_EQ(bridges[0], bridges[1]);
}

// The presses come at about 7 and 8 seconds. The look at 9 is 2 seconds after the first press,
// longer than one note lasts, but only 1 second after the second; the look at 9.6 is 1.6 seconds
// after the second, when the note must be gone.
TEST(ShareDesktop, ASecondCopyKeepsTheNoteUpForItsOwnTime) {
    TempDir dir;
    const std::vector<std::string> commands = {
        "wait 7", "press bu_share_game",    "wait 1",   "press bu_share_game",
        "wait 1", "element shareCopiedImg", "wait 0.6", "element shareCopiedImg",
        "device"};
    const driver_run::Run run = Drive(dir, commands, driver_run::Mode::Driver, "--platform Linux");
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.answers.size(), commands.size());
    EXPECT_EQ(run.answers[5]["element"]["visible"], true) << "the first copy's time hid it";
    EXPECT_EQ(run.answers[7]["element"]["visible"], false);
    EXPECT_EQ(run.answers[8]["copied"].size(), 2u);
}

#ifdef VX_HAVE_WINDOW
// How much of a rectangle of a screenshot (in its pixels) is the note's green.
double GreenShare(const std::string& png, const SDL_Rect& r) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    // Cairo hands back a surface object even when loading fails, so the status is what tells, and
    // the object still has to be destroyed.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return -1;
    }
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    int green = 0, n = 0;
    // The rectangle is clipped to the image, so a note partly outside the screenshot is measured
    // by its visible part alone.
    for (int y = std::max(0, r.y); y < std::min(h, r.y + r.h); ++y)
        for (int x = std::max(0, r.x); x < std::min(w, r.x + r.w); ++x) {
            // The stride counts bytes and may exceed four times the width, so the row offset is
            // added before the cast to 32-bit pixels.
            const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(d + y * stride)[x];
            const int red = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Green must be bright and clearly lead the other channels: (40, 180, 90) counts,
            // while a light grey (200, 200, 200) fails the test against red.
            green += g > 140 && g > red + 60 && g > b + 40;
            ++n;
        }
    cairo_surface_destroy(s);
    // A rectangle wholly off the image has no pixels; -1 lies outside the 0 to 1 range of real
    // shares and avoids dividing by zero.
    return n ? double(green) / n : -1;
}

// Named for the window, whose tests run without leak checks (SDL's libraries come and go).
TEST(WindowShareDesktop, ShareCopiesToTheClipboardAndDrawsTheCheckMark) {
    // SDL reads the driver names when a subsystem starts, so they are set before SDL_Init.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir dir;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0);
    // Replaces whatever the clipboard held, so a link found there later comes from the press.
    SDL_SetClipboardText("");
    {
        vx::Options o;
        o.prefsPath = (dir.path() / "p.sqlite3").string();
        o.language = "English";
        o.platform = "Linux";
        o.seed = 1;
        vx::sdl::SdlPlatform platform;
        vx::Application app(platform, o);
        vx::sdl::WindowConfig c;
        c.hidden = true;
        c.software = true;
        vx::sdl::GameWindow window(app, platform, c);
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                window.PollEvents();
                window.RunFrame(16667);
                window.Draw();
            }
        };
        // 420 frames of 16667 microseconds make about 7 seconds, the same wait the driver tests
        // use before pressing.
        frames(60 * 7);
        ASSERT_EQ(app.scene().name(), "game");
        vx::Element* note = app.scene().Find("shareCopiedImg");
        ASSERT_NE(note, nullptr);
        std::string error;
        const std::string before = (dir.path() / "before.png").string();
        ASSERT_TRUE(window.Screenshot(before, error)) << error;

        auto* share = app.scene().FindAs<vx::Button>("bu_share_game");
        ASSERT_NE(share, nullptr);
        window.renderer().UpdateLayout();
        const SDL_Rect r = window.renderer().layout().ToPixels(share->rect);
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window.window(), &ww, &wh);
        const vx::sdl::Layout& l = window.renderer().layout();
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = 1;
        // Mouse events use window coordinates while the layout is in output pixels, which can
        // differ on dense displays. With an output 1600 wide and a window 800 wide, a centre at
        // 400 becomes 200.
        e.button.x = static_cast<int>((r.x + r.w / 2) * float(ww) / float(l.outW));
        e.button.y = static_cast<int>((r.y + r.h / 2) * float(wh) / float(l.outH));
        window.HandleEvent(e);
        // The same event is reused, so the release lands exactly where the press did.
        e.type = SDL_MOUSEBUTTONUP;
        window.HandleEvent(e);
        // Two frames are enough to draw the note and far too short for it to run out.
        frames(2);

        char* text = SDL_GetClipboardText();
        EXPECT_EQ(std::string(text ? text : ""), StoreLink());
        // SDL allocates the returned text, and the caller must release it with SDL_free.
        SDL_free(text);
        const std::string after = (dir.path() / "after.png").string();
        ASSERT_TRUE(window.Screenshot(after, error)) << error;
        // Where the window draws the note (the banner above the canvas moves it).
        const SDL_Rect at = window.renderer().layout().ToPixels(note->rect);
        // The same rectangle is measured in both shots, so green already in the background would
        // fail here and can't pass for the check mark.
        EXPECT_LT(GreenShare(before, at), 0.05);
        EXPECT_GT(GreenShare(after, at), 0.4) << "no check mark beside the button";
    }
    // The inner block has ended by now, so the window, application and platform are destroyed
    // before the libraries shut down.
    TTF_Quit();
    SDL_Quit();
}
#endif

}  // namespace
