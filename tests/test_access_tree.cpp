// The reader's view of a scene (BuildAccessTree) on a small description: what a popup's dim
// layer or card covers is left out as it is from taps, a Button is named by its caption or its
// icon, a board's cells by row, column and mark (taken ones kept, disabled), a field by the Label
// before it with its hint as a placeholder and its warning outline, hidden elements never.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/access_tree.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace {

namespace fs = std::filesystem;

// Child rects count from their parent's corner: "c1" at (0, 0) in the board at (100, 800) has its
// centre at (300, 1000). The board's four Buttons become cells in row order through its "grid"
// size of 2, and the "mark" of a cell's sprite gives its mark, 0 without a sprite. "gone" is
// hidden from the start and no case shows it, so it must not turn up in any expected list.
const char* kScene = R"({
 "sprites": ["card", {"name": "cross", "mark": 1}, {"name": "nought", "mark": 2}, "soundOn"],
 "elements": [
  {"name": "screen", "kind": "Panel", "rect": [0, 0, 1080, 1920]},
  {"name": "title", "kind": "Label", "parent": "screen", "rect": [0, 0, 1080, 100], "text": "Title"},
  {"name": "play", "kind": "Button", "parent": "screen", "rect": [100, 200, 400, 100]},
  {"name": "playTxt", "kind": "Label", "parent": "play", "rect": [0, 0, 400, 50], "text": "Play"},
  {"name": "playMore", "kind": "Label", "parent": "play", "rect": [0, 50, 400, 50], "text": "now"},
  {"name": "sound", "kind": "Button", "parent": "screen", "rect": [600, 200, 200, 100]},
  {"name": "soundImg", "kind": "Picture", "parent": "sound", "rect": [0, 0, 200, 100],
   "sprite": "soundOn"},
  {"name": "gone", "kind": "Button", "parent": "screen", "rect": [100, 320, 100, 100],
   "shown": false},
  {"name": "nameLabel", "kind": "Label", "parent": "screen", "rect": [100, 450, 400, 60],
   "text": "Player 1"},
  {"name": "nameField", "kind": "TextInput", "parent": "screen", "rect": [100, 520, 600, 100]},
  {"name": "nameHint", "kind": "Label", "parent": "screen", "rect": [100, 520, 600, 100],
   "text": "> enter name", "onlyWhileEmpty": "nameField"},
  {"name": "alerts", "kind": "Panel", "parent": "screen", "rect": [0, 0, 1080, 1920],
   "shown": false},
  {"name": "nameAlert", "kind": "Picture", "parent": "alerts", "rect": [90, 510, 620, 120],
   "onlyWhileEmpty": "nameField"},
  {"name": "board", "kind": "Panel", "parent": "screen", "rect": [100, 800, 800, 800],
   "grid": {"size": 2, "line": 2}},
  {"name": "c1", "kind": "Button", "parent": "board", "rect": [0, 0, 400, 400]},
  {"name": "c2", "kind": "Button", "parent": "board", "rect": [400, 0, 400, 400],
   "sprite": "cross", "enabled": false},
  {"name": "c3", "kind": "Button", "parent": "board", "rect": [0, 400, 400, 400],
   "sprite": "nought", "enabled": false},
  {"name": "c4", "kind": "Button", "parent": "board", "rect": [400, 400, 400, 400]},
  {"name": "dim", "kind": "Panel", "rect": [0, 0, 1080, 1920], "color": [0, 0, 0, 150],
   "shown": false},
  {"name": "card", "kind": "Panel", "parent": "dim", "rect": [100, 100, 880, 600],
   "sprite": "card"},
  {"name": "question", "kind": "Label", "parent": "card", "rect": [0, 0, 880, 200],
   "text": "Sure ?"},
  {"name": "yes", "kind": "Button", "parent": "card", "rect": [100, 300, 300, 200]},
  {"name": "yesIcon", "kind": "Label", "parent": "yes", "rect": [0, 0, 300, 200], "text": "✓"},
  {"name": "note", "kind": "Panel", "rect": [0, 0, 1080, 700], "sprite": "card", "shown": false},
  {"name": "noteTxt", "kind": "Label", "parent": "note", "rect": [0, 0, 1080, 100],
   "text": "Note"}
 ]})";

// One item as a line: what it is, its element, and what the reader is told of it.
std::string Line(const vx::AccessItem& item) {
    using K = vx::AccessItem::Kind;
    // Indexed by the enumerator's value, so the order has to follow that of AccessItem::Kind; a
    // kind added there needs its name at the same place here.
    const char* kinds[] = {"Button", "Cell", "Text", "Field", "Progress"};
    std::string s = std::string(kinds[static_cast<int>(item.kind)]) + " " + item.element->name();
    // The mark is written even when it is 0, so an expected line also pins down that a cell is
    // free.
    if (item.kind == K::Cell)
        s += " r" + std::to_string(item.row) + "c" + std::to_string(item.column) + " mark " +
             std::to_string(item.mark);
    // From here on a part is written only when it is set. An expected line without "off", "warned"
    // or "in ..." therefore also checks that the item is enabled, not warned and outside a popup.
    if (!item.text.empty()) s += " '" + item.text + "'";
    if (!item.icon.empty()) s += " icon " + item.icon;
    if (!item.hint.empty()) s += " hint '" + item.hint + "'";
    if (item.label) s += " named by " + item.label->name();
    if (item.warned) s += " warned";
    if (!item.enabled) s += " off";
    if (item.popup) s += " in " + item.popup->name();
    return s;
}

