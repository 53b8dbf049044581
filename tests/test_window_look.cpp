// What a player sees in the window: every Label's text inside its box in both languages and at
// several window sizes (with the real font), the rules of fitted text, the name fields, the
// keyboard's way through a form, the bars beside the canvas and the smallest window, and text
// on each theme's background.
#ifdef VX_HAVE_WINDOW

#include <SDL.h>
#include <SDL_ttf.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "contrast.h"
#include "game/GameManager.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/Window.h"
#include "temp_dir.h"
#include "text/LanguageManager.h"
#include "window_game_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace vx;
using namespace vx::sdl;
using vx_test::UseHeadlessSdl;

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

// `lines` hold `text`'s words in order, each whole unless, alone, it is wider than the box at the
// size drawn: then its pieces follow one another, each cut between whole UTF-8 code points.
::testing::AssertionResult WordsKept(TextCache& cache, const FittedText& f, const std::string& text,
                                     bool bold, int boxW) {
    const std::vector<std::string> drawn = Words(Joined(f.lines));
    std::size_t at = 0;
    for (const std::string& word : Words(text)) {
        if (at < drawn.size() && drawn[at] == word) {
            ++at;
            continue;
        }
        if (cache.Width(word, f.px, bold) <= boxW)
            return ::testing::AssertionFailure() << "\"" << word << "\" cut though it fits";
        std::string joined;
        while (at < drawn.size() && joined.size() < word.size()) {
            const std::string& piece = drawn[at++];
            const auto lead = static_cast<unsigned char>(piece.front());
            if ((lead & 0xC0) == 0x80)
                return ::testing::AssertionFailure()
                       << "a piece of \"" << word << "\" starts inside a character";
            joined += piece;
        }
        if (joined != word)
            return ::testing::AssertionFailure()
                   << "\"" << word << "\" drawn as \"" << joined << "\"";
    }
    if (at != drawn.size()) return ::testing::AssertionFailure() << "words drawn beyond the text";
    return ::testing::AssertionSuccess();
}

// The crosses' red as the winning line draws it.
bool IsLineRed(int r, int g, int b) {
    return r > 180 && g < 110 && b < 120;
}

// A software renderer drawing into memory, with the window's fonts.
class WindowTextCanvas : public ::testing::Test {
  protected:
    void SetUp() override {
        UseHeadlessSdl();
        ASSERT_EQ(TTF_Init(), 0);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(sdl_, nullptr);
        text_ = std::make_unique<TextCache>(sdl_);
    }
    void TearDown() override {
        text_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (surface_) SDL_FreeSurface(surface_);
        TTF_Quit();
    }
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<TextCache> text_;
};

// What fitting promises, case by case: the size, the lines, and a block inside the box.
TEST_F(WindowTextCanvas, ShrinksThenWrapsBetweenWords) {
    struct Row {
        const char* name;
        std::string text;
        int maxPx, boxW, boxH;
        bool fullSize;                   // drawn at the asked size
        std::vector<std::string> lines;  // empty: not checked
    };
    const std::vector<Row> rows = {
        {"fits as it is", "Scores", 40, 400, 60, true, {"Scores"}},
        // One word too wide for its column: smaller, still whole, still one line.
        {"long word shrinks", "Victoires", 56, 200, 70, false, {"Victoires"}},
        // Too long for one line even at the floor, and room for two: broken between words.
        {"sentence wraps", "Do you really want to reset the game ?", 56, 500, 200, true, {}},
        {"own line breaks kept", "Your score is\n3", 40, 600, 120, true, {"Your score is", "3"}},
        // Neither shrinking to the floor nor wrapping fits: smaller still, never cut.
        {"name in a narrow box", "Wwwwwwwwwwwwwwww", 60, 250, 50, false, {"Wwwwwwwwwwwwwwww"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const FittedText& f = text_->Fit(r.text, r.maxPx, true, r.boxW, r.boxH);
        EXPECT_LE(f.width, r.boxW);
        EXPECT_LE(f.height, r.boxH);
        EXPECT_EQ(Words(Joined(f.lines)), Words(r.text)) << Joined(f.lines);
        if (r.fullSize) {
            EXPECT_EQ(f.px, r.maxPx);
        } else {
            EXPECT_LT(f.px, r.maxPx);
        }
        if (!r.lines.empty()) {
            EXPECT_EQ(f.lines, r.lines);
        }
        // The size is the largest that fits: one pixel more and a line is too wide or too many.
        if (!r.fullSize && f.lines.size() == 1) {
            EXPECT_GT(text_->Width(r.text, f.px + 1, true), r.boxW);
        }
    }
    // The sentence takes more than one line, each within the box.
    const FittedText& s = text_->Fit("Do you really want to reset the game ?", 56, true, 500, 200);
    EXPECT_GE(s.lines.size(), 2u);
    for (int w : s.widths) EXPECT_LE(w, 500);
}

// A number never ends a line away from the word it counts, when the two fit on a line.
TEST_F(WindowTextCanvas, ANumberStaysWithItsWord) {
    struct Row {
        std::string text;
        int boxW;
    };
    const std::vector<Row> rows = {
        {"Vous devez gagner le niveau difficile 5 fois pour déverrouiller ce thème.", 440},
        {"Vous devez gagner le niveau moyen 5 fois pour déverrouiller ce thème.", 330},
        {"Wwwwwwwwwwwwwwww a gagné 2 étoiles", 420},
        {"Ann has won 1 star", 140},
    };
    for (const Row& r : rows) {
        for (int w = r.boxW; w <= r.boxW + 120; w += 8) {
            const FittedText& f = text_->Fit(r.text, 24, false, w, 400);
            ASSERT_EQ(Words(Joined(f.lines)), Words(r.text));
            for (std::size_t i = 0; i + 1 < f.lines.size(); ++i) {
                const std::vector<std::string> words = Words(f.lines[i]);
                ASSERT_FALSE(words.empty());
                const std::string& last = words.back();
                EXPECT_FALSE(std::all_of(last.begin(), last.end(),
                                         [](char c) { return c >= '0' && c <= '9'; }))
                    << w << " px: \"" << f.lines[i] << "\" / \"" << f.lines[i + 1] << "\"";
            }
        }
    }
}

// A text that cannot fit at all is cut into pieces that each fit, in order and complete; and a
// text of 50,000 characters is laid out at all (how fast is bench/'s business).
TEST_F(WindowTextCanvas, HandlesTextsNoBoxCanHold) {
    const std::string huge(300, 'W');
    const FittedText& f = text_->Fit(huge, 40, false, 60, 40);
    std::string all;
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
        EXPECT_LE(f.widths[i], 60);
        all += f.lines[i];
    }
    EXPECT_EQ(all, huge);
    const std::string name(50000, 'a');
    const FittedText& g = text_->Fit(name, 60, true, 500, 110);
    for (int w : g.widths) EXPECT_LE(w, 500);
    EXPECT_FALSE(g.lines.empty());
}

// The game's scenes without a window, measured by software renderers drawing into memory with
// the window's fonts at a tall, a landscape and the smallest window.
class WindowTextFit : public ::testing::Test {
  protected:
    void SetUp() override {
        UseHeadlessSdl();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0);
        ASSERT_EQ(TTF_Init(), 0);
    }
    void TearDown() override {
        TTF_Quit();
        SDL_Quit();
    }
    // The game in `language`, on a store of its own.
    Options InLanguage(const char* language) const {
        Options o;
        o.prefsPath = (dir_.path() / (std::string(language) + ".sqlite3")).string();
        o.language = language;
        o.seed = 1;
        return o;
    }
    // `check(renderer, w, h)` at each window size.
    template <typename Check>
    void AtEverySize(Check check) {
        for (auto [w, h] :
             {std::pair{540, 960}, std::pair{1280, 720}, std::pair{kMinWindowW, kMinWindowH}}) {
            SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
            ASSERT_NE(sdl, nullptr);
            {
                TextCache text(sdl);
                Renderer renderer(sdl, text);
                text_ = &text;
                check(renderer, w, h);
                text_ = nullptr;
            }
            SDL_DestroyRenderer(sdl);
            SDL_FreeSurface(surface);
        }
    }
    vx_test::TempDir dir_;
    TextCache* text_ = nullptr;  // the renderer's, during a check
};

