// The two scene descriptions as the game loads them: the containment and starting flags the
// screen logic relies on, the Buttons the driver names and what the rules require them to call,
// the theme lists against the Pictures' starting sprites, the sounds, and load errors that name
// the file and the entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "app/GameScenes.h"
#include "art/SoundClips.h"
#include "art/SpriteArt.h"
#include "driver_buttons.h"
#include "platform/device.h"
#include "platform/elements.h"
#include "platform/operations.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/standin/ads_standin.h"
#include "platform/standin/recording_bridge.h"
#include "scene_json.h"
#include "screens/UIManager.h"
#include "text/LanguageManager.h"
#include "text/UITranstaleScript.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// VX_SOURCE_DIR has to be a string literal, because it is joined to "/assets" by literal adjacency
// at compile time.
const std::string kAssets = std::string(VX_SOURCE_DIR "/assets");

// A runtime set up as the application sets one up, without a window or a store file.
class SceneDescriptionTest : public ::testing::Test {
  protected:
    // gtest builds a new fixture for each test, so each one starts with its own empty registry,
    // store and runtime. Registration comes before any Load because loading resolves names at
    // once: an operation or clip that is not registered by then is a load error, as the "unknown
    // operation" and "unknown clip" cases below show. rt receives plain pointers to sibling
    // members, so it must not outlive the fixture.
    SceneDescriptionTest() {
        vx::RegisterGameOperations(ops);
        setups = vx::GameSceneSetups(kAssets);
        rt.operations = &ops;
        rt.prefs = &store;
        rt.device = &device;
        rt.bridge = &bridge;
        rt.ads = &ads;
        vx::art::AddGameClips(rt.audio);
        // This pointer is shared by the whole process and aims into the fixture, which is why the
        // destructor has to take it back.
        vx::SetRuntime(&rt);
        // As the game starts: only sprites the drawings know.
        vx::SetSpriteNameCheck(&vx::art::IsKnownSprite);
    }
    // The scene is released by hand because members are destroyed only after this body: without
    // the reset it would be torn down when the runtime pointer was already cleared. Both
    // process-wide settings are then cleared so that the next test does not start with a pointer
    // into a dead fixture.
    ~SceneDescriptionTest() override {
        scene.reset();
        vx::SetSpriteNameCheck(nullptr);
        vx::SetRuntime(nullptr);
    }

    // Index 0 is the loading scene and index 1 the game scene; at() throws on any other index that
    // has no setup. The previous scene is freed when the new one is assigned, so element pointers
    // and references taken before a second Load dangle.
    vx::Scene& Load(std::size_t index) {
        scene = vx::Scene::Load(setups.at(index), rt, false);
        return *scene;
    }
    // Throws instead of asserting, because gtest's ASSERT macros need a function that returns
    // void. gtest reports the exception as a failure of the running test, with the missing name in
    // it, so callers can use the reference without a check.
    vx::Element& Get(const std::string& name) {
        vx::Element* e = scene->Find(name);
        if (!e) throw std::runtime_error("no element " + name);
        return *e;
    }
    // The names come back in the order a click runs them, so comparing the whole list checks order
    // and count as well as presence. The cast is unchecked: the name passed must be that of a
    // Button.
    std::vector<std::string> CallsOf(const std::string& button) {
        std::vector<std::string> calls;
        for (const vx::BoundCall& c : static_cast<vx::Button&>(Get(button)).onClick)
            calls.push_back(c.op->name);
        return calls;
    }

    vx::OperationRegistry ops;
    std::vector<vx::SceneSetup> setups;
    vx::Runtime rt{1};
    vx::MemoryPreferenceStore store;
    vx::Device device;
    vx::RecordingAndroidBridge bridge;
    vx::StandInAdsSdk ads{true};
    std::unique_ptr<vx::Scene> scene;
};

// Walks up from the parent, so the answer holds at any depth but an element is not inside itself.
// A test that means "the card and what lies on it" has to add the card separately, as
// AMovedCardMovesWhatLiesOnIt does. Matching by name is enough, because a duplicate name stops the
// load.
bool Inside(const vx::Element& e, const std::string& container) {
    for (const vx::Element* p = e.parent(); p; p = p->parent()) {
        if (p->name() == container) return true;
    }
    return false;
}

// The rows state ancestry and not direct parenthood, so putting one more Panel between a Button
// and its popup keeps them true. The false rows matter as much as the true ones: they catch a
// panel moved under a container that gets hidden.
TEST_F(SceneDescriptionTest, ContainmentTheScreenLogicReliesOn) {
    Load(1);
    struct Case {
        const char* element;
        const char* container;
        bool inside;
    };
    // Hiding MainGameMenu alone must take every menu screen and the logo with it, and must leave
    // the board screen and the result popups up.
    const Case cases[] = {
        {"LogoPanel", "MainGameMenu", true},
        {"MenuPanel", "MainGameMenu", true},
        {"TypePlayerPanel", "MainGameMenu", true},
        {"PlayerInputFieldsPanel", "MainGameMenu", true},
        {"ScorePanel", "MainGameMenu", true},
        {"SettingPanel", "MainGameMenu", true},
        {"ThemePanel", "MainGameMenu", true},
        {"BuLevel", "MainGameMenu", true},
        {"MainGamePanel", "MainGameMenu", false},
        {"WinnerPanel", "MainGameMenu", false},
        {"HeaderPanel", "MainGamePanel", true},
        {"GridPanelX3", "MainGamePanel", true},
        {"GridPanelX4", "MainGamePanel", true},
        {"LevelGameTxtObj", "MainGamePanel", true},
        {"WinnerPanel", "MainGamePanel", false},
        {"winnerPopup", "WinnerPanel", true},
        {"equalPopup", "WinnerPanel", true},
        {"exitPopup", "ExitPanel", true},
        {"VideoLoadedImg", "unlockThemePopup", true},
        {"VideoIcLoadingImg", "unlockThemePopup", true},
        {"bu_next_winner", "winnerPopup", true},
        {"bu_next_equal", "equalPopup", true},
        {"bu_apply", "themePopup", true},
        {"bu_cancel_apply", "themePopup", true},
        {"bu_watch", "unlockThemePopup", true},
        {"bu_nowatch", "unlockThemePopup", true},
        {"bu_close_theme_warning", "themeWarningPopup", true},
        {"bu_close_reward", "rewardedSuccessPopup", true},
        {"cellX3_1", "GridPanelX3", true},
        {"cellX4_25", "GridPanelX4", true},
        {"StarsScore1_0", "HeaderPanel", true},
        {"StarsScore2_2", "HeaderPanel", true},
    };
    // EXPECT lets the loop go on, so one run lists the broken rows together; a name that does not
    // exist throws in Get and ends the test there.
    for (const Case& c : cases)
        EXPECT_EQ(Inside(Get(c.element), c.container), c.inside)
            << c.element << " in " << c.container;
}

