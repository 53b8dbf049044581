// Every text and control reads at a glance in every theme: measured on the driver's screenshots,
// each element's crop puts its most common colour (what lies behind) against its most extreme
// one (the ink), and the two stand apart by the contrast ratio the common accessibility rule
// asks (4.5:1 for text, 3:1 for large text and for the shapes of controls).
#ifdef VX_HAVE_WINDOW

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "contrast.h"
#include "driver_run.h"
#include "platform/device.h"
#include "platform/preference_store.h"

namespace {

using driver_run::Drive;
using driver_run::TempDir;
using nlohmann::json;

// The size of the driver's screenshots: the canvas at half its size, without bars.
constexpr int kShotW = 540, kShotH = 960;
constexpr double kScale = kShotW / 1080.0;

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
};

// An element's rect on the canvas, from the scene description (rects are relative to the
// parent's).
Box CanvasRect(const json& doc, const std::string& name) {
    std::map<std::string, const json*> byName;
    for (const json& e : doc["elements"]) byName[e["name"].get<std::string>()] = &e;
    Box b;
    bool first = true;
    for (const json* e = byName.at(name); e;) {
        const json& r = (*e)["rect"];
        b.x += r[0].get<double>();
        b.y += r[1].get<double>();
        if (first) b.w = r[2].get<double>(), b.h = r[3].get<double>();
        first = false;
        e = e->contains("parent") ? byName.at((*e)["parent"].get<std::string>()) : nullptr;
    }
    return b;
}

// The most common colour of the middle of a crop (to 4 bits a channel) against the pixel that
// stands out from it most.
double CropContrast(cairo_surface_t* shot, const Box& canvas) {
    const unsigned char* data = cairo_image_surface_get_data(shot);
    const int stride = cairo_image_surface_get_stride(shot);
    // The middle 40 % of the width: where a short text and its plate or face lie.
    const int x0 = std::clamp(int(std::lround((canvas.x + canvas.w * 0.3) * kScale)), 0, kShotW),
              x1 = std::clamp(int(std::lround((canvas.x + canvas.w * 0.7) * kScale)), 0, kShotW),
              y0 = std::clamp(int(std::lround(canvas.y * kScale)), 0, kShotH),
              y1 = std::clamp(int(std::lround((canvas.y + canvas.h) * kScale)), 0, kShotH);
    std::vector<std::uint32_t> pixels;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            pixels.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] &
                             0xffffff);
    if (pixels.empty()) return 0;
    return vx_test::MostContrast(pixels, vx_test::Luminance(vx_test::MostCommon(pixels)));
}

// A store as the game would have written it with both themes unlocked and `theme` in force.
void StoreWithTheme(const TempDir& dir, const char* theme, bool bannerClickSpent) {
    vx::SqlitePreferenceStore store((dir.path() / "p.sqlite3").string());
    store.SetInt("hard_wins", 5);
    store.SetInt("rewardedPurple", 1);
    store.SetString("theme", theme);
    // The day's banner click spent: no banner is asked for, so no room is kept for one and the
    // canvas fills the screenshot from its top.
    if (bannerClickSpent) store.SetString("dateBannerClick", vx::TodayTextFor(2026, 12, 23));
}

struct Row {
    const char* screen;
    const char* element;
    double least;
};

// Text on the screens, popups and controls; the empty stars are shapes (3:1); the app's name
// and the scores' title are large text (3:1).
const std::vector<Row> kRows = {
    {"menu", "app_name_txt", 3.0},
    {"menu", "bu_new_game_txt", 4.5},
    {"menu", "bu_exit_txt", 4.5},
    {"settings", "bu_back_setting_txt", 4.5},
    {"settings", "tv_sound_txt", 4.5},
    {"settings", "tv_theme_txt", 4.5},
    {"reset", "tv_confirm_reset_msg_txt", 4.5},
    {"reset", "bu_reset_no_icon", 4.5},
    {"scores", "scoresTitle", 3.0},
    {"scores", "tv_wins_txt", 4.5},
    {"scores", "tv_easy_txt", 4.5},
    {"scores", "easyWinsTxt", 4.5},
    {"type", "bu_back_txt", 4.5},
    {"type", "bu_player_x3_txt", 4.5},
    {"names", "bu_back_main_menu_txt", 4.5},
    {"names", "tv_player1_txt", 4.5},
    {"names", "if_enter_name_txt", 4.5},
    {"names", "bu_start_icon", 4.5},
    {"level", "LevelTxt", 4.5},
    {"board", "bu_back_game_txt", 4.5},
    {"board", "Player1NameTxt", 4.5},
    {"board", "Player2NameTxt", 4.5},
    {"board", "StarsScore1_0", 3.0},
    {"board", "StarsScore2_2", 3.0},
    {"winner", "winnerTxt", 4.5},
    {"winner", "bu_next_winner_icon", 4.5},
    {"exit", "tv_confirm_exit_msg_txt", 4.5},
    {"exit", "bu_back_txt_2", 4.5},
};