// Every Label of both scenes, with the texts the game writes into it, in English and French, at
// every window size: inside its box, words whole.
TEST_F(WindowTextFit, EveryLabelFitsItsBoxInBothLanguagesAtEverySize) {
    for (const char* language : {"English", "French"}) {
        std::map<std::string, std::string> t;
        for (const auto& f : LanguageManager::TextFields())
            if (f.english) t[f.name] = std::string(language) == "French" ? f.french : f.english;
        // The texts the game writes at run time, by Label; the longest names a field takes.
        const std::vector<std::string> names = {"Wwwwwwwwwwwwwwww", "Mmmmmmmmmmmmmmmm",
                                                "Éléonore-Maëlys", t["tv_computer"]};
        std::map<std::string, std::vector<std::string>> runtime;
        for (const std::string& n : names) {
            runtime["Player1NameTxt"].push_back(n);
            runtime["Player2NameTxt"].push_back(n);
            for (const std::string& end : {"1 " + t["tv_star"], "2 " + t["tv_stars"], t["tv_game"]})
                runtime["winnerTxt"].push_back(n + " " + t["tv_has_win"] + " " + end);
        }
        for (const char* level : {"tv_easy", "tv_medium", "tv_hard"}) {
            runtime["LevelTxt"].push_back(t[level]);
            runtime["LevelGameTxt"].push_back(t[level]);
        }
        runtime["SoundTxt"] = {"On", "Off"};
        runtime["progressTxt"] = {"100%"};
        for (int i = 1; i <= 7; ++i)
            runtime["equalTxt"].push_back(
                t[i == 1 ? std::string("tv_equal_msg") : "tv_equal_msg" + std::to_string(i)]);
        runtime["warningThemeText"] = {t["tv_theme_warning_msg1"] + "4",
                                       t["tv_theme_warning_msg2"] + "4"};
        for (const char* tally : {"easyWinsTxt", "hardLosesTxt"}) runtime[tally] = {"9999"};

        HeadlessPlatform platform;
        Application app(platform, InLanguage(language));
        for (int scene : {0, 1}) {
            app.ReplaceScene(scene);
            app.RunFrame(16667);
            AtEverySize([&](Renderer& renderer, int w, int h) {
                int checked = 0;
                for (Element* e : app.scene().elements()) {
                    if (e->kind() != ElementKind::Label) continue;
                    auto* label = static_cast<Label*>(e);
                    std::vector<std::string> texts{label->text()};
                    if (auto it = runtime.find(label->name()); it != runtime.end())
                        texts.insert(texts.end(), it->second.begin(), it->second.end());
                    const std::string own = label->text();
                    for (const std::string& s : texts) {
                        label->SetText(s);
                        const FittedText& f = renderer.FitLabel(*label);
                        const SDL_Rect box = renderer.layout().ToPixels(label->rect);
                        SCOPED_TRACE(std::string(language) + " " + std::to_string(w) + "x" +
                                     std::to_string(h) + " " + label->name() + ": " + s);
                        EXPECT_LE(f.width, box.w);
                        EXPECT_LE(f.height, box.h);
                        EXPECT_TRUE(WordsKept(*text_, f, s, label->bold, box.w)) << Joined(f.lines);
                        ++checked;
                    }
                    label->SetText(own);
                }
                EXPECT_GT(checked, scene == 0 ? 1 : 60);
            });
        }
    }
}

// A row or a column of Buttons under one parent reads as one: their captions at one size, and so
// the two players' names and the scores' column heads, in both languages at every window size.
TEST_F(WindowTextFit, CaptionsOfARowAndPairedTextsShareOneSize) {
    for (const char* language : {"English", "French"}) {
        HeadlessPlatform platform;
        Application app(platform, InLanguage(language));
        app.ReplaceScene(1);
        app.RunFrame(16667);
        Scene& scene = app.scene();
        // Names of different widths, as a match between "Ann" and a long name shows them.
        scene.FindAs<Label>("Player1NameTxt")->SetText("Ann");
        scene.FindAs<Label>("Player2NameTxt")->SetText("Éléonore-Maëlys");
        std::vector<std::vector<const Label*>> sets;
        auto caption = [](const Element* button) -> const Label* {
            for (const Element* c : button->children())
                if (c->kind() == ElementKind::Label) return static_cast<const Label*>(c);
            return nullptr;
        };
        std::map<std::tuple<const Element*, int, float, float>, std::vector<const Label*>> lines;
        for (const Element* e : scene.elements()) {
            if (e->kind() != ElementKind::Button || scene.CellOf(e).grid) continue;
            const Label* l = caption(e);
            if (!l) continue;
            lines[{e->parent(), 0, e->rect.y, e->rect.h}].push_back(l);  // a row
            lines[{e->parent(), 1, e->rect.x, e->rect.w}].push_back(l);  // a column
        }
        for (auto& [key, labels] : lines)
            if (labels.size() > 1) sets.push_back(labels);
        ASSERT_GE(sets.size(), 4u);
        sets.push_back(
            {scene.FindAs<Label>("Player1NameTxt"), scene.FindAs<Label>("Player2NameTxt")});
        sets.push_back({scene.FindAs<Label>("tv_wins_txt"), scene.FindAs<Label>("tv_loses_txt")});
        AtEverySize([&](Renderer& renderer, int w, int h) {
            for (const auto& set : sets) {
                const int px = renderer.FitLabel(*set.front()).px;
                for (const Label* l : set)
                    EXPECT_EQ(renderer.FitLabel(*l).px, px)
                        << language << " " << w << "x" << h << ": " << l->name() << " \""
                        << l->text() << "\" beside " << set.front()->name() << " \""
                        << set.front()->text() << "\"";
            }
        });
    }
}

