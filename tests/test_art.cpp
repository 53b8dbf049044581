// The game's drawings: every sprite name draws, the themes differ, the marks are opaque tiles,
// and the app icon fills its square with the marks inside a launcher's mask.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "art/SpriteArt.h"
#include "colour_mean.h"
#include "driver_run.h"

namespace {

using namespace vx::art;

// Mean colour of a sprite composited over mid grey, so transparent parts count the same for all.
Mean SpriteMean(const std::string& name, int w, int h) {
    cairo_surface_t* s = RenderSprite(name, w, h);
    // The function returns a value, so it can't use ASSERT_NE, which needs a void function. The
    // failure is recorded here and the next check leaves before the null surface is read.
    EXPECT_NE(s, nullptr) << name;
    Mean m;
    if (!s) return m;
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The stride counts bytes, so the row offset is added to the byte pointer before the
            // cast, and x then steps in whole pixels.
            std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
            double a = (p >> 24) / 255.0;
            // Cairo's colour channels are already multiplied by alpha, so only the grey is
            // weighted here. A clear pixel adds 128 to each sum, an opaque one its own colour.
            m.r += ((p >> 16) & 0xff) + 128 * (1 - a);
            m.g += ((p >> 8) & 0xff) + 128 * (1 - a);
            m.b += (p & 0xff) + 128 * (1 - a);
        }
    }
    cairo_surface_destroy(s);
    const double n = double(w) * h;
    return {m.r / n, m.g / n, m.b / n};
}

TEST(SpriteArt, ThemesLookVisiblyDifferent) {
    const std::array<std::string, 3> themes{"default", "dark", "purple"};
    for (const std::string base : {"menuBackground_", "cell_", "gameBackground_", "star_",
                                   "winnerFrame3_", "winnerFrame4_"}) {
        std::array<Mean, 3> means;
        for (std::size_t i = 0; i < 3; ++i) means[i] = SpriteMean(base + themes[i], 108, 192);
        // Starting j after i compares each pair once: 0-1, 0-2 and 1-2.
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = i + 1; j < 3; ++j)
                EXPECT_GT(Distance(means[i], means[j]), 12.0)
                    << base << themes[i] << " vs " << base << themes[j];
    }
    // The default theme is the light one, the dark one dark.
    Mean light = SpriteMean("menuBackground_default", 108, 192);
    Mean dark = SpriteMean("menuBackground_dark", 108, 192);
    // The sums run from 0 to 765, so the light menu must average over 200 a channel and the dark
    // one, checked next, under about 67.
    EXPECT_GT(light.r + light.g + light.b, 600);
    EXPECT_LT(dark.r + dark.g + dark.b, 200);
}

TEST(SpriteArt, EveryNameDrawsAndUnknownNamesDoNot) {
    std::vector<std::string> names{
        "cross",        "nought",       "starWon",         "winX3",       "winO3",    "winX4",
        "winO4",        "logo",         "introBackground", "soundOn",     "soundOff", "button",
        "buttonSmall",  "popup",        "header",          "playerX",     "playerO",  "videoLoaded",
        "videoLoading", "themeDefault", "themeDark",       "themePurple", "input"};
    // The 18 themed names are built from base and theme, which brings the list to 41.
    for (const char* t : {"default", "dark", "purple"})
        for (const char* b : {"menuBackground_", "gameBackground_", "winnerFrame3_",
                              "winnerFrame4_", "cell_", "star_"})
            names.push_back(std::string(b) + t);
    for (const std::string& name : names) {
        cairo_surface_t* s = RenderSprite(name, 64, 48);
        // A null surface has to end the test here, since its pixels are read next.
        ASSERT_NE(s, nullptr) << name;
        const unsigned char* d = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        // Counts pixels with any alpha above zero, so faint ones count too.
        int opaque = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                opaque += (reinterpret_cast<const std::uint32_t*>(d + y * stride)[x] >> 24) > 0;
        // The integer division makes the limit 153 of the 3072 pixels, about 5%.
        EXPECT_GT(opaque, 64 * 48 / 20) << name << " is almost empty";
        cairo_surface_destroy(s);
    }
    // A marked cell is an opaque tile: nothing of what lies under it shows through.
    for (const char* mark : {"cross", "nought"}) {
        cairo_surface_t* s = RenderSprite(mark, 100, 100);
        ASSERT_NE(s, nullptr);
        const unsigned char* d = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        // Samples every third pixel from 20 to 77 both ways, 400 points in all. The outer 20
        // pixels are left out, so the tile's border isn't held to this.
        for (int y = 20; y < 80; y += 3)
            for (int x = 20; x < 80; x += 3)
                ASSERT_EQ(reinterpret_cast<const std::uint32_t*>(d + y * stride)[x] >> 24, 255u)
                    << mark << " is see-through at " << x << "," << y;
        cairo_surface_destroy(s);
    }
    // A known base with an unknown theme must fail as a whole name. A null result leaves no
    // surface to destroy.
    EXPECT_EQ(RenderSprite("menuBackground_green", 64, 48), nullptr);
    EXPECT_EQ(RenderSprite("", 64, 48), nullptr);
    // Themed pieces and marks of the two players must not be confused.
    EXPECT_GT(Distance(SpriteMean("cross", 60, 60), SpriteMean("nought", 60, 60)), 20);
}

