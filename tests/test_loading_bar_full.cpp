// The loading bar's last frame: a load that reaches 0.9 shows 100 % and a full bar in a frame of
// its own, seen between frames through the driver and drawn in the window, before the game scene
// takes the intro's place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_run.h"

#ifdef VX_HAVE_WINDOW
#include <cairo.h>
#endif

namespace {

using driver_run::Drive;
using driver_run::json;
using driver_run::Mode;
using driver_run::TempDir;

constexpr int kProbeFrames = 60;

// From just before the intro's 3.5 s wait ends: one frame at a time, the percentage and the bar.
std::vector<std::string> ProbeLoading() {
    std::vector<std::string> c = {"wait 3.4"};
    for (int i = 0; i < kProbeFrames; ++i) {
        c.push_back("frames 1");
        c.push_back("element progressTxt");
        c.push_back("element slider");
    }
    return c;
}

struct Shown {
    std::vector<std::string> texts;  // one per intro frame with the loading Panel up
    std::vector<double> values;
    int framesToGame = -1;  // frames after the wait until the game scene
};

Shown ReadLoading(const driver_run::Run& run) {
    Shown s;
    for (int i = 0; i < kProbeFrames; ++i) {
        const std::size_t at = 1 + static_cast<std::size_t>(i) * 3;
        if (at + 2 >= run.answers.size()) break;
        const json& text = run.answers[at + 1];
        if (text["ok"] != true) {  // no such element: the game scene is up
            s.framesToGame = i + 1;
            break;
        }
        if (text["element"]["visible"] != true) continue;
        s.texts.push_back(text["element"]["text"]);
        s.values.push_back(run.answers[at + 2]["element"]["value"]);
    }
    return s;
}

void ExpectFullLastFrame(const Shown& s) {
    ASSERT_GT(s.framesToGame, 0) << "the game scene never came";
    ASSERT_FALSE(s.texts.empty());
    EXPECT_EQ(s.texts.back(), "100%");
    EXPECT_EQ(s.values.back(), 1.0);
    // The percentage only grows, from the frame the load starts.
    for (std::size_t i = 1; i < s.values.size(); ++i) EXPECT_GE(s.values[i], s.values[i - 1]);
    EXPECT_EQ(s.texts.front(), "0%");
}

TEST(LoadingBar, TheDriverSeesTheFullBarBeforeTheGameScene) {
    TempDir dir;
    const driver_run::Run run = Drive(dir, ProbeLoading());
    ASSERT_EQ(run.status, 0);
    ExpectFullLastFrame(ReadLoading(run));
}

#ifdef VX_HAVE_WINDOW
// How much bluer than red a canvas rectangle of a screenshot is, on average (the bar's fill is
// blue, its empty track pale).
double Blueness(const std::string& png, double cx, double cy, double cw, double ch) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return -1;
    }
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // The 1080x1920 canvas, letterboxed into the picture.
    const double scale = std::min(w / 1080.0, h / 1920.0);
    const double ox = (w - 1080 * scale) / 2, oy = (h - 1920 * scale) / 2;
    const unsigned char* d = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    double sum = 0;
    int n = 0;
    for (int y = int(oy + cy * scale); y < int(oy + (cy + ch) * scale); ++y)
        for (int x = int(ox + cx * scale); x < int(ox + (cx + cw) * scale); ++x) {
            const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(d + y * stride)[x];
            sum += double(p & 0xff) - double((p >> 16) & 0xff);
            ++n;
        }
    cairo_surface_destroy(s);
    return n ? sum / n : -1;
}

// Named for the window, whose tests run without leak checks (SDL's libraries come and go).
TEST(WindowLoadingBar, DrawsTheFullBarBeforeTheGameScene) {
    TempDir dir;
    // The window's script mode draws every frame it runs, so what the driver reads between
    // frames there is what the window showed.
    const driver_run::Run run = Drive(dir, ProbeLoading(), Mode::WindowScript);
    ASSERT_EQ(run.status, 0);
    const Shown s = ReadLoading(run);
    ExpectFullLastFrame(s);
    ASSERT_GT(s.framesToGame, 1);

    // The picture of that last loading frame: the bar's far end is filled like its start.
    std::vector<std::string> shot = {"wait 3.4", "frames " + std::to_string(s.framesToGame - 1),
                                     "element progressTxt", "screenshot full.png"};
    const driver_run::Run pic = Drive(dir, shot, Mode::WindowScript);
    ASSERT_EQ(pic.status, 0);
    ASSERT_EQ(pic.answers.size(), shot.size());
    ASSERT_EQ(pic.answers[2]["element"]["text"], "100%");
    ASSERT_EQ(pic.answers[3]["ok"], true) << pic.answers[3].dump();
    const std::string png = (dir.path() / "full.png").string();
    // The slider spans x 140..940, y 1420..1464 of the canvas; its last 30 units are blue too.
    const double start = Blueness(png, 160, 1430, 30, 24);
    const double end = Blueness(png, 900, 1430, 30, 24);
    EXPECT_GT(start, 100);
    EXPECT_GT(end, 100) << "the bar's end is not filled";
}
#endif

}  // namespace