// A name of sixteen letters has no space to wrap at: at the smallest window it is cut between
// characters rather than shrunk below the floor, in the board's header (beside a short or a
// long name, the two at one size) and in the result sentence, inside the Label's box.
TEST_F(WindowTextFit, ALongNameWithoutSpacesStaysReadableAtTheSmallestWindow) {
    struct Row {
        const char* label;
        std::string name;
        std::string otherName;  // the other side's, in the header
    };
    const std::vector<Row> rows = {
        {"Player1NameTxt", "WWWWWWWWWWWWWWWW", "Ann"},
        {"Player2NameTxt", "Mmmmmmmmmmmmmmmm", "Ann"},
        {"Player1NameTxt", "ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ", "Ann"},
        {"Player1NameTxt", "Wwwwwwwwwwwwwwww", "Mmmmmmmmmmmmmmmm"},
        {"Player2NameTxt", "Maximilian-Alex", "WWWWWWWWWWWWWWWW"},
        {"winnerTxt", "WWWWWWWWWWWWWWWW", "Ann"},
        {"winnerTxt", "Wwwwwwwwwwwwwwww", "Ann"},
        {"winnerTxt", "ŴŴŴŴŴŴŴŴŴŴŴŴŴŴŴŴ", "Ann"},
    };
    for (const char* language : {"English", "French"}) {
        std::map<std::string, std::string> t;
        for (const auto& f : LanguageManager::TextFields())
            if (f.english) t[f.name] = std::string(language) == "French" ? f.french : f.english;
        HeadlessPlatform platform;
        Application app(platform, InLanguage(language));
        app.ReplaceScene(1);
        app.RunFrame(16667);
        Scene& scene = app.scene();
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kMinWindowW, kMinWindowH, 32,
                                                              SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        {
            TextCache text(sdl);
            Renderer renderer(sdl, text);
            for (const Row& r : rows) {
                const bool second = std::string(r.label) == "Player2NameTxt";
                scene.FindAs<Label>(second ? "Player1NameTxt" : "Player2NameTxt")
                    ->SetText(r.otherName);
                auto* label = scene.FindAs<Label>(r.label);
                ASSERT_NE(label, nullptr);
                const std::string s = std::string(r.label) == "winnerTxt"
                                          ? r.name + " " + t["tv_has_win"] + " 1 " + t["tv_star"]
                                          : r.name;
                label->SetText(s);
                SCOPED_TRACE(std::string(language) + " " + r.label + ": " + s);
                const FittedText& f = renderer.FitLabel(*label);
                const SDL_Rect box = renderer.layout().ToPixels(label->rect);
                const int asked =
                    static_cast<int>(std::lround(label->fontSize * renderer.layout().scale));
                const int floorPx = static_cast<int>(asked * kShrinkFloor + 0.5f);
                EXPECT_GE(f.px, floorPx) << Joined(f.lines);
                for (std::size_t i = 0; i < f.lines.size(); ++i) {
                    const TextCache::Text* line =
                        text.Line(f.lines[i], f.px, label->bold, Color{0, 0, 0, 255});
                    ASSERT_NE(line, nullptr);
                    EXPECT_GE(line->h, text.LineHeight(floorPx, label->bold));
                    EXPECT_LE(line->w, box.w) << f.lines[i];
                }
                EXPECT_LE(f.width, box.w);
                EXPECT_LE(f.height, box.h);
                EXPECT_TRUE(WordsKept(text, f, s, label->bold, box.w)) << Joined(f.lines);
                if (label->sizeGroup) {
                    for (const Label* other : *label->sizeGroup)
                        EXPECT_EQ(renderer.FitLabel(*other).px, f.px) << other->name();
                }
            }
        }
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
}

// The game in a hidden window, driven by SDL events as a person drives it.
class WindowLookGame : public WindowGameTest {
  protected:
    void SetUp() override { Launch("vx_look", false, 60 * 8); }
    Element* Find(const char* name) {
        Element* e = app_->scene().Find(name);
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    void Tap(const char* name) {
        vx_test::PushTap(*window_, *Find(name));
        Frames(2);
    }
    void Type(const char* text) {
        vx_test::PushText(text);
        Frames(1);
    }
    void Key(SDL_Scancode sc) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = sc;
        SDL_PushEvent(&e);
        Frames(1);
    }
    // Both themes unlocked (five hard wins, the purple reward earned).
    void UnlockBothThemes() {
        Prefs().SetInt("hard_wins", 5);
        Prefs().SetInt("rewardedPurple", 1);
    }
    // From the settings screen: the theme screen, and on it the theme of `button` applied.
    void ApplyTheme(const char* button) {
        Tap("bu_themes");
        Tap(button);
        Frames(30);
        Tap("bu_apply");
        Frames(30);
    }
    // Ann and Bob typed into the names screen's fields.
    void TypeNames() {
        Tap("player1Input");
        Type("Ann");
        Tap("player2Input");
        Type("Bob");
    }
    // From the main menu, a match between Ann and Bob of `mode` started.
    void StartMatch(const char* mode = "bu_player_x3") {
        Tap("bu_new_game");
        Tap(mode);
        TypeNames();
        Tap("bu_start");
    }
    // The pixels of a canvas rect as the window shows it now.
    std::vector<std::uint32_t> Pixels(const Rect& canvas) {
        window_->Draw(true, false);
        SDL_Rect r = window_->renderer().layout().ToPixels(canvas);
        std::vector<std::uint32_t> px(static_cast<std::size_t>(r.w) * r.h);
        SDL_RenderReadPixels(SDL_GetRenderer(window_->window()), &r, SDL_PIXELFORMAT_ARGB8888,
                             px.data(), r.w * 4);
        return px;
    }
    // Share of a rect's pixels whose channels pass `test(r, g, b)`.
    template <typename Test>
    double Share(const Rect& canvas, Test test) {
        const std::vector<std::uint32_t> px = Pixels(canvas);
        double n = 0;
        for (std::uint32_t p : px)
            n += test(int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff));
        return n / double(px.size());
    }
    // Share of a rect's pixels close to the warning red.
    double WarningShare(const Rect& canvas) {
        return Share(canvas, [](int r, int g, int b) { return r > 170 && g < 110 && b < 110; });
    }
    // Share of the winning line's red in the gap between two neighbouring cells of a row,
    // where only the line can put it.
    double LineBetween(const char* left, const char* right) {
        const Rect a = Find(left)->rect, b = Find(right)->rect;
        return Share(Rect{a.x + a.w + 2, a.y + a.h / 2 - 4, b.x - a.x - a.w - 4, 8}, IsLineRed);
    }
    double Brightness(const Rect& canvas) {
        std::vector<std::uint32_t> px = Pixels(canvas);
        double sum = 0;
        for (std::uint32_t p : px) sum += ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff);
        return sum / (3.0 * double(px.size()));
    }
    const Element* Focused() {
        return window_->input().editing() ? window_->input().editing() : window_->input().focus();
    }
};