// The members are public because the lambdas in the table of cases reach them through a plain
// AccessTreeTest reference, which a test's derived class could not do with protected ones.
class AccessTreeTest : public ::testing::Test {
  public:
    AccessTreeTest() : rt(1) {
        vx::SetRuntime(&rt);
        // The process number keeps test programs running at the same time apart. Tests within one
        // process would share the folder, which works because each removes it before the next is
        // set up.
        dir = fs::temp_directory_path() / ("vx_access_tree_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        setup.name = "game";
        setup.index = 1;
        setup.file = (dir / "scene.json").string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the load on the next line reads it.
        std::ofstream(setup.file) << kScene;
        scene = vx::Scene::Load(setup, rt, false);
    }
    ~AccessTreeTest() override {
        // Left to the member destructors, the scene would go only after this body, when the
        // current runtime is already cleared; resetting it first lets it be taken down with the
        // runtime still in place.
        scene.reset();
        fs::remove_all(dir);
        vx::SetRuntime(nullptr);
    }
    // Builds the tree anew on each call, so it reflects changes made to the scene just before, and
    // keeps the tree's order.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const vx::AccessItem& item : vx::BuildAccessTree(*scene)) out.push_back(Line(item));
        return out;
    }
    // The name must be one the description holds, as the result of the search is dereferenced
    // unchecked.
    vx::Element& Get(const char* name) { return *scene->Find(name); }

    vx::Runtime rt;
    fs::path dir;
    vx::SceneSetup setup;
    std::unique_ptr<vx::Scene> scene;
};

TEST_F(AccessTreeTest, WhatTheReaderIsOffered) {
    struct Case {
        const char* what;
        std::function<void(AccessTreeTest&)> change;
        std::vector<std::string> want;
    };
    // "Play now" joins the captions of two Labels with a space. Neither those Labels nor the
    // field's hint is listed again as a text of its own.
    const std::vector<std::string> screen = {
        "Text title 'Title'",
        "Button play 'Play now'",
        "Button sound icon soundOn",
        "Text nameLabel 'Player 1'",
        "Field nameField hint '> enter name' named by nameLabel",
        "Cell c1 r1c1 mark 0",
        "Cell c2 r1c2 mark 1 off",
        "Cell c3 r2c1 mark 2 off",
        "Cell c4 r2c2 mark 0",
    };
    // In the card case, "note" spans y 0 to 700: the field's centre at y 570 lies under it and is
    // left out, while the first row of cells, centred at y 1000, stays.
    const std::vector<Case> cases = {
        {"the screen as described", [](AccessTreeTest&) {}, screen},
        {"a popup's dim layer leaves only the popup",
         [](AccessTreeTest& t) { t.Get("dim").SetActive(true); },
         {"Text question 'Sure ?' in dim", "Button yes '✓' in dim"}},
        {"a popup's Button that is hidden leaves the popup's text alone",
         [](AccessTreeTest& t) {
             t.Get("dim").SetActive(true);
             // The "✓" Label goes with its parent Button and must not come back as a loose text.
             t.Get("yes").SetActive(false);
         },
         {"Text question 'Sure ?' in dim"}},
        // A card drawn in front of the top of the screen (no dim layer) covers what its
        // centre-points fall in, and leaves the board below it.
        {"a card over part of the screen covers what lies under it",
         [](AccessTreeTest& t) { t.Get("note").SetActive(true); },
         {"Cell c1 r1c1 mark 0", "Cell c2 r1c2 mark 1 off", "Cell c3 r2c1 mark 2 off",
          "Cell c4 r2c2 mark 0", "Text noteTxt 'Note'"}},
        {"the warning outline around an empty field",
         [](AccessTreeTest& t) { t.Get("alerts").SetActive(true); },
         {"Text title 'Title'", "Button play 'Play now'", "Button sound icon soundOn",
          "Text nameLabel 'Player 1'",
          "Field nameField hint '> enter name' named by nameLabel warned", "Cell c1 r1c1 mark 0",
          "Cell c2 r1c2 mark 1 off", "Cell c3 r2c1 mark 2 off", "Cell c4 r2c2 mark 0"}},
        {"no warning once the field holds a name",
         [](AccessTreeTest& t) {
             // The outline's panel is shown here too, so it is the name alone that ends the
             // warning: "nameAlert" shows only while the field is empty. The hint is still
             // expected beside the typed name.
             t.Get("alerts").SetActive(true);
             static_cast<vx::TextInput&>(t.Get("nameField")).SetText("Ann");
         },
         {"Text title 'Title'", "Button play 'Play now'", "Button sound icon soundOn",
          "Text nameLabel 'Player 1'",
          "Field nameField 'Ann' hint '> enter name' named by nameLabel", "Cell c1 r1c1 mark 0",
          "Cell c2 r1c2 mark 1 off", "Cell c3 r2c1 mark 2 off", "Cell c4 r2c2 mark 0"}},
        {"a caption Label hidden leaves the rest of the caption",
         [](AccessTreeTest& t) { t.Get("playMore").SetActive(false); },
         {"Text title 'Title'", "Button play 'Play'", "Button sound icon soundOn",
          "Text nameLabel 'Player 1'", "Field nameField hint '> enter name' named by nameLabel",
          "Cell c1 r1c1 mark 0", "Cell c2 r1c2 mark 1 off", "Cell c3 r2c1 mark 2 off",
          "Cell c4 r2c2 mark 0"}},
        {"the screen hidden", [](AccessTreeTest& t) { t.Get("screen").SetActive(false); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the file as written, so a popup opened or a name typed by the case
        // before does not carry over.
        scene = vx::Scene::Load(setup, rt, false);
        c.change(*this);
        // The whole list is compared in order, so an extra, missing or moved item fails the case;
        // the remaining cases still run.
        EXPECT_EQ(Lines(), c.want);
    }
}

}  // namespace