// Two flags are told apart here: visible() also depends on the containers above an element, while
// shown() is the element's own flag. A popup in a hidden container has visible() false whatever
// its own flag says, so the last loop has to ask shown().
TEST_F(SceneDescriptionTest, StartingVisibility) {
    Load(0);
    EXPECT_FALSE(Get("LoadingScreen").visible());

    // From here on Get searches the game scene; the loading scene and its elements are gone.
    Load(1);
    // The logo phase: the menu container and the logo, and nothing over or beside them.
    for (const char* up : {"MainGameMenu", "LogoPanel"}) EXPECT_TRUE(Get(up).visible()) << up;
    // MainGameMenu was just found visible, so a panel inside it, such as SettingPanel, cannot owe
    // its false here to that container being hidden.
    for (const char* down :
         {"MainGamePanel", "TypePlayerPanel", "PlayerInputFieldsPanel", "ScorePanel",
          "SettingPanel", "ThemePanel", "WarningPanel", "ResetPanel", "themePopup",
          "unlockThemePopup", "themeWarningPopup", "rewardedSuccessPopup", "WinnerPanel",
          "ExitPanel", "RateUsPanel", "BuLevel"})
        EXPECT_FALSE(Get(down).visible()) << down;
    // Popups inside containers start hidden themselves, so opening only the container shows none.
    for (const char* own :
         {"winnerPopup", "equalPopup", "exitPopup", "VideoLoadedImg", "VideoIcLoadingImg"})
        EXPECT_FALSE(Get(own).shown()) << own;
}

TEST_F(SceneDescriptionTest, EveryDriverButtonExistsAndClicksFirst) {
    Load(1);
    // The same list feeds the random player's commands, so a Button renamed in the scene but not
    // in the protocol shows up here by name.
    const std::vector<std::string> names = vx_test::ProtocolButtons();
    for (const std::string& name : names) {
        vx::Element* e = scene->Find(name);
        ASSERT_NE(e, nullptr) << name;
        ASSERT_EQ(e->kind(), vx::ElementKind::Button) << name;
        // The kind was asserted just above, which makes this cast valid; the ASSERT on onClick
        // likewise has to come before front(), which is undefined on an empty list.
        auto& b = static_cast<vx::Button&>(*e);
        ASSERT_FALSE(b.onClick.empty()) << name;
        // The click sound's place at the front is also what the other tests build on when they
        // take onClick[1] as a Button's first real action.
        EXPECT_EQ(b.onClick.front().op->name, "SoundClickScript.SoundClick") << name;
    }
}

// The table compares complete call lists, so an extra, missing or reordered call fails.
// bu_back_game, for example, must run both ResetAll calls before both ClearAll calls.
TEST_F(SceneDescriptionTest, ButtonsCallWhatTheScreenFlowNeeds) {
    Load(1);
    using Calls = std::vector<std::string>;
    const std::string click = "SoundClickScript.SoundClick";
    const std::vector<std::pair<std::string, Calls>> cases = {
        {"bu_new_game", {click, "UIManager.ShowTypePlayerPanel"}},
        {"bu_exit", {click, "UIManager.ShowExitGamePanel"}},
        // The mode switches run before ShowPlayerInputFields, which reads them.
        {"bu_com_x4",
         {click, "UIManager.SwitchComputer", "UIManager.SwitchX3GridMode",
          "UIManager.ShowPlayerInputFields"}},
        {"BuLevel", {click, "UIManager.SwitchLevel"}},
        {"bu_start", {click, "UIManager.CheckPlayerInputField"}},
        // Back Buttons do what the back key does on their screen.
        {"bu_back_type", {click, "UIManager.ShowMainGameMenu", "UIManager.ShowMenuPanel"}},
        {"bu_back_names", {click, "UIManager.ShowTypePlayerPanel"}},
        {"bu_back_game",
         {click, "UIManager.ShowTypePlayerPanel", "GameManager.ResetAll", "GameManagerX4.ResetAll",
          "GameManager.ClearAll", "GameManagerX4.ClearAll"}},
        {"bu_back_score", {click, "UIManager.ShowMainGameMenu"}},
        {"bu_back_setting", {click, "UIManager.ShowMainGameMenu"}},
        {"bu_back_theme", {click, "UIManager.ShowSettingPanel"}},
        {"bu_exit_yes", {click, "GameSettings.ExitGame"}},
        {"bu_exit_no", {click, "UIManager.ClosePopUpPanel"}},
        {"bu_norate", {click, "UIManager.ClosePopUpPanel"}},
        {"bu_sound", {click, "GameSettings.ChangeSound"}},
        {"bu_reset_yes", {click, "GameSettings.ResetGame"}},
    };
    for (const auto& [button, calls] : cases) EXPECT_EQ(CallsOf(button), calls) << button;

    // Mode buttons: (computer, 3x3) in the order of their captions.
    const std::vector<std::tuple<std::string, bool, bool>> modes = {{"bu_com_x3", true, true},
                                                                    {"bu_com_x4", true, false},
                                                                    {"bu_player_x3", false, true},
                                                                    {"bu_player_x4", false, false}};
    // The indexes follow the order checked above for bu_com_x4: 0 is the click, 1 SwitchComputer,
    // 2 SwitchX3GridMode, 3 ShowPlayerInputFields. For bu_com_x4 the two arguments must therefore
    // be true and false: the computer plays, and not on the 3x3 board.
    for (const auto& [name, computer, x3] : modes) {
        const auto& calls = static_cast<vx::Button&>(Get(name)).onClick;
        // Guards the indexing below; with a shorter list calls[2] would read past its end.
        ASSERT_EQ(calls.size(), 4u) << name;
        EXPECT_EQ(calls[1].arg.b, computer) << name;
        EXPECT_EQ(calls[2].arg.b, x3) << name;
    }
    // Each result popup's control must clear the board for the next round.
    for (const char* next : {"bu_next_winner", "bu_next_equal"}) {
        // These Buttons are searched, not compared whole: both resets have to be there, at
        // whatever position and among whatever other calls.
        Calls calls = CallsOf(next);
        EXPECT_NE(std::find(calls.begin(), calls.end(), "GameManager.ResetAll"), calls.end())
            << next;
        EXPECT_NE(std::find(calls.begin(), calls.end(), "GameManagerX4.ResetAll"), calls.end())
            << next;
    }
    // Both Buttons call the same ClosePopUpPanel, so the argument alone decides what closes. It is
    // a pointer resolved at load time, and comparing addresses proves it is this scene's own
    // panel.
    EXPECT_EQ(static_cast<vx::Button&>(Get("bu_exit_no")).onClick[1].arg.element,
              &Get("ExitPanel"));
    EXPECT_EQ(static_cast<vx::Button&>(Get("bu_norate")).onClick[1].arg.element,
              &Get("RateUsPanel"));
}