// Typing into one field leaves the other field's picture exactly as it was.
TEST_F(WindowLookGame, TypingInOneFieldNeverRedrawsTheOther) {
    Tap("bu_new_game");
    Tap("bu_player_x3");
    Tap("player2Input");
    Type("Bob");
    Tap("player1Input");
    const Rect other = Find("player2Input")->rect;
    const std::vector<std::uint32_t> before = Pixels(other);
    for (const char* key : {"A", "n", "n", "e", "-", "M", "a", "r", "i", "e"}) {
        Type(key);
        EXPECT_EQ(Pixels(other), before) << "after typing " << key;
    }
}

// A missing name is outlined where it is missing, with its hint in view; a filled-in field is
// not; the computer's field looks other than one that takes typing.
TEST_F(WindowLookGame, TheNameWarningMarksTheEmptyFieldAndTheComputersFieldIsLocked) {
    Tap("bu_new_game");
    Tap("bu_player_x3");
    Tap("player1Input");
    Type("Ann");
    const Rect first = Find("player1Input")->rect, second = Find("player2Input")->rect;
    const double quiet = WarningShare(second);
    Tap("bu_start");
    ASSERT_TRUE(Find("WarningPanel")->visible());
    EXPECT_GT(WarningShare(second), quiet + 0.03) << "the empty field is not outlined";
    EXPECT_LT(WarningShare(first), 0.01) << "the filled-in field is outlined";
    // The hint is drawn inside the empty field: its grey ink is there.
    const Rect hint = Find("if_enter_name_txt_2")->rect;
    EXPECT_LT(Brightness(hint), Brightness(Rect{hint.x + hint.w - 10, hint.y, 10, hint.h}) - 3);
    // Typing the name takes the outline away at once.
    Tap("player2Input");
    Type("Bob");
    EXPECT_LT(WarningShare(second), 0.01);

    Tap("bu_back_names");
    Tap("bu_com_x3");
    ASSERT_FALSE(static_cast<TextInput*>(Find("player2Input"))->interactable());
    // Field backgrounds beside the text: white where one types, grey where one cannot.
    auto edge = [](const Rect& r) { return Rect{r.x + r.w - 160, r.y + 30, 40, r.h - 60}; };
    EXPECT_GT(Brightness(edge(first)), Brightness(edge(second)) + 12);
}

// Tab walks a form in its order: first name, second name (or the level against the computer),
// then the start button; the ring hugs the rounded shape of the control.
TEST_F(WindowLookGame, TabFollowsTheFormAndTheRingHugsTheControl) {
    struct Row {
        const char* mode;
        std::vector<std::string> order;
    };
    for (const Row& row : {Row{"bu_player_x3", {"player1Input", "player2Input", "bu_start"}},
                           Row{"bu_com_x3", {"player1Input", "BuLevel", "bu_start"}}}) {
        Tap("bu_new_game");
        Tap(row.mode);
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < row.order.size(); ++i) {
            Key(SDL_SCANCODE_TAB);
            seen.push_back(Focused() ? Focused()->name() : "");
        }
        EXPECT_EQ(seen, row.order) << row.mode;
        // A tab into a field takes typing there.
        Key(SDL_SCANCODE_TAB);
        Key(SDL_SCANCODE_TAB);
        ASSERT_EQ(Focused(), Find("player1Input"));
        Type("x");
        EXPECT_EQ(static_cast<TextInput*>(Find("player1Input"))->text(), "x");
        Key(SDL_SCANCODE_ESCAPE);
        Key(SDL_SCANCODE_ESCAPE);
        Frames(3);
    }
    // The ring on the start button: on the button's rounded edge at the middle of its top, not
    // in the rect's corner, which the rounded shape leaves empty.
    Tap("bu_new_game");
    Tap("bu_player_x3");
    for (int i = 0; i < 3; ++i) Key(SDL_SCANCODE_TAB);
    ASSERT_EQ(Focused(), Find("bu_start"));
    const Rect b = Find("bu_start")->rect;
    // The ring's dark core.
    auto ring = [&](const Rect& r) {
        return Share(r, [](int r, int g, int b) { return r < 70 && g < 70 && b < 90; });
    };
    EXPECT_GT(ring(Rect{b.x + b.w / 2 - 20, b.y - 8, 40, 12}), 0.15);
    EXPECT_LT(ring(Rect{b.x - 6, b.y - 6, 14, 14}), 0.05);
}