// One walk through the screens of the rows, a screenshot of each named after it.
std::vector<std::string> Walk() {
    return {"wait 7",
            "screenshot menu.png",
            "press bu_settings",
            "screenshot settings.png",
            "press bu_reset_game",
            "screenshot reset.png",
            "press bu_reset_no",
            "press bu_back_setting",
            "press bu_scores",
            "screenshot scores.png",
            "press bu_back_score",
            "press bu_new_game",
            "screenshot type.png",
            "press bu_com_x3",
            "screenshot level.png",
            "press bu_back_names",
            "press bu_player_x3",
            "screenshot names.png",
            "type player1Input Ann",
            "type player2Input Bob",
            "press bu_start",
            "press cellX3_1",
            "screenshot board.png",
            "press cellX3_4",
            "press cellX3_2",
            "press cellX3_5",
            "press cellX3_3",
            "screenshot winner.png",
            "press bu_next_winner",
            "press bu_back_game",
            "press bu_back_type",
            "press bu_exit",
            "screenshot exit.png",
            "quit"};
}

TEST(Contrast, EveryTextAndControlStandsOutInEveryTheme) {
    std::ifstream in(std::string(VX_SOURCE_DIR "/assets/scenes/game.json"));
    const json doc = json::parse(in);
    for (const char* theme : {"default", "dark", "purple"}) {
        SCOPED_TRACE(theme);
        TempDir dir;
        StoreWithTheme(dir, theme, /*bannerClickSpent=*/true);
        const std::vector<std::string> walk = Walk();
        const driver_run::Run run =
            Drive(dir, walk, driver_run::Mode::Driver, "--ads manual --today 2026-12-23");
        ASSERT_EQ(run.status, 0);
        ASSERT_EQ(run.answers.size(), walk.size());
        for (std::size_t i = 0; i < walk.size(); ++i)
            ASSERT_EQ(run.answers[i].value("ok", false), true)
                << walk[i] << ": " << run.answers[i].dump();
        std::map<std::string, cairo_surface_t*> shots;
        for (const Row& row : kRows) {
            cairo_surface_t*& shot = shots[row.screen];
            if (!shot) {
                const std::string path = (dir.path() / (std::string(row.screen) + ".png")).string();
                shot = cairo_image_surface_create_from_png(path.c_str());
                ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS) << path;
                ASSERT_EQ(cairo_image_surface_get_width(shot), kShotW);
                ASSERT_EQ(cairo_image_surface_get_height(shot), kShotH);
            }
            EXPECT_GE(CropContrast(shot, CanvasRect(doc, row.element)), row.least)
                << row.screen << ": " << row.element;
        }
        for (auto& [name, shot] : shots) cairo_surface_destroy(shot);
    }
}

// The test banner over the menu suits the theme's screen: it stands apart from the screen under
// it by no more than 3:1 (it does not glare over a dark screen), while its text reads at 4.5:1.
TEST(Contrast, TheBannerSuitsTheScreenUnderIt) {
    for (const char* theme : {"default", "dark", "purple"}) {
        SCOPED_TRACE(theme);
        TempDir dir;
        StoreWithTheme(dir, theme, /*bannerClickSpent=*/false);
        const std::vector<std::string> walk = {"wait 7", "screenshot menu.png", "quit"};
        const driver_run::Run run = Drive(dir, walk);
        ASSERT_EQ(run.status, 0);
        cairo_surface_t* shot =
            cairo_image_surface_create_from_png((dir.path() / "menu.png").string().c_str());
        ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
        // The strip: a 320x50 banner at the full width, never more than an eighth of the height.
        const double strip = std::min(kShotH / 8.0, kShotW * 50.0 / 320.0) / kScale;
        // Rows of the whole width: the strip, and the screen just under it.
        const Box banner{0, 0, 1080, strip * 0.9};
        const Box under{0, strip + 10, 1080, 60};
        const Box text{540, strip * 0.2, 400, strip * 0.6};
        auto common = [&](const Box& b) {
            // The most common colour's luminance: CropContrast's ground, read on its own.
            const unsigned char* data = cairo_image_surface_get_data(shot);
            const int stride = cairo_image_surface_get_stride(shot);
            std::vector<std::uint32_t> pixels;
            for (int y = int(b.y * kScale); y < int((b.y + b.h) * kScale); ++y)
                for (int x = 0; x < kShotW; ++x)
                    pixels.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]);
            return vx_test::Luminance(vx_test::MostCommon(pixels));
        };
        EXPECT_LE(vx_test::ContrastRatio(common(banner), common(under)), 3.0)
            << "the banner glares";
        EXPECT_GE(CropContrast(shot, text), 4.5) << "the banner's text";
        cairo_surface_destroy(shot);
    }
}

}  // namespace

#endif  // VX_HAVE_WINDOW