struct Pixel {
    double r, g, b, a;
};
// Straight-alpha channels in 0..1 of a premultiplied ARGB32 surface's pixel.
Pixel At(cairo_surface_t* s, int x, int y) {
    // Reads the surface's memory directly and doesn't flush it, so a caller that has drawn on the
    // surface must flush it first.
    const unsigned char* row =
        cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    const double a = (p >> 24) / 255.0;
    // Dividing by alpha undoes the premultiplication: a stored red of 64 under alpha 128 gives
    // 0.5. A clear pixel gives 0, which avoids dividing by zero.
    auto c = [&](int shift) { return a > 0 ? ((p >> shift) & 0xff) / 255.0 / a : 0.0; };
    return {c(16), c(8), c(0), a};
}

TEST(Icon, FillsItsSquareWithTheMarksInsideTheMaskableCircle) {
    // A home screen's mask (a circle, a rounded square) keeps at least the central circle of
    // radius 40% of the side; the rest is background, which must reach every edge.
    for (int size : {48, 192, 512}) {
        cairo_surface_t* s = RenderIcon(size);
        ASSERT_NE(s, nullptr) << size;
        ASSERT_EQ(cairo_image_surface_get_width(s), size);
        ASSERT_EQ(cairo_image_surface_get_height(s), size);
        int seeThrough = 0, red = 0, blue = 0, markOutside = 0;
        // For size 48 the centre is 24 and the radius 19.2 pixels.
        const double c = size / 2.0, safe = size * 0.4;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const Pixel p = At(s, x, y);
                // Even alpha 254 counts as see-through, so the later check for zero demands a
                // fully opaque square.
                seeThrough += p.a < 1;
                const bool isRed = p.r > 0.75 && p.g < 0.45 && p.b < 0.5;
                const bool isBlue = p.b > 0.75 && p.r < 0.35 && p.g < 0.65;
                red += isRed;
                blue += isBlue;
                // The background is pale (greys and light blues): any strong colour is a mark
                // or the star.
                const double spread = std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
                // The half added to x and y measures from the pixel's centre, which keeps the test
                // symmetrical about the middle of the icon.
                if (spread > 0.35 && std::hypot(x + 0.5 - c, y + 0.5 - c) > safe) ++markOutside;
            }
        cairo_surface_destroy(s);
        EXPECT_EQ(seeThrough, 0) << size;
        EXPECT_EQ(markOutside, 0) << size;
        // The X and the O, each a good share of the picture.
        EXPECT_GT(red, size * size / 40) << size;
        // One fortieth is 2.5% of the area, so at size 48 each colour needs more than 57 pixels.
        EXPECT_GT(blue, size * size / 40) << size;
    }
    // The sizes just outside the accepted range, 0 and one above the maximum, and a negative one
    // must give null and not an empty surface.
    for (int size : {0, -1, kMaxIconSize + 1}) EXPECT_EQ(RenderIcon(size), nullptr) << size;
}