// A popup that opens takes the keyboard's focus on its first Button, whatever had it before (a
// board cell under it, a name field, nothing), and Enter or Space answers it.
TEST_F(WindowLookGame, APopupTakesTheFocusOnItsFirstButtonAndTheKeysPressIt) {
    struct Case {
        const char* name;
        std::vector<const char*> taps;  // from the main menu to the popup
        const char* popup;
        const char* first;  // its first Button in the description
        SDL_Scancode key;
        const char* back;  // from where the popup leaves it to the main menu
    };
    const std::vector<Case> cases = {
        {"exit question", {"bu_exit"}, "ExitPanel", "bu_exit_no", SDL_SCANCODE_SPACE, nullptr},
        {"reset question",
         {"bu_settings", "bu_reset_game"},
         "ResetPanel",
         "bu_reset_no",
         SDL_SCANCODE_RETURN,
         "bu_back_setting"},
        {"apply question",
         {"bu_settings", "bu_themes", "bu_theme_dark"},
         "themePopup",
         "bu_cancel_apply",
         SDL_SCANCODE_KP_ENTER,
         "bu_back_theme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : c.taps) Tap(t);
        Frames(30);
        ASSERT_TRUE(Find(c.popup)->visible());
        ASSERT_NE(window_->input().focus(), nullptr);
        EXPECT_EQ(window_->input().focus()->name(), c.first);
        Key(c.key);
        Frames(2);
        EXPECT_FALSE(Find(c.popup)->visible()) << "the key did not press " << c.first;
        if (c.back) {
            Tap(c.back);
            if (std::string(c.back) == "bu_back_theme") Tap("bu_back_setting");
        }
        ASSERT_TRUE(Find("MenuPanel")->visible());
    }
    // The result popup over a board whose cell had the focus: Enter there goes on to the next
    // round.
    StartMatch();
    for (const char* cell : {"cellX3_1", "cellX3_4", "cellX3_2", "cellX3_5"}) Tap(cell);
    Key(SDL_SCANCODE_UP);  // the arrows start at the centre, taken: right of it is 6
    Key(SDL_SCANCODE_UP);
    Key(SDL_SCANCODE_RIGHT);
    ASSERT_EQ(Focused(), Find("cellX3_3"));
    Key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Find("WinnerPanel")->visible());
    Frames(30);
    EXPECT_EQ(Focused(), Find("bu_next_winner"));
    Key(SDL_SCANCODE_RETURN);
    Frames(2);
    EXPECT_FALSE(Find("WinnerPanel")->visible()) << "Enter did not go on to the next round";
}

// In a name field, Left, Right, Home and End move the caret; typing, Backspace and Delete act
// where it is, letter by letter (an accented letter is one), within the field's length; the
// caret is drawn where it is.
TEST_F(WindowLookGame, TheNameFieldsCaretMovesAndTypingActsAtIt) {
    Tap("bu_new_game");
    Tap("bu_player_x3");
    Tap("player1Input");
    auto* field = static_cast<TextInput*>(Find("player1Input"));
    struct Step {
        SDL_Scancode key;  // SDL_SCANCODE_UNKNOWN: type `text` instead
        const char* text;
        const char* after;
    };
    const SDL_Scancode kType = SDL_SCANCODE_UNKNOWN;
    const std::vector<Step> steps = {
        {kType, "Zoé", "Zoé"},
        {SDL_SCANCODE_LEFT, "", "Zoé"},
        {SDL_SCANCODE_BACKSPACE, "", "Zé"},
        {kType, "ë", "Zëé"},
        {SDL_SCANCODE_HOME, "", "Zëé"},
        {kType, "A", "AZëé"},
        {SDL_SCANCODE_DELETE, "", "Aëé"},
        {SDL_SCANCODE_RIGHT, "", "Aëé"},
        {kType, "-", "Aë-é"},
        {SDL_SCANCODE_END, "", "Aë-é"},
        {SDL_SCANCODE_BACKSPACE, "", "Aë-"},
        {SDL_SCANCODE_HOME, "", "Aë-"},
        {SDL_SCANCODE_BACKSPACE, "", "Aë-"},              // nothing before the caret
        {SDL_SCANCODE_LEFT, "", "Aë-"},                   // and no further left
        {kType, "0123456789abcdef", "0123456789abcAë-"},  // sixteen letters at most
        {SDL_SCANCODE_END, "", "0123456789abcAë-"},
        {SDL_SCANCODE_RIGHT, "", "0123456789abcAë-"},
        {SDL_SCANCODE_DELETE, "", "0123456789abcAë-"},  // nothing after it
    };
    for (const Step& s : steps) {
        if (s.key == kType)
            Type(s.text);
        else
            Key(s.key);
        EXPECT_EQ(field->text(), s.after) << "after " << (s.key == kType ? s.text : "a key");
    }
    // The caret's blue: at the field's start after Home, and not there after End.
    const Rect f = field->rect;
    const Rect start{f.x + f.h / 4 - 8, f.y + 20, 24, f.h - 40};
    auto blue = [&] {
        return Share(start,
                     [](int r, int g, int b) { return b > 200 && r < 90 && g > 100 && g < 160; });
    };
    Key(SDL_SCANCODE_BACKSPACE);
    Key(SDL_SCANCODE_BACKSPACE);
    Key(SDL_SCANCODE_BACKSPACE);
    ASSERT_EQ(field->text(), "0123456789abc");
    EXPECT_LT(blue(), 0.01) << "a caret at the field's start while it is at the end";
    Key(SDL_SCANCODE_HOME);
    EXPECT_GT(blue(), 0.03) << "no caret at the field's start after Home";
}

// The focus ring stands out by 3:1 at least from what lies around it, outside (the screen) and
// inside (the control's own edge), on a board cell, the small Back button and a wide button, in
// every theme.
TEST_F(WindowLookGame, TheFocusRingStandsOutInEveryTheme) {
    UnlockBothThemes();
    auto common = [&](const Rect& r) { return vx_test::Luminance(vx_test::MostCommon(Pixels(r))); };
    // The ring's pixel that stands out most from a ground.
    auto against = [&](const Rect& ring, double ground) {
        return vx_test::MostContrast(Pixels(ring), ground);
    };
    // Above the middle of the control's top edge: the ring, what lies outside it, and the
    // control's face under the edge.
    auto check = [&](const char* name) {
        SCOPED_TRACE(name);
        ASSERT_EQ(Focused(), Find(name));
        const Rect b = Find(name)->rect;
        const float x = b.x + b.w / 2 - 20;
        const Rect ring{x, b.y - 10, 40, 18}, outside{x, b.y - 34, 40, 14},
            inside{x, b.y + 14, 40, 10};
        EXPECT_GE(against(ring, common(outside)), 3.0) << "against the screen";
        EXPECT_GE(against(ring, common(inside)), 3.0) << "against the control";
    };
    Tap("bu_settings");
    for (const char* theme : {"bu_theme_dark", "bu_theme_purple", "bu_theme_default"}) {
        SCOPED_TRACE(theme);
        ApplyTheme(theme);
        Tap("bu_back_theme");
        Tap("bu_back_setting");
        Tap("bu_new_game");
        Tap("bu_player_x3");
        TypeNames();
        Key(SDL_SCANCODE_TAB);
        ASSERT_EQ(Focused(), Find("bu_start"));
        check("bu_start");
        Tap("bu_start");
        Key(SDL_SCANCODE_UP);
        Key(SDL_SCANCODE_UP);
        check("cellX3_2");
        Key(SDL_SCANCODE_TAB);  // from the cell the form goes on to the next stop: Back first
        for (int i = 0; i < 12 && Focused() != Find("bu_back_game"); ++i) Key(SDL_SCANCODE_TAB);
        check("bu_back_game");
        Tap("bu_back_game");
        Tap("bu_back_type");
        Tap("bu_settings");
    }
}