// The number in a cell's name is the argument its board receives, counted from 1: cellX3_1 passes
// 1 and cellX4_25 passes 25. A cell with a swapped number would put the mark on another square
// than the one tapped.
TEST_F(SceneDescriptionTest, CellsCallTheirBoardWithTheirNumber) {
    Load(1);
    for (const auto& [prefix, count, op] :
         {std::tuple{"cellX3_", 9, "GameManager.BuSelected"},
          std::tuple{"cellX4_", 25, "GameManagerX4.BuSelected"}}) {
        for (int n = 1; n <= count; ++n) {
            const std::string name = prefix + std::to_string(n);
            const auto& calls = static_cast<vx::Button&>(Get(name)).onClick;
            // Exactly the click sound and the move: a second BuSelected in the list would make one
            // tap play twice.
            ASSERT_EQ(calls.size(), 2u) << name;
            EXPECT_EQ(calls[1].op->name, op) << name;
            EXPECT_EQ(calls[1].arg.i, n) << name;
        }
    }
}

// A theme is a list of six sprites whose position is the role: 0 and 1 for backgrounds, 2 and 3
// for the winner frames, 4 for a cell, 5 for a star. The test ties the sprites written on the
// elements to the default list, so the first frame looks the same as the default theme applied
// later.
TEST_F(SceneDescriptionTest, StartingSpritesAreTheDefaultThemesRoles) {
    Load(1);
    auto& ui = static_cast<vx::UIManager&>(*scene->FindController(vx::UIManager::kClassName));
    // The sizes are asserted first because the roles below index these lists up to 5.
    ASSERT_EQ(ui.defaultTheme.size(), 6u);
    ASSERT_EQ(ui.darkTheme.size(), 6u);
    ASSERT_EQ(ui.purpleTheme.size(), 6u);
    // Lists of sprites compare entry by entry, by pointer, so this holds only if currentTheme
    // names the same sprites in the same order.
    EXPECT_EQ(ui.currentTheme, ui.defaultTheme);
    EXPECT_NE(ui.darkTheme, ui.defaultTheme);
    EXPECT_NE(ui.purpleTheme, ui.darkTheme);
    // Buttons and Pictures keep their sprite in different classes, so the kind picks the cast.
    // Whatever is not a Button is taken for a Picture, so the table below may name just these two
    // kinds.
    auto sprite = [&](const std::string& name) -> const vx::Sprite* {
        vx::Element& e = Get(name);
        return e.kind() == vx::ElementKind::Button ? static_cast<vx::Button&>(e).sprite()
                                                   : static_cast<vx::Picture&>(e).sprite();
    };
    // What each Picture shows before any theme is applied, by role index.
    std::vector<std::pair<std::string, int>> roles = {{"defaultImage_panel", 0},
                                                      {"MainMenuImage_panel", 0},
                                                      {"MainGameImage_panel", 1},
                                                      {"caseWinnerImg3", 2},
                                                      {"caseWinnerImg4", 3}};
    // Three stars for each player, numbered from 0, while the cells below are numbered from 1.
    // With the five rows above, the table comes to 5 + 6 + 9 + 25 = 45 elements.
    for (int i = 0; i < 3; ++i) {
        roles.push_back({"StarsScore1_" + std::to_string(i), 5});
        roles.push_back({"StarsScore2_" + std::to_string(i), 5});
    }
    for (int n = 1; n <= 9; ++n) roles.push_back({"cellX3_" + std::to_string(n), 4});
    for (int n = 1; n <= 25; ++n) roles.push_back({"cellX4_" + std::to_string(n), 4});
    // Compares pointers and not names: the element and the theme list must refer to the same
    // loaded sprite.
    for (const auto& [name, role] : roles) EXPECT_EQ(sprite(name), ui.defaultTheme[role]) << name;
    ASSERT_EQ(ui.StarsScore1.size(), 3u);
    ASSERT_EQ(ui.StarsScore2.size(), 3u);
    // The position in the list must match the number in the star's name. Two entries swapped in
    // the description would pass the size check and still light the stars in the wrong order.
    EXPECT_EQ(ui.StarsScore2[2]->name(), "StarsScore2_2");
    EXPECT_NE(ui.XSprite, ui.OSprite);
}

// LabelTexts pairs a Label member of one controller with a text member of the other, as pointers
// to members. The loop applies each pair to the two loaded controllers, so a pair added to that
// table is covered without touching this test.
TEST_F(SceneDescriptionTest, LabelsShowTheScenesOwnTexts) {
    Load(1);
    auto& texts =
        static_cast<vx::LanguageManager&>(*scene->FindController(vx::LanguageManager::kClassName));
    auto& labels = static_cast<vx::UITranstaleScript&>(
        *scene->FindController(vx::UITranstaleScript::kClassName));
    // A third language keeps the scene's texts, so each Label must already show its field's.
    for (const auto& l : vx::UITranstaleScript::LabelTexts()) {
        // Has to be an ASSERT: the next line reads through this pointer.
        ASSERT_NE(labels.*l.label, nullptr) << l.name;
        EXPECT_EQ((labels.*l.label)->text(), texts.*l.text) << l.name;
    }
    // The level captions have to differ, or pressing BuLevel would leave the player unable to tell
    // that the level changed.
    EXPECT_NE(texts.tv_easy, texts.tv_medium);
    EXPECT_NE(texts.tv_medium, texts.tv_hard);
}

TEST_F(SceneDescriptionTest, SoundsAndTheirStartingVolumes) {
    Load(1);
    struct Case {
        const char* name;
        bool loop;
        float volume;
    };
    // The seven effects play once at full volume and both music tracks loop. gameMainMusic starts
    // at volume 0 and gameMenuMusic at 1, so of the two loops the menu's is the one with any
    // volume when the scene opens.
    const Case cases[] = {
        {"player1Sound", false, 1}, {"player2Sound", false, 1}, {"warningSound", false, 1},
        {"winnerSound", false, 1},  {"equalSound", false, 1},   {"clickSound", false, 1},
        {"switchSound", false, 1},  {"gameMenuMusic", true, 1}, {"gameMainMusic", true, 0}};
    for (const Case& c : cases) {
        vx::SoundPlayer* s = scene->FindSound(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->loop, c.loop) << c.name;
        EXPECT_FLOAT_EQ(s->volume(), c.volume) << c.name;
    }
}

// Rects are absolute canvas units once loaded, whatever the nesting, so one comparison with 1080
// by 1920 serves for all depths. The right and bottom edges get half a unit of slack for rounding,
// so an edge at 1080.4 passes; the left and top edges get none.
TEST_F(SceneDescriptionTest, ElementsLieOnTheCanvas) {
    for (std::size_t index : {0u, 1u}) {
        Load(index);
        for (const vx::Element* e : scene->elements()) {
            const vx::Rect& r = e->rect;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= 1080.5f && r.y + r.h <= 1920.5f)
                << e->name();
        }
    }
}

// A phone 360 CSS pixels wide shows the 1080-unit canvas at a third: a thumb's 48 CSS pixels
// are 144 units.
constexpr float kThumb = 48.0f * 1080 / 360;