TEST(SpriteArt, AWonLineIsStruckInTheWinnersColourWithALightEdge) {
    for (const bool cross : {true, false}) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 40);
        cairo_t* cr = cairo_create(s);
        // The stroke runs level along y = 20 from x = 10 to 110, which leaves clear surface above
        // and below it for the samples.
        DrawWinStroke(cr, 10, 20, 110, 20, 12, 4, cross);
        cairo_destroy(cr);
        // Cairo requires a flush before the pixel memory is read directly, as At does.
        cairo_surface_flush(s);
        // Half of the 12-wide stroke ends at y = 26 and the edge of 4 reaches y = 30, so y = 28
        // lies in the middle of the edge and y = 35 beyond it. At returns plain values, so the
        // surface can go before they are checked.
        const Pixel mid = At(s, 60, 20), edge = At(s, 60, 20 + 6 + 2), outside = At(s, 60, 35);
        cairo_surface_destroy(s);
        // The cross's red or the nought's blue along the middle.
        if (cross) {
            EXPECT_GT(mid.r, 0.8);
            EXPECT_LT(mid.b, 0.5);
        } else {
            EXPECT_GT(mid.b, 0.8);
            EXPECT_LT(mid.r, 0.3);
        }
        EXPECT_EQ(mid.a, 1);
        EXPECT_GT(std::min({edge.r, edge.g, edge.b}), 0.95) << cross;
        EXPECT_GT(edge.a, 0.9) << cross;
        // A new ARGB32 surface starts fully transparent, so zero alpha here shows that the stroke
        // didn't spill this far.
        EXPECT_EQ(outside.a, 0) << cross;
    }
}

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so a lost file fails the comparison with
// its expected text.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The size of the PNG at `p`, or 0 when it is not one cairo reads.
int PngSize(const fs::path& p) {
    // On failure cairo returns a surface in an error state, not null, so asking its status and
    // destroying it are both valid.
    cairo_surface_t* s = cairo_image_surface_create_from_png(p.c_str());
    int size = 0;
    // A readable PNG that isn't square also gives 0, so a matching size vouches for both sides.
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_width(s) == cairo_image_surface_get_height(s))
        size = cairo_image_surface_get_width(s);
    cairo_surface_destroy(s);
    return size;
}

TEST(Icon, WritesAPngAndRefusesWhatItMustNotOverwrite) {
    driver_run::TempDir dir;
    const fs::path icon = dir.path() / "icon.png";
    std::string error;
    ASSERT_TRUE(WriteIconPng(64, icon.string(), error)) << error;
    EXPECT_EQ(PngSize(icon), 64);
    // An earlier icon is replaced.
    ASSERT_TRUE(WriteIconPng(32, icon.string(), error)) << error;
    // The second icon has another size, so reading 32 proves that the file was rewritten.
    EXPECT_EQ(PngSize(icon), 32);

    const fs::path notes = dir.path() / "notes.txt";
    std::ofstream(notes) << "keep me";
    fs::create_directories(dir.path() / "folder.png");
    struct Case {
        const char* what;
        int size;
        std::string path;
    };
    const std::vector<Case> refused = {
        {"no size", 0, (dir.path() / "zero.png").string()},
        {"a negative size", -5, (dir.path() / "negative.png").string()},
        {"too large", kMaxIconSize + 1, (dir.path() / "huge.png").string()},
        {"no path", 64, ""},
        {"a folder", 64, (dir.path() / "folder.png").string()},
        {"a file that is not a PNG", 64, notes.string()},
        {"a missing folder", 64, (dir.path() / "missing" / "icon.png").string()},
    };
    for (const Case& c : refused) {
        // Cleared for each case, so a message left by the previous one can't satisfy the check
        // that a refusal explains itself.
        error.clear();
        EXPECT_FALSE(WriteIconPng(c.size, c.path, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_EQ(ReadFile(notes), "keep me");
    // Nothing else was left behind: no refused icon, no half-written one.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    // Directory iteration has no set order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder.png", "icon.png", "notes.txt"}));
}

TEST(Icon, TheGameWritesItFromItsCommandLine) {
    driver_run::TempDir dir;
    // Runs the game through the shell, so callers put their paths in quotes. Each run overwrites
    // stderr.txt, which therefore holds only the latest run's messages.
    auto run = [&](const std::string& args) {
        const std::string cmd = std::string("'") + VX_BINARY + "' " + args + " 2>'" +
                                (dir.path() / "stderr.txt").string() + "'";
        const int status = std::system(cmd.c_str());
        // A run that didn't exit normally, such as one ended by a signal, gives -1, which matches
        // none of the expected codes.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const fs::path icon = dir.path() / "icon-192.png";
    EXPECT_EQ(run("--icon 192 '" + icon.string() + "'"), 0);
    EXPECT_EQ(PngSize(icon), 192);
    const fs::path notes = dir.path() / "notes.txt";
    std::ofstream(notes) << "keep me";
    // A refused write exits with 1, while a zero size or a missing path, tried below, exits with
    // 2.
    EXPECT_EQ(run("--icon 192 '" + notes.string() + "'"), 1);
    EXPECT_EQ(ReadFile(notes), "keep me");
    // Must come before the next run, which replaces the messages. The complaint has to name the
    // file it refused.
    EXPECT_NE(ReadFile(dir.path() / "stderr.txt").find("notes.txt"), std::string::npos);
    EXPECT_EQ(run("--icon 0 '" + icon.string() + "'"), 2);
    EXPECT_EQ(run("--icon 192"), 2);
}

}  // namespace