// The result moment: the winning line in the winner's colour across its cells, a popup that
// takes no tap until it has come in, and a screen that draws nothing once everything settled.
// The match's last round is a moment of its own: its popup wears a gold ring the round wins'
// popups do not, and the third star shows in the header above it (under the dim layer only).
TEST_F(WindowLookGame, TheMatchWonLooksApartAndItsThirdStarIsSeen) {
    StartMatch();
    ASSERT_TRUE(Find("MainGamePanel")->visible());
    auto gold = [](int r, int g, int b) { return r > 200 && g > 120 && b < 90; };
    // A star's warm yellow, darkened or not.
    auto warm = [](int r, int g, int b) { return r > 90 && r > 2 * b && g > 1.5 * b; };
    const Rect card = Find("winnerPopup")->rect;
    const Rect rim{card.x, card.y - 40, card.w, 52};
    // The crosses take the top row; the noughts answer on 4 and 5 (the loser of a round begins
    // the next one, so from the second round the noughts open).
    const std::vector<std::vector<const char*>> rounds = {
        {"cellX3_1", "cellX3_4", "cellX3_2", "cellX3_5", "cellX3_3"},
        {"cellX3_4", "cellX3_1", "cellX3_5", "cellX3_2", "cellX3_9", "cellX3_3"},
        {"cellX3_4", "cellX3_1", "cellX3_5", "cellX3_2", "cellX3_9", "cellX3_3"},
    };
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        SCOPED_TRACE("round " + std::to_string(i + 1));
        for (const char* cell : rounds[i]) Tap(cell);
        Frames(40);
        ASSERT_TRUE(Find("winnerPopup")->visible());
        const bool match = i + 1 == rounds.size();
        if (match) {
            EXPECT_GT(Share(rim, gold), 0.05) << "the match's popup looks like a round's";
            EXPECT_GT(Share(Find("StarsScore1_2")->rect, warm), 0.1) << "the third star is hidden";
        } else {
            EXPECT_LT(Share(rim, gold), 0.01) << "a round's popup dressed as the match's";
            EXPECT_LT(Share(Find("StarsScore1_2")->rect, warm), 0.02);
        }
        Tap("bu_next_winner");
        ASSERT_FALSE(Find("WinnerPanel")->visible());
    }
}

TEST_F(WindowLookGame, ResultMomentAnimatesThenSettles) {
    StartMatch();
    ASSERT_TRUE(Find("MainGamePanel")->visible());
    auto red = [&] { return LineBetween("cellX3_1", "cellX3_2"); };
    for (const char* cell : {"cellX3_1", "cellX3_4", "cellX3_2", "cellX3_5"}) Tap(cell);
    EXPECT_LT(red(), 0.05);
    // A new mark pops in: the window keeps drawing for it, then rests.
    EXPECT_TRUE(window_->NeedsEveryFrame());
    Frames(20);
    EXPECT_FALSE(window_->NeedsEveryFrame());
    Tap("cellX3_3");
    ASSERT_TRUE(Find("WinnerPanel")->visible()) << "the popup shows in the step of the win";
    EXPECT_TRUE(window_->NeedsEveryFrame()) << "the popup's coming in draws no frames";
    // A tap while the popup comes in (a double tap on the last cell, say) does nothing.
    Tap("bu_next_winner");
    EXPECT_TRUE(Find("WinnerPanel")->visible()) << "a tap reached a popup still coming in";
    Frames(30);
    EXPECT_GT(red(), 0.5) << "no winning line across the top row";
    // Settled: nothing more to draw until something happens.
    EXPECT_FALSE(window_->NeedsEveryFrame());
    EXPECT_FALSE(window_->Draw());
    Tap("bu_next_winner");
    EXPECT_FALSE(Find("WinnerPanel")->visible());
    Frames(30);
    EXPECT_LT(red(), 0.05) << "the line outlived its round";
}

// Both boards show the winner's mark in the popup the same way: the 3x3 one was veiled by the
// 5x5 board's empty frame lying over it. Each draws its winning line: three in a row on 3x3,
// four on 5x5.
TEST_F(WindowLookGame, BothBoardsShowTheWinnersFrameAlike) {
    auto win = [&](const char* mode, std::vector<const char*> cells) {
        if (Find("MenuPanel")->visible()) Tap("bu_new_game");
        Tap(mode);
        TypeNames();
        Tap("bu_start");
        for (const char* c : cells) Tap(c);
        Frames(30);
        EXPECT_TRUE(Find("winnerPopup")->visible()) << mode;
        return Pixels(Find("caseWinnerImg3")->rect);
    };
    const std::vector<std::uint32_t> three =
        win("bu_player_x3", {"cellX3_1", "cellX3_4", "cellX3_2", "cellX3_5", "cellX3_3"});
    EXPECT_GT(LineBetween("cellX3_2", "cellX3_3"), 0.5) << "no line across three on 3x3";
    Frames(2);
    Tap("bu_next_winner");
    Tap("bu_back_game");
    const std::vector<std::uint32_t> five =
        win("bu_player_x4",
            {"cellX4_1", "cellX4_6", "cellX4_2", "cellX4_7", "cellX4_3", "cellX4_8", "cellX4_4"});
    EXPECT_GT(LineBetween("cellX4_3", "cellX4_4"), 0.5) << "no line across four on 5x5";
    EXPECT_LT(LineBetween("cellX4_4", "cellX4_5"), 0.05) << "the line runs past the fourth";
    ASSERT_EQ(three.size(), five.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < three.size(); ++i) differ += three[i] != five[i];
    EXPECT_LT(differ, three.size() / 50) << "the two boards' winner frames look different";
}