// The comparisons are strict, so elements that merely touch do not overlap: with one spanning x
// from 0 to 100 and the next starting at 100, the test 100 < 100 is false.
bool Overlap(const vx::Rect& a, const vx::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Takes no rounding slack, unlike the canvas test above: a Panel 1079.9 units wide starting at 0
// is not counted as a full layer.
bool CoversCanvas(const vx::Element& e) {
    return e.rect.x <= 0 && e.rect.y <= 0 && e.rect.x + e.rect.w >= 1080 &&
           e.rect.y + e.rect.h >= 1920;
}

// The screen or popup layer a tap target is seen in: its nearest ancestor over the whole canvas.
const vx::Element* LayerOf(const vx::Element& e) {
    // Starts at the parent, so a tap target that fills the canvas itself still belongs to the
    // layer that holds it.
    for (const vx::Element* p = e.parent(); p; p = p->parent())
        if (CoversCanvas(*p)) return p;
    // Targets without a full-canvas ancestor share this null as their layer, so they are still
    // compared with one another.
    return nullptr;
}

// Root first and the element itself last, so that two paths can be compared index by index from
// the top. Inserting at the front is quadratic in the depth, which does not matter for nesting
// this shallow.
std::vector<const vx::Element*> PathFromRoot(const vx::Element& e) {
    std::vector<const vx::Element*> path;
    for (const vx::Element* p = &e; p; p = p->parent()) path.insert(path.begin(), p);
    return path;
}

// Two elements under Panels that are shown in turn (each starting hidden, as the two result
// popups and the two boards are) are never seen together.
bool ShownInTurn(const vx::Element& a, const vx::Element& b) {
    // Both paths include their own element, so two siblings that each start hidden also count as
    // shown in turn.
    const auto pa = PathFromRoot(a), pb = PathFromRoot(b);
    // Stops at the first place where the two paths part. If they part at winnerPopup and
    // equalPopup, both hidden at the start, the answer is true; if either branch starts shown, it
    // is false.
    std::size_t i = 0;
    while (i < pa.size() && i < pb.size() && pa[i] == pb[i]) ++i;
    // The index checks also settle the case where one element is an ancestor of the other: the
    // shorter path runs out, nothing parts, and the pair is still checked for overlap.
    return i < pa.size() && i < pb.size() && !pa[i]->shown() && !pb[i]->shown();
}

// Every control that takes a tap is big enough for a thumb on a small phone, and no two that
// are seen together share a spot (a tap there would be a guess).
TEST_F(SceneDescriptionTest, EveryTapTargetIsThumbSizedAndHasItsOwnSpot) {
    // Hidden elements are measured too, because popups and boards that start closed hold most of
    // the controls. The pairs that cannot be on screen together are filtered out further down, not
    // by leaving hidden targets out here.
    Load(1);
    std::vector<const vx::Element*> targets;
    for (const vx::Element* e : scene->elements())
        if (e->kind() == vx::ElementKind::Button || e->kind() == vx::ElementKind::TextInput)
            targets.push_back(e);
    // Without this an empty list would let both loops pass with nothing checked.
    ASSERT_FALSE(targets.empty());
    for (const vx::Element* t : targets) {
        EXPECT_GE(t->rect.w, kThumb) << t->name();
        EXPECT_GE(t->rect.h, kThumb) << t->name();
    }
    // Starting j after i compares each pair once and no target with itself.
    for (std::size_t i = 0; i < targets.size(); ++i)
        for (std::size_t j = i + 1; j < targets.size(); ++j) {
            const vx::Element& a = *targets[i];
            const vx::Element& b = *targets[j];
            // Layers are compared by address. Targets on different full-canvas layers may share a
            // spot, as a popup's Buttons lie over those of the screen beneath it.
            if (LayerOf(a) != LayerOf(b) || ShownInTurn(a, b)) continue;
            EXPECT_FALSE(Overlap(a.rect, b.rect)) << a.name() << " and " << b.name();
        }
}

// What a popup card holds keeps clear of its edge; and the result popups leave the header
// (names and stars) and both boards (the winning line) in sight.
TEST_F(SceneDescriptionTest, PopupsPadTheirContentAndTheResultLeavesTheScoreInSight) {
    // A card is recognised by its "popup" sprite and not by its name, so a new popup drawn with
    // that sprite is held to these rules without being listed here.
    Load(1);
    constexpr float kPad = 16;
    // Counted so that renaming the sprite cannot turn the test into one that checks nothing.
    int cards = 0;
    for (const vx::Element* card : scene->elements()) {
        // A Panel holds its sprite in its image and a Picture holds it directly; for other kinds
        // this stays null and the element is skipped.
        const vx::Sprite* sprite = nullptr;
        if (card->kind() == vx::ElementKind::Panel)
            sprite = static_cast<const vx::Panel*>(card)->image.sprite;
        else if (card->kind() == vx::ElementKind::Picture)
            sprite = static_cast<const vx::Picture*>(card)->sprite();
        if (!sprite || sprite->name != "popup") continue;
        ++cards;
        const vx::Rect& c = card->rect;
        for (const vx::Element* e : scene->elements()) {
            // Takes in whatever lies on the card at any depth, shown or not, so a message that
            // appears later has to fit as well.
            if (!Inside(*e, card->name())) continue;
            const vx::Rect& r = e->rect;
            // The padding counts on all four sides: on a card from x = 100 that is 800 wide,
            // content has to stay between 116 and 884.
            EXPECT_TRUE(r.x >= c.x + kPad && r.y >= c.y + kPad && r.x + r.w <= c.x + c.w - kPad &&
                        r.y + r.h <= c.y + c.h - kPad)
                << e->name() << " in " << card->name();
        }
    }
    EXPECT_GT(cards, 0);
    // Nor does a card open with an empty band across it: what it shows when it opens leaves
    // no more than this much height free between its top and bottom padding.
    constexpr float kBand = 100;
    for (const vx::Element* card : scene->elements()) {
        bool popup = false;
        if (card->kind() == vx::ElementKind::Panel)
            popup = static_cast<const vx::Panel*>(card)->image.sprite &&
                    static_cast<const vx::Panel*>(card)->image.sprite->name == "popup";
        else if (card->kind() == vx::ElementKind::Picture)
            popup = static_cast<const vx::Picture*>(card)->sprite() &&
                    static_cast<const vx::Picture*>(card)->sprite()->name == "popup";
        if (!popup) continue;
        // The vertical extent, top and bottom, of each thing seen on the card when it opens; the
        // horizontal position plays no part in finding an empty band.
        std::vector<std::pair<float, float>> spans;
        for (const vx::Element* e : scene->elements()) {
            // An element counts if its own flag and those of its containers below the card are
            // set. The card and what is above it are left out on purpose, since a closed popup is
            // hidden there. For an element not on the card the walk does not start, which keeps p
            // from running past the root.
            bool opensShown = Inside(*e, card->name());
            for (const vx::Element* p = e; opensShown && p != card; p = p->parent())
                opensShown = p->shown();
            if (opensShown) spans.emplace_back(e->rect.y, e->rect.y + e->rect.h);
        }
        // The sweep below needs the spans from top to bottom; pairs sort by their first value, the
        // top.
        std::sort(spans.begin(), spans.end());
        // The lowest point covered so far, starting just under the top padding.
        float reached = card->rect.y + kPad;
        for (const auto& [top, bottom] : spans) {
            // With a card at y = 500 the sweep starts at 516. A span from 560 to 640 leaves 44
            // free and passes; if the next one starts at 760, the gap of 120 from 640 is over the
            // limit and fails.
            EXPECT_LE(top - reached, kBand)
                << "an empty band in " << card->name() << " above " << top - card->rect.y;
            // A maximum, because a short span can lie beside a taller one: after 516 to 900, a
            // span from 600 to 650 must not pull the mark back up to 650.
            reached = std::max(reached, bottom);
        }
        // Closes the sweep at the bottom padding. On a card that opens with nothing shown, this
        // one check measures the whole height between the paddings.
        EXPECT_LE(card->rect.y + card->rect.h - kPad - reached, kBand) << card->name();
    }
    // The popups and the boards hang under different containers, but loaded rects share one
    // coordinate system, so they can be compared directly.
    for (const char* popup : {"winnerPopup", "equalPopup"})
        for (const char* kept : {"HeaderPanel", "GridPanelX3", "GridPanelX4"})
            EXPECT_FALSE(Overlap(Get(popup).rect, Get(kept).rect)) << popup << " covers " << kept;
}

// Where a popup offers a choice, the Button that cancels or destroys never looks like the one
// that confirms.
TEST_F(SceneDescriptionTest, TheChoicesOfAPopupLookApart) {
    // What is compared is the picture the Button is drawn with; a different caption on the same
    // sprite is not enough to pass.
    Load(1);
    const std::vector<std::pair<std::string, std::string>> choices = {
        {"bu_exit_yes", "bu_exit_no"},
        {"bu_reset_yes", "bu_reset_no"},
        {"bu_apply", "bu_cancel_apply"},
        {"bu_watch", "bu_nowatch"},
        {"bu_rateus", "bu_norate"}};
    for (const auto& [yes, no] : choices)
        EXPECT_NE(static_cast<vx::Button&>(Get(yes)).sprite(),
                  static_cast<vx::Button&>(Get(no)).sprite())
            << yes << " and " << no << " look the same";
}

// What the window goes by instead of names: the boards as grids whose cells are in the order of
// their numbers, with the rules' winning lengths; the players' marks and the winner frames' two
// looks; each name field's picture, hint and warning outline; the menu logo's pulse.
TEST_F(SceneDescriptionTest, TheDescriptionMarksBoardsMarksFramesAndFields) {
    Load(1);
    // size is the number of cells along a side and line the run that wins. The X4 names belong to
    // a board of 5 by 5 cells, 25 in all, on which four in a row win.
    struct Board {
        const char* panel;
        const char* cells;
        int size, line;
    };
    for (const Board& b :
         {Board{"GridPanelX3", "cellX3_", 3, 3}, Board{"GridPanelX4", "cellX4_", 5, 4}}) {
        for (int n = 1; n <= b.size * b.size; ++n) {
            const std::string name = b.cells + std::to_string(n);
            // CellOf finds the grid an element belongs to and its place in it; the assertion must
            // come first, as the lines after it read through grid.
            const vx::Scene::Cell c = scene->CellOf(&Get(name));
            ASSERT_NE(c.grid, nullptr) << name;
            EXPECT_EQ(c.grid->host, &Get(b.panel)) << name;
            EXPECT_EQ(c.grid->size, b.size) << name;
            EXPECT_EQ(c.grid->line, b.line) << name;
            // The cell's place on the board is the number it passes to its board.
            const auto& calls = static_cast<vx::Button&>(Get(name)).onClick;
            ASSERT_EQ(calls.size(), 2u) << name;
            // The grid counts from 0 and the call's argument from 1, so cellX4_25 has index 24 and
            // passes 25.
            EXPECT_EQ(c.index, calls[1].arg.i - 1) << name;
        }
    }
    // An element that is no cell gets a null grid, which is how a caller tells the two apart.
    EXPECT_EQ(scene->CellOf(&Get("bu_start")).grid, nullptr);

    auto* ui = dynamic_cast<vx::UIManager*>(scene->FindController("UIManager"));
    ASSERT_NE(ui, nullptr);
    // Mark 1 is the crosses and 2 the noughts. Theme sprites must carry 0, as checked below, or a
    // plain cell would be taken for a player's mark.
    EXPECT_EQ(ui->XSprite->mark, 1);
    EXPECT_EQ(ui->OSprite->mark, 2);
    using Frame = vx::Sprite::Frame;
    // The four win sprites, one per side and board, are the filled look of the winner frame; roles
    // 2 and 3 of a theme are the empty look of the same frames.
    for (const vx::Sprite* s :
         {ui->XImgWinSprite3, ui->OImgWinSprite3, ui->XImgWinSprite4, ui->OImgWinSprite4})
        EXPECT_EQ(s->frame, Frame::Filled) << s->name;
    // All three themes are checked, so that switching themes cannot lose the frame flags that the
    // window goes by.
    for (const auto* theme : {&ui->defaultTheme, &ui->darkTheme, &ui->purpleTheme}) {
        ASSERT_EQ(theme->size(), 6u);
        for (std::size_t role = 0; role < theme->size(); ++role) {
            const vx::Sprite* s = (*theme)[role];
            // The theme lists' third and fourth entries are the winner frames of the two boards.
            EXPECT_EQ(s->frame, role == 2 || role == 3 ? Frame::Empty : Frame::None) << s->name;
            EXPECT_EQ(s->mark, 0) << s->name;
        }
    }

    // Builds player1Input and player2Input in turn; both fields have to be dressed in the same
    // way.
    for (int side : {1, 2}) {
        const std::string field = "player" + std::to_string(side) + "Input";
        std::vector<std::string> backdrops, whileEmpty;
        // The scene keeps the parts of both fields in one list, so those of the other field are
        // skipped by address.
        for (const vx::FieldPart& p : scene->fieldParts()) {
            if (p.field != &Get(field)) continue;
            (p.backdrop ? backdrops : whileEmpty).push_back(p.part->name());
            if (p.backdrop) {
                ASSERT_NE(p.locked, nullptr);
                EXPECT_EQ(p.locked->name, "inputLocked");
                // The field's picture has to enclose the field on all four sides, otherwise the
                // typed text would stick out of its frame.
                const vx::Rect &under = p.part->rect, &over = Get(field).rect;
                EXPECT_TRUE(under.x <= over.x && under.y <= over.y &&
                            under.x + under.w >= over.x + over.w &&
                            under.y + under.h >= over.y + over.h)
                    << "the field picture lies under its field";
            }
        }
        // Comparing with a list of one also fails when a field has no backdrop or two of them.
        EXPECT_EQ(backdrops, std::vector<std::string>{field + "Bg"});
        // The order in which the parts are listed does not matter, so it is sorted away; the
        // expected list below is already in sorted order, "if_" coming before "player".
        std::sort(whileEmpty.begin(), whileEmpty.end());
        // The hint names do not follow the field's name: the first has no number and the second
        // ends in _2.
        const std::string hint = side == 1 ? "if_enter_name_txt" : "if_enter_name_txt_2";
        EXPECT_EQ(whileEmpty, (std::vector<std::string>{hint, field + "Alert"}));
    }

    // An equality and not an implication: logoImg has to pulse and nothing else may.
    for (const vx::Element* e : scene->elements())
        EXPECT_EQ(scene->Pulses(e), e->name() == "logoImg") << e->name();
    // Frees the game scene, so ui and the sprites reached through it must not be used after this
    // line.
    Load(0);
    for (const vx::Element* e : scene->elements()) EXPECT_FALSE(scene->Pulses(e)) << e->name();
}

// A number too large for any double stops the parser itself: that too is a load error naming
// the file, never an exception of the JSON library escaping the load.
TEST_F(SceneDescriptionTest, ANumberBeyondAnyRangeIsALoadError) {
    // The process id in the folder's name keeps test runs going on at the same time from
    // overwriting each other's files.
    const fs::path dir =
        fs::temp_directory_path() / ("vx_scene_huge_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A copy of the real setup with just the file replaced, so the bad number is the one thing
    // that differs from a normal load.
    vx::SceneSetup setup = setups[1];
    setup.file = (dir / "game.json").string();
    // The stream is a temporary that is destroyed at the end of the statement, which flushes and
    // closes the file before Load opens it. 1e400 is beyond the largest double, about 1.8e308.
    std::ofstream(setup.file)
        << R"({"elements": [{"name": "a", "kind": "Panel", "rect": [1e400, 0, 1, 1]}]})";
    // Just SceneError is caught. An exception of another type would leave the test body, and gtest
    // would report it as a failure.
    try {
        vx::Scene::Load(setup, rt, false);
        ADD_FAILURE() << "loaded";
    } catch (const vx::SceneError& e) {
        EXPECT_NE(std::string(e.what()).find(setup.file), std::string::npos) << e.what();
    }
    fs::remove_all(dir);
}

// Rects are written relative to the parent's: a card moved in the file carries everything on it
// (down to a button's caption), and nothing else moves.
TEST_F(SceneDescriptionTest, AMovedCardMovesWhatLiesOnIt) {
    // The rects are copied by value and keyed by name, because the elements of this scene are
    // freed once the moved copy is loaded below.
    std::map<std::string, vx::Rect> before;
    for (const vx::Element* e : Load(1).elements()) before[e->name()] = e->rect;
    json doc;
    {
        std::ifstream in(setups[1].file);
        doc = json::parse(in);
    }
    // The first two numbers of a rect are x and y relative to the parent, so moving the card is a
    // change to this one entry: 40 units left and 100 down.
    for (json& e : doc["elements"]) {
        if (e["name"] == "unlockCard") {
            e["rect"][0] = e["rect"][0].get<double>() - 40;
            e["rect"][1] = e["rect"][1].get<double>() + 100;
        }
    }
    const fs::path dir =
        fs::temp_directory_path() / ("vx_scene_moved_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    vx::SceneSetup setup = setups[1];
    setup.file = (dir / "game.json").string();
    std::ofstream(setup.file) << doc.dump(1);
    // Stored in the fixture's scene so that Get and Inside look at the moved copy.
    scene = vx::Scene::Load(setup, rt, false);
    fs::remove_all(dir);
    int moved = 0;
    for (const vx::Element* e : scene->elements()) {
        const vx::Rect& was = before.at(e->name());
        // Inside leaves out the card itself, so its name is tested as well.
        const bool onCard = e->name() == "unlockCard" || Inside(*e, "unlockCard");
        moved += onCard;
        // A loaded x is a sum of offsets along the parents, so the moved position may round
        // differently and is compared as floats. The sizes below are read unchanged and must be
        // equal exactly.
        EXPECT_FLOAT_EQ(e->rect.x, was.x - (onCard ? 40 : 0)) << e->name();
        EXPECT_FLOAT_EQ(e->rect.y, was.y + (onCard ? 100 : 0)) << e->name();
        EXPECT_EQ(e->rect.w, was.w) << e->name();
        EXPECT_EQ(e->rect.h, was.h) << e->name();
    }
    // The card, its title and message, both video marks with the connection warning, both buttons
    // with their captions.
    EXPECT_EQ(moved, 10);
    // Two that are easy to lose: the warning that goes with the video marks, and a caption that
    // sits on a Button on the card.
    EXPECT_TRUE(Inside(Get("tv_check_connection_msg_txt"), "unlockCard"));
    EXPECT_TRUE(Inside(Get("tv_bu_watch"), "unlockCard"));
}

// Every sprite either description lists has a drawing; a name without one stops the load.
TEST_F(SceneDescriptionTest, EveryListedSpriteHasADrawing) {
    // With no check set there is nothing to hold the names against, so the test reports itself as
    // skipped instead of passing.
    if (!vx::GetSpriteNameCheck()) GTEST_SKIP() << "a build without drawings";
    for (std::size_t index : {0u, 1u}) {
        json doc;
        {
            std::ifstream in(setups[index].file);
            doc = json::parse(in);
        }
        // An empty list would make the loop below pass without looking at a single name.
        ASSERT_FALSE(doc["sprites"].empty());
        // An entry is either a plain name or an object with a name and flags such as mark or
        // frame; both forms have to yield the name.
        for (const json& sprite : doc["sprites"]) {
            const std::string name =
                sprite.is_string() ? sprite.get<std::string>() : sprite["name"].get<std::string>();
            EXPECT_TRUE(vx::GetSpriteNameCheck()(name)) << name;
        }
        // The load runs with the same check installed, so it would throw on a name without a
        // drawing.
        EXPECT_NO_THROW(Load(index));
    }
}

// Broken copies of the game description: each error must name the file and the entry.
TEST_F(SceneDescriptionTest, ErrorsNameTheFileAndTheEntry) {
    // Parsed once and kept unchanged; each case below breaks a copy of its own, so no damage
    // carries over to the next.
    json original;
    {
        std::ifstream in(setups[1].file);
        original = json::parse(in);
    }
    // A short name for the shared helper. What it returns refers into the document passed in,
    // which is why assigning through it changes the description that gets written out.
    auto element = ElementNamed;
    // what labels the failure message, breakIt damages a fresh copy of the description, and each
    // text in mentions has to turn up in the error.
    struct Case {
        const char* what;
        std::function<void(json&)> breakIt;
        std::vector<std::string> mentions;
    };
    // Calls in the messages are counted from 1: the entry at index 1 of the JSON list is "onClick
    // 2".
    std::vector<Case> cases = {
        {"missing element in a field",
         [&](json& d) {
             // Removes an element that UIManager still names in a field, so the message has to
             // mention the controller as well as the element.
             auto& list = d["elements"];
             list.erase(std::find_if(list.begin(), list.end(),
                                     [](const json& e) { return e["name"] == "winnerTxt"; }));
         },
         {"UIManager", "winnerTxt"}},
        {"duplicate name",
         [&](json& d) { d["elements"].push_back(element(d, "bu_scores")); },
         {"bu_scores", "duplicate"}},
        {"unknown operation",
         [&](json& d) { element(d, "bu_scores")["onClick"][1]["call"] = "UIManager.NoSuchScreen"; },
         {"bu_scores", "onClick 2", "UIManager.NoSuchScreen"}},
        {"wrong argument type",
         [&](json& d) { element(d, "cellX3_5")["onClick"][1]["arg"] = "five"; },
         {"cellX3_5", "argument"}},
        {"missing argument",
         [&](json& d) { element(d, "bu_com_x3")["onClick"][1].erase("arg"); },
         {"bu_com_x3", "UIManager.SwitchComputer"}},
        {"call shown only with an unknown element",
         [&](json& d) { element(d, "bu_next_winner")["onClick"][1]["whileShown"] = "NoSuchGrid"; },
         {"bu_next_winner", "onClick 2", "NoSuchGrid"}},
        {"unknown key in a call",
         [&](json& d) { element(d, "bu_scores")["onClick"][1]["when"] = "always"; },
         {"bu_scores", "onClick 2", "when"}},
        {"unknown parent",
         [&](json& d) { element(d, "bu_exit")["parent"] = "NoSuchPanel"; },
         {"bu_exit", "NoSuchPanel"}},
        {"list entry of the wrong kind",
         [&](json& d) { d["controllers"]["UIManager"]["StarsScore1"][0] = "winnerTxt"; },
         {"UIManager", "StarsScore1", "winnerTxt"}},
        {"unknown sprite in a list",
         [&](json& d) { d["controllers"]["UIManager"]["darkTheme"][4] = "cell_nope"; },
         {"darkTheme", "cell_nope"}},
        {"field the controller does not have",
         [&](json& d) { d["controllers"]["GameManager"]["noSuchField"] = 1; },
         {"GameManager", "noSuchField"}},
        {"unknown clip",
         [&](json& d) { d["sounds"][0]["clip"] = "nope"; },
         {"player1Sound", "nope"}},
        {"element sprite that is not listed",
         [&](json& d) { element(d, "cellX3_5")["sprite"] = "cell_nope"; },
         {"cellX3_5", "cell_nope"}},
        {"sound field naming no sound",
         [&](json& d) { d["controllers"]["SoundClickScript"]["clickSound"] = "clickNope"; },
         {"SoundClickScript", "clickSound", "clickNope"}},
        {"element field naming no element",
         [&](json& d) { d["controllers"]["UIManager"]["winnerTxt"] = "winnerNope"; },
         {"UIManager", "winnerTxt", "winnerNope"}},
        // What the drawing and the keys go by: each flag checked as the names are.
        {"key an element of its kind does not have",
         [&](json& d) {
             element(d, "bu_exit")["colour"] = {0, 0, 0};
         },
         {"bu_exit", "colour"}},
        {"key of another kind",
         [&](json& d) { element(d, "winnerTxt")["sprite"] = "popup"; },
         {"winnerTxt", "sprite"}},
        {"size group without a name",
         [&](json& d) { element(d, "bu_exit_txt")["sizeGroup"] = ""; },
         {"bu_exit_txt", "sizeGroup"}},
        {"decoration waiting on an element that is no Picture",
         [&](json& d) { element(d, "matchWonX")["shownWhile"]["pictures"][1] = "winnerTxt"; },
         {"matchWonX", "shownWhile", "winnerTxt"}},
        {"decoration waiting on no sprite",
         [&](json& d) { element(d, "matchWonO")["shownWhile"].erase("sprite"); },
         {"matchWonO", "shownWhile"}},
        {"decoration waiting on an unknown sprite",
         [&](json& d) { element(d, "matchWonO")["shownWhile"]["sprite"] = "starNope"; },
         {"matchWonO", "starNope"}},
        {"grid missing a cell",
         [&](json& d) {
             // The cell is removed from the board's own list as well, at index 24 for the 25th.
             // Otherwise the dangling name in buCells would be an error of its own, and the grid's
             // count might not be what is reported. What is left is a 5 by 5 grid with 24 cells,
             // and both numbers have to be in the message.
             auto& list = d["elements"];
             list.erase(std::find_if(list.begin(), list.end(),
                                     [](const json& e) { return e["name"] == "cellX4_25"; }));
             d["controllers"]["GameManagerX4"]["buCells"].erase(24);
         },
         {"GridPanelX4", "25", "24"}},
        {"grid line longer than its side",
         [&](json& d) { element(d, "GridPanelX3")["grid"]["line"] = 4; },
         {"GridPanelX3", "line"}},
        {"grid with an unknown key",
         [&](json& d) { element(d, "GridPanelX3")["grid"]["diagonals"] = false; },
         {"GridPanelX3", "diagonals"}},
        {"grid on a Button",
         [&](json& d) {
             // A list of pairs that each begin with a string becomes a JSON object here, whereas
             // plain numbers, as in the colour cases, become an array. The line is no longer than
             // the side, so what is wrong is the kind of element that carries the grid.
             element(d, "bu_exit")["grid"] = {{"size", 1}, {"line", 1}};
         },
         {"bu_exit", "grid"}},
        {"backdrop of an element that is no field",
         [&](json& d) { element(d, "player1InputBg")["backdropOf"] = "winnerTxt"; },
         {"player1InputBg", "backdropOf", "winnerTxt", "TextInput"}},
        {"hint of no element",
         [&](json& d) { element(d, "if_enter_name_txt")["onlyWhileEmpty"] = "player9Input"; },
         {"if_enter_name_txt", "onlyWhileEmpty", "player9Input"}},
        {"locked look that is not listed",
         [&](json& d) { element(d, "player2InputBg")["lockedSprite"] = "inputNope"; },
         {"player2InputBg", "inputNope"}},
        {"locked look without a field",
         [&](json& d) { element(d, "resetCard")["lockedSprite"] = "input"; },
         {"resetCard", "lockedSprite"}},
        {"turn of a third side",
         [&](json& d) { element(d, "Player2Img")["turn"]["mark"] = 3; },
         {"Player2Img", "mark"}},
        {"turn whose name is no Label",
         [&](json& d) { element(d, "Player1Img")["turn"]["label"] = "Player2Img"; },
         {"Player1Img", "label", "Player2Img"}},
        {"turn on a Label",
         [&](json& d) {
             element(d, "winnerTxt")["turn"] = {{"mark", 1}, {"label", "Player1NameTxt"}};
         },
         {"winnerTxt", "turn"}},
        {"pulse outside a logo",
         [&](json& d) { element(d, "resetCard")["pulse"] = true; },
         {"resetCard", "pulse"}},
        {"mark of no player",
         [&](json& d) {
             // The list mixes plain strings and objects, and indexing a string by key throws in
             // the JSON library, so the type is tested first.
             for (json& sp : d["sprites"])
                 if (sp.is_object() && sp["name"] == "nought") sp["mark"] = 3;
         },
         {"nought", "mark"}},
        {"frame of an unknown look",
         [&](json& d) {
             for (json& sp : d["sprites"])
                 if (sp.is_object() && sp["name"] == "winX3") sp["frame"] = "half";
         },
         {"winX3", "frame"}},
        {"sprite with an unknown key",
         [&](json& d) {
             d["sprites"].push_back({{"name", "introBackground"}, {"wide", true}});
         },
         {"introBackground", "wide"}},
    };
    // Numbers that do not fit what they set must stop the load, never wrap into one that fits.
    const std::vector<Case> numbers = {
        {"cell argument beyond an int",
         [&](json& d) { element(d, "cellX3_5")["onClick"][1]["arg"] = 4294967297ULL; },
         {"cellX3_5", "onClick 2", "argument"}},
        {"cell argument below an int",
         [&](json& d) { element(d, "cellX3_5")["onClick"][1]["arg"] = -4294967295LL; },
         {"cellX3_5", "onClick 2", "argument"}},
        {"fractional cell argument",
         [&](json& d) { element(d, "cellX3_5")["onClick"][1]["arg"] = 5.5; },
         {"cellX3_5", "onClick 2", "argument"}},
        {"colour beyond a byte",
         [&](json& d) {
             // This is 2 to the power of 32: cut down to a byte it would be 0, a perfectly good
             // red, and the mistake would go unseen.
             element(d, "caseWinnerImg3")["color"] = {4294967296ULL, 0, 0, 255};
         },
         {"caseWinnerImg3", "color"}},
        {"colour one past a byte",
         [&](json& d) {
             // The first value past the range; narrowed to a byte it would turn into 0.
             element(d, "caseWinnerImg3")["color"] = {255, 256, 0, 255};
         },
         {"caseWinnerImg3", "color"}},
        {"negative colour",
         [&](json& d) {
             // Narrowed to a byte, -1 would become 255 and show as full green.
             element(d, "caseWinnerImg3")["color"] = {0, -1, 0};
         },
         {"caseWinnerImg3", "color"}},
        {"fractional colour",
         [&](json& d) {
             // Converted to an integer, 127.5 would quietly lose its fraction.
             element(d, "caseWinnerImg3")["color"] = {0, 0, 127.5};
         },
         {"caseWinnerImg3", "color"}},
        {"negative maxLength",
         [&](json& d) { element(d, "player1Input")["maxLength"] = -1; },
         {"player1Input", "maxLength"}},
        {"maxLength beyond an int",
         [&](json& d) { element(d, "player1Input")["maxLength"] = 4294967297ULL; },
         {"player1Input", "maxLength"}},
        {"fractional maxLength",
         [&](json& d) { element(d, "player1Input")["maxLength"] = 16.5; },
         {"player1Input", "maxLength"}},
        {"starting field beyond an int",
         [&](json& d) { d["controllers"]["GameManager"]["activePlayer"] = 4294967297ULL; },
         {"GameManager", "activePlayer"}},
        {"fractional starting field",
         [&](json& d) { d["controllers"]["GameManager"]["activePlayer"] = 1.5; },
         {"GameManager", "activePlayer"}},
        {"font size beyond a float",
         [&](json& d) { element(d, "winnerTxt")["fontSize"] = 1e300; },
         {"winnerTxt", "fontSize"}},
        {"rect beyond a float",
         [&](json& d) { element(d, "bu_exit")["rect"][0] = -1e300; },
         {"bu_exit", "rect"}},
        {"rect beyond a float once its parent's place is added",
         [&](json& d) {
             // Each of the two values fits a float, whose limit is about 3.4e38, but added
             // together they give 6e38. The range therefore has to be checked on the sum, and the
             // error has to name the card where it overflows.
             element(d, "ResetPanel")["rect"][1] = 3e38;
             element(d, "resetCard")["rect"][1] = 3e38;
         },
         {"resetCard", "rect"}},
        {"volume beyond a float",
         [&](json& d) { d["sounds"][0]["volume"] = 1e39; },
         {"player1Sound", "volume"}},
    };
    // The integers in that list are chosen to wrap: 4294967297 is 2 to the power of 32 plus 1, and
    // -4294967295 is 1 minus the same power. Cut to 32 bits both become 1, a valid cell, length or
    // player, so a loader that narrowed first would accept them.
    cases.insert(cases.end(), numbers.begin(), numbers.end());
    if (vx::GetSpriteNameCheck()) {
        // Listed and used, but nothing draws it.
        cases.push_back({"sprite without a drawing",
                         [&](json& d) {
                             // The name is added to the sprite list as well as used, so the error
                             // for an unlisted sprite, covered by "cell_nope" above, cannot be
                             // what stops this load.
                             d["sprites"].push_back("crossNope");
                             element(d, "cellX3_5")["sprite"] = "crossNope";
                         },
                         {"sprite", "crossNope"}});
    }
    const fs::path dir =
        fs::temp_directory_path() / ("vx_scene_errors_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Case& c : cases) {
        json broken = original;
        c.breakIt(broken);
        vx::SceneSetup setup = setups[1];
        // The cases reuse one path; opening the stream for writing truncates what the case before
        // left there.
        setup.file = (dir / "game.json").string();
        std::ofstream(setup.file) << broken.dump(1);
        try {
            vx::Scene::Load(setup, rt, false);
            // Records the failure and goes on, so one description that loads by mistake does not
            // hide the results of the remaining cases.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const vx::SceneError& e) {
            const std::string message = e.what();
            // The file is demanded for all cases here, which is why no entry in the table lists it
            // among its mentions.
            EXPECT_NE(message.find(setup.file), std::string::npos) << c.what << ": " << message;
            for (const std::string& m : c.mentions)
                EXPECT_NE(message.find(m), std::string::npos) << c.what << ": " << message;
        }
    }
    fs::remove_all(dir);
}

// A number beyond any double stops the JSON parser itself: still a load error naming the file,
// for a scene description as for the settings.
TEST_F(SceneDescriptionTest, NumbersBeyondADoubleAreLoadErrorsNamingTheFile) {
    const fs::path dir =
        fs::temp_directory_path() / ("vx_scene_overflow_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // One number sits where a rect would have it, the other in a document that is not even an
    // object. The parser gives up on the number before anything looks at the shape, so both have
    // to end in the same kind of error.
    for (const char* text : {"{\"elements\": [{\"rect\": [1e686, 0, 1, 1]}]}", "[-1e400]"}) {
        // Adds the text to the message of any failure in this round of the loop, as the assertions
        // below do not say which one was loaded.
        SCOPED_TRACE(text);
        vx::SceneSetup setup = setups[1];
        setup.file = (dir / "game.json").string();
        std::ofstream(setup.file) << text;
        try {
            vx::Scene::Load(setup, rt, false);
            ADD_FAILURE() << "loaded";
        } catch (const vx::SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(setup.file), std::string::npos) << e.what();
        }
        // The same text is read again as a settings file under its own name, so that the check on
        // the message cannot be met by the scene file's path.
        const std::string settings = (dir / "settings.json").string();
        std::ofstream(settings) << text;
        try {
            // The JSON library's exceptions derive from std::exception and not from
            // std::runtime_error, so one that slipped through unconverted would miss the catch
            // below and fail the test.
            vx::Settings::Load(settings);
            ADD_FAILURE() << "settings loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(settings), std::string::npos) << e.what();
        }
    }
    fs::remove_all(dir);
}

}  // namespace