// Whose turn it is reads at a glance: the side to move's badge and name stand apart from the
// other side's by a contrast of at least 3 (their most common colours), both ways round; and
// the mark placed last is outlined in its side's deep colour until the next one, on both boards.
TEST_F(WindowLookGame, TheSideToMoveAndTheLastMarkStandOut) {
    // The most common colour of a rect, to a few levels a channel.
    auto common = [&](const Rect& r) { return vx_test::MostCommon(Pixels(r)); };
    auto contrast = [&](std::uint32_t a, std::uint32_t b) {
        return vx_test::ContrastRatio(vx_test::Luminance(a), vx_test::Luminance(b));
    };
    // A band of a badge's disc between its mark and its edge.
    auto disc = [&](const char* badge) {
        const Rect b = Find(badge)->rect;
        return Rect{b.x + b.w * 0.4f, b.y + b.h * 0.18f, b.w * 0.2f, b.h * 0.06f};
    };
    // The middle of a name's row, where a short name and whatever it is drawn on lie.
    auto nameMiddle = [&](const char* name) {
        const Rect r = Find(name)->rect;
        return Rect{r.x + r.w * 0.4f, r.y + r.h * 0.25f, r.w * 0.2f, r.h * 0.5f};
    };
    // Share of a cell's edge in the side's deep outline colour.
    auto outlined = [&](const char* cell, bool cross) {
        const Rect c = Find(cell)->rect;
        return Share(Rect{c.x + c.w * 0.3f, c.y + c.h * 0.045f, c.w * 0.4f, c.h * 0.05f},
                     [cross](int r, int g, int b) {
                         return cross ? r > 130 && r < 185 && g < 70 && b < 80
                                      : b > 140 && r < 50 && g < 100;
                     });
    };
    struct Board {
        const char* mode;
        std::vector<const char*> cells;  // crosses first
    };
    for (const Board& board : {Board{"bu_player_x3", {"cellX3_5", "cellX3_1", "cellX3_9"}},
                               Board{"bu_player_x4", {"cellX4_13", "cellX4_1", "cellX4_25"}}}) {
        SCOPED_TRACE(board.mode);
        StartMatch(board.mode);
        ASSERT_TRUE(Find("MainGamePanel")->visible());
        for (std::size_t i = 0; i <= board.cells.size(); ++i) {
            SCOPED_TRACE(i == 0 ? std::string("before the first mark") : board.cells[i - 1]);
            // The crosses are to move before the first mark and after every nought.
            const bool crossesMove = i % 2 == 0;
            const char* moving = crossesMove ? "Player1Img" : "Player2Img";
            const char* waiting = crossesMove ? "Player2Img" : "Player1Img";
            const char* movingName = crossesMove ? "Player1NameTxt" : "Player2NameTxt";
            const char* waitingName = crossesMove ? "Player2NameTxt" : "Player1NameTxt";
            EXPECT_GE(contrast(common(disc(moving)), common(disc(waiting))), 3.0);
            EXPECT_GE(contrast(common(nameMiddle(movingName)), common(nameMiddle(waitingName))),
                      3.0);
            for (std::size_t j = 0; j < i; ++j) {
                const bool cross = j % 2 == 0;
                if (j + 1 == i)
                    EXPECT_GT(outlined(board.cells[j], cross), 0.5) << board.cells[j];
                else
                    EXPECT_LT(outlined(board.cells[j], cross), 0.05) << board.cells[j];
            }
            if (i < board.cells.size()) {
                Tap(board.cells[i]);
                Frames(20);
            }
        }
        Tap("bu_back_game");
        Tap("bu_back_type");
    }
}

// A long name on the side to move's plate, of two lines or of one that fills its box: the
// corners of its block of lines lie on the plate, not on the header around it (white letters on
// the light header would be lost).
TEST_F(WindowLookGame, ALongNameSitsWhollyOnThePlate) {
    struct Case {
        const char* name;
        std::size_t lines;
    };
    for (const Case& c : {Case{"Wwwwwwwwwwwwwwww", 2}, Case{"Jean-Christophe", 1}}) {
        SCOPED_TRACE(c.name);
        Tap("bu_new_game");
        Tap("bu_player_x3");
        // (The fields keep what the last match was started with: emptied first.)
        for (const char* field : {"player1Input", "player2Input"}) {
            Tap(field);
            for (int i = 0; i < 16; ++i) Key(SDL_SCANCODE_BACKSPACE);
            Type(field == std::string("player1Input") ? c.name : "Zoé");
        }
        Tap("bu_start");
        Frames(20);
        ASSERT_TRUE(Find("MainGamePanel")->visible());
        const auto* label = static_cast<const Label*>(Find("Player1NameTxt"));
        const FittedText& fit = window_->renderer().FitLabel(*label);
        const SDL_Rect box = window_->renderer().layout().ToPixels(label->rect);
        ASSERT_EQ(fit.lines.size(), c.lines);
        ASSERT_GT(fit.width + box.h, box.w) << "the name leaves room for a pill's round ends";
        const std::vector<std::uint32_t> px = Pixels(label->rect);
        auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y) * box.w + x]; };
        auto apart = [](std::uint32_t a, std::uint32_t b) {
            int d = 0;
            for (int shift : {0, 8, 16})
                d = std::max(d, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
            return d > 40;
        };
        const std::uint32_t header = at(0, 0);  // outside the plate's rounded corner
        const int top = (box.h - fit.height) / 2, bottom = top + fit.height - 1;
        const int left = (box.w - fit.width) / 2 + 1, right = left + fit.width - 3;
        for (auto [x, y] : {std::pair{left, top + 1}, std::pair{right, top + 1},
                            std::pair{left, bottom - 1}, std::pair{right, bottom - 1}})
            EXPECT_TRUE(apart(at(x, y), header)) << "the header shows at " << x << "," << y;
        Tap("bu_back_game");
        Tap("bu_back_type");
    }
}

// The same line won by each side in turn: at rest, the stroke over the line's first cell is in
// the colour of the side that won it this round, not of the one that won it before.
TEST_F(WindowLookGame, TheWinningLineTakesTheColourOfTheRoundsWinner) {
    StartMatch();
    ASSERT_TRUE(Find("MainGamePanel")->visible());
    // The middle of cell 2, which the stroke down the middle column covers.
    const Rect c = Find("cellX3_2")->rect;
    const Rect middle{c.x + c.w / 2 - 4, c.y + c.h / 2 - 4, 8, 8};
    struct Round {
        const char* winner;
        std::vector<const char*> cells;  // in the order played
        bool crossRed;                   // the crosses' red (else the noughts' blue)
    };
    // The side that did not make a round's last mark begins the next: the crosses open the
    // first and the second round, the noughts the third.
    const std::vector<Round> rounds = {
        {"o", {"cellX3_1", "cellX3_2", "cellX3_3", "cellX3_5", "cellX3_7", "cellX3_8"}, false},
        {"x", {"cellX3_2", "cellX3_1", "cellX3_5", "cellX3_3", "cellX3_8"}, true},
        {"o", {"cellX3_2", "cellX3_1", "cellX3_5", "cellX3_3", "cellX3_8"}, false},
    };
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        SCOPED_TRACE("round " + std::to_string(i + 1));
        const Round& r = rounds[i];
        for (const char* cell : r.cells) Tap(cell);
        Frames(40);
        ASSERT_EQ(GameManager::instance->winner, r.winner);
        const double red = Share(middle, IsLineRed);
        const double blue =
            Share(middle, [](int r, int g, int b) { return b > 180 && r < 100 && g < 160; });
        EXPECT_GT(r.crossRed ? red : blue, 0.8) << "red " << red << ", blue " << blue;
        Tap("bu_next_winner");
        Frames(30);
    }
}

// The driver's screenshots have no clock to run an animation by: a popup is shown come in,
// its dim layer over the screen and its card in place.
TEST(WindowDriverShots, PopupsAreShownAtRest) {
    const fs::path dir = fs::temp_directory_path() / ("vx_rest_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "in.txt")
        << "wait 7\nscreenshot menu.png\npress bu_exit\nscreenshot exit.png\n";
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") +
                            VX_BINARY + " --driver --prefs " + (dir / "p.sqlite3").string() +
                            " --seed 1 --screenshot-dir " + dir.string() + " < " +
                            (dir / "in.txt").string() + " > " + (dir / "out.txt").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // Mean brightness of the bottom eighth of the screen, which the exit card leaves uncovered.
    auto bottom = [&](const char* name) {
        cairo_surface_t* png = cairo_image_surface_create_from_png((dir / name).c_str());
        EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS) << name;
        const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
        const int stride = cairo_image_surface_get_stride(png);
        const unsigned char* d = cairo_image_surface_get_data(png);
        double sum = 0;
        for (int y = h * 7 / 8; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(d + y * stride)[x];
                sum += ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff);
            }
        cairo_surface_destroy(png);
        return sum / (3.0 * w * (h - h * 7 / 8));
    };
    EXPECT_LT(bottom("exit.png"), bottom("menu.png") * 0.7) << "the dim layer is missing";
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The window never gets smaller than its layout allows; the bars beside a wide window carry the
// screen's background, not a dark frame.
TEST_F(WindowLookGame, SmallestWindowAndBarsInTheThemesColour) {
    SDL_SetWindowSize(window_->window(), 60, 60);
    Frames(2);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->window(), &w, &h);
    EXPECT_GE(w, kMinWindowW);
    EXPECT_GE(h, kMinWindowH);
    SDL_SetWindowSize(window_->window(), 1280, 720);
    Frames(2);
    window_->Draw(true, false);
    const Layout& l = window_->renderer().layout();
    ASSERT_GT(l.offsetX, 100);
    std::uint32_t bar = 0, inside = 0;
    SDL_Renderer* sdl = SDL_GetRenderer(window_->window());
    SDL_Rect r{10, l.outH - 5, 1, 1};
    SDL_RenderReadPixels(sdl, &r, SDL_PIXELFORMAT_ARGB8888, &bar, 4);
    r.x = static_cast<int>(l.offsetX) + 3;
    SDL_RenderReadPixels(sdl, &r, SDL_PIXELFORMAT_ARGB8888, &inside, 4);
    auto channel = [](std::uint32_t p, int shift) { return int((p >> shift) & 0xff); };
    int distance = 0;
    for (int shift : {16, 8, 0}) distance += std::abs(channel(bar, shift) - channel(inside, shift));
    EXPECT_LT(distance, 40) << std::hex << bar << " beside " << inside;
    EXPECT_GT(channel(bar, 16) + channel(bar, 8) + channel(bar, 0), 450) << "dark bars";
}

// Text lying on the screen's own background is readable in every theme: within each Label's
// box, the ink stands apart from the median shade there (the background) by a contrast of
// at least 3, the least for large text.
TEST_F(WindowLookGame, TextOnTheBackgroundIsReadableInEveryTheme) {
    UnlockBothThemes();
    auto contrast = [&](const char* label) {
        const std::vector<std::uint32_t> px = Pixels(Find(label)->rect);
        std::vector<double> l;
        for (std::uint32_t p : px) l.push_back(vx_test::Luminance(p));
        std::nth_element(l.begin(), l.begin() + l.size() / 2, l.end());
        return vx_test::MostContrast(px, l[l.size() / 2]);
    };
    Tap("bu_settings");
    for (const char* theme : {"bu_theme_dark", "bu_theme_purple", "bu_theme_default"}) {
        SCOPED_TRACE(theme);
        ApplyTheme(theme);
        EXPECT_GE(contrast("tv_theme_title_txt"), 3.0);
        Tap("bu_back_theme");
        EXPECT_GE(contrast("app_name_txt"), 3.0);
        EXPECT_GE(contrast("tv_sound_txt"), 3.0);
        EXPECT_GE(contrast("SoundTxt"), 3.0);
        Tap("bu_back_setting");
        Tap("bu_new_game");
        Tap("bu_player_x3");
        EXPECT_GE(contrast("tv_player1_txt"), 3.0);
        EXPECT_GE(contrast("tv_player2_txt"), 3.0);
        Tap("bu_back_names");
        Tap("bu_back_type");
        Tap("bu_settings");
    }
}

// The bars carry the screen's background on: across the canvas's edge the picture changes little
// more than between two columns beside it, on the menu and on the board.
TEST_F(WindowLookGame, BarsMeetTheCanvasWithoutASeam) {
    SDL_SetWindowSize(window_->window(), 1280, 720);
    Frames(2);
    SDL_Renderer* sdl = SDL_GetRenderer(window_->window());
    // Below the board and the menu's buttons only the background meets the edge (the board's
    // header card spans the canvas).
    auto column = [&](int x) {
        const SDL_Rect canvas =
            window_->renderer().layout().ToPixels(Rect{0, 1400, kCanvasW, kCanvasH - 1400});
        std::vector<std::uint32_t> px(static_cast<std::size_t>(canvas.h));
        SDL_Rect r{x, canvas.y, 1, canvas.h};
        SDL_RenderReadPixels(sdl, &r, SDL_PIXELFORMAT_ARGB8888, px.data(), 4);
        return px;
    };
    auto step = [&](int x) {  // how much column x differs from column x + 1
        const std::vector<std::uint32_t> a = column(x), b = column(x + 1);
        double sum = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            for (int shift : {16, 8, 0})
                sum += std::abs(int((a[i] >> shift) & 0xff) - int((b[i] >> shift) & 0xff));
        return sum / double(a.size());
    };
    for (const char* screen : {"menu", "board"}) {
        SCOPED_TRACE(screen);
        if (std::string(screen) == "board") {
            StartMatch();
            ASSERT_TRUE(Find("MainGamePanel")->visible());
        }
        window_->Draw(true, false);
        const SDL_Rect canvas =
            window_->renderer().layout().ToPixels(Rect{0, 0, kCanvasW, kCanvasH});
        ASSERT_GT(canvas.x, 4);
        for (int edge : {canvas.x, canvas.x + canvas.w}) {
            const double across = step(edge - 1), beside = step(edge - 3);
            EXPECT_LE(across, 2 * beside + 1.0) << "at x " << edge;
        }
    }
}

}  // namespace

#endif  // VX_HAVE_WINDOW
