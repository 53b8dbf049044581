// `vornel-xo --describe` and the scene generator's check against it: the committed scenes pass,
// and each kind of broken binding is refused by the check, naming the entry, as the game's own
// loader refuses it. Also a state field that a declared accessor gives, not a member.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameScenes.h"
#include "art/SoundClips.h"
#include "art/SpriteArt.h"
#include "driver_run.h"
#include "platform/device.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/standin/ads_standin.h"
#include "platform/standin/recording_bridge.h"
#include "scene_json.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The build defines VX_SOURCE_DIR as the source tree's root. The assets and the generator script
// are both found through it, so the tests don't depend on the directory they are started from.
const std::string kSource = VX_SOURCE_DIR;

// A file that cannot be opened reads as an empty string, with no error here. Callers notice it
// later, when the empty text fails to parse or lacks the words they look for.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Puts two judges side by side for each test: the binary's description, which the Python check
// reads, and an in-process runtime, on which the scene loader can be run directly. The same scene
// file can then be given to both and their verdicts compared.
class DescribeTest : public ::testing::Test {
  protected:
    // Runs the binary before each test. A constructor cannot hold gtest's fatal assertions, so the
    // exit status is only stored, and each test asserts that it is 0 before relying on the
    // description.
    DescribeTest() {
        const std::string cmd = std::string("'") + VX_BINARY + "' --describe > '" +
                                (dir.path() / "describe.json").string() + "'";
        describeStatus = std::system(cmd.c_str());
        // With the last argument false, the parser returns a discarded value for bad JSON instead
        // of throwing, so broken output fails a test's assertion and not the fixture's
        // construction.
        described = json::parse(ReadFile(dir.path() / "describe.json"), nullptr, false);

        vx::RegisterGameOperations(ops);
        setups = vx::GameSceneSetups(kSource + "/assets");
        rt.operations = &ops;
        rt.prefs = &store;
        rt.device = &device;
        rt.bridge = &bridge;
        rt.ads = &ads;
        vx::art::AddGameClips(rt.audio);
        // The runtime is registered by address, after its parts are filled in. The destructor has
        // to take it back.
        vx::SetRuntime(&rt);
        vx::SetSpriteNameCheck(&vx::art::IsKnownSprite);
    }
    // Clears both hooks while the members still exist: a destructor's body runs before its members
    // are destroyed, so neither hook outlasts the test that set it.
    ~DescribeTest() override {
        vx::SetSpriteNameCheck(nullptr);
        vx::SetRuntime(nullptr);
    }

    // The outcome of one check: the raw value from std::system, where 0 means success, and all
    // that the script wrote to standard error.
    struct Check {
        int status;
        std::string errors;
    };
    // Runs the generator's check on the given scene files (none: its own output).
    Check RunCheck(const std::vector<std::string>& files) {
        // Each path is put in single quotes so that spaces survive the shell. The description
        // comes right after --check, and the scene files follow it.
        std::string cmd = "python3 '" + kSource + "/scripts/make_scenes.py' --check '" +
                          (dir.path() / "describe.json").string() + "'";
        for (const std::string& f : files) cmd += " '" + f + "'";
        // The redirection empties errors.txt on each run, so the text returned belongs to this run
        // alone.
        cmd += " 2> '" + (dir.path() / "errors.txt").string() + "'";
        const int status = std::system(cmd.c_str());
        return {status, ReadFile(dir.path() / "errors.txt")};
    }

    driver_run::TempDir dir;
    int describeStatus = -1;
    json described;

    vx::OperationRegistry ops;
    std::vector<vx::SceneSetup> setups;
    vx::Runtime rt{1};
    vx::MemoryPreferenceStore store;
    vx::Device device;
    vx::RecordingAndroidBridge bridge;
    vx::StandInAdsSdk ads{true};
};

TEST_F(DescribeTest, NamesWhatTheScenesUse) {
    ASSERT_EQ(describeStatus, 0);
    ASSERT_TRUE(described.is_object());
    // Names the driver's contract and the scenes fix, with the argument types the Buttons use.
    const json& ui = described["controllers"]["UIManager"];
    EXPECT_EQ(ui["operations"]["ClosePopUpPanel"], "Panel");
    EXPECT_EQ(ui["operations"]["SwitchComputer"], "bool");
    EXPECT_EQ(ui["operations"]["ShowMenuPanel"], "none");
    // The suffix [] marks a field that holds a list, here of Pictures.
    EXPECT_EQ(ui["fields"]["StarsScore1"]["type"], "Picture[]");
    EXPECT_EQ(ui["fields"]["XSprite"]["type"], "Sprite");
    EXPECT_TRUE(ui["state"].contains("logoAnimEnabled"));
    // An absent key looked up in the non-const document gives null, so a missing name shows up as
    // a failed comparison.
    EXPECT_EQ(described["controllers"]["GameManagerX4"]["operations"]["BuSelected"], "int");
    EXPECT_EQ(described["controllers"]["ThemeManager"]["operations"]["SwitchingThemeButton"],
              "text");
    EXPECT_EQ(described["controllers"]["GameManager"]["fields"]["activePlayer"]["optional"], true);
    EXPECT_EQ(described["controllers"]["SoundClickScript"]["fields"]["clickSound"]["type"],
              "SoundPlayer");
    EXPECT_EQ(described["scenes"]["intro"], json::array({"IntroGameScript"}));
    for (const char* clip : {"intro", "cross", "nought", "warning", "winner", "draw", "click",
                             "switch", "menuMusic", "gameMusic"}) {
        EXPECT_NE(std::find(described["clips"].begin(), described["clips"].end(), clip),
                  described["clips"].end())
            << clip;
    }
    // Only the presence of the list is checked here, not the names in it.
    EXPECT_TRUE(described["sprites"].is_array());
}

TEST_F(DescribeTest, GeneratorCheckPassesTheCommittedScenesAndItsOwnOutput) {
    ASSERT_EQ(describeStatus, 0);
    // The two runs catch different drift: this one between the generator and the binary, the next
    // between the committed files and the binary.
    const Check own = RunCheck({});
    EXPECT_EQ(own.status, 0) << own.errors;
    const Check committed =
        RunCheck({kSource + "/assets/scenes/intro.json", kSource + "/assets/scenes/game.json"});
    EXPECT_EQ(committed.status, 0) << committed.errors;
}

TEST_F(DescribeTest, GeneratorCheckRefusesWhatTheLoaderRefuses) {
    ASSERT_EQ(describeStatus, 0);
    // Parsing throws here if the scene is missing or malformed, which ends the test before any
    // case runs.
    const json original = json::parse(ReadFile(kSource + "/assets/scenes/game.json"));
    // The cases assign through what this returns, so it has to refer into the document passed in,
    // not to a copy.
    auto element = ElementNamed;
    struct Case {
        const char* what;
        std::function<void(json&)> breakIt;
        std::vector<std::string> mentions;
    };
    // Each case makes one kind of defect, and many edit onClick[1], the second entry of a Button's
    // list, so a check that looked only at the first would miss them. Types are matched strictly:
    // 1 for a bool argument is a JSON number, not true, and is refused.
    std::vector<Case> cases = {
        {"unknown operation",
         [&](json& d) { element(d, "bu_scores")["onClick"][1]["call"] = "UIManager.NoSuchScreen"; },
         {"bu_scores", "UIManager.NoSuchScreen"}},
        {"operation of a controller the game lacks",
         [&](json& d) {
             element(d, "bu_scores")["onClick"][1]["call"] = "NoManager.ShowScorePanel";
         },
         {"bu_scores", "NoManager.ShowScorePanel"}},
        {"text for an int argument",
         [&](json& d) { element(d, "cellX3_5")["onClick"][1]["arg"] = "five"; },
         {"cellX3_5", "GameManager.BuSelected", "int"}},
        {"int for a bool argument",
         [&](json& d) { element(d, "bu_com_x3")["onClick"][1]["arg"] = 1; },
         {"bu_com_x3", "UIManager.SwitchComputer", "bool"}},
        {"missing argument",
         [&](json& d) { element(d, "bu_com_x3")["onClick"][1].erase("arg"); },
         {"bu_com_x3", "UIManager.SwitchComputer"}},
        {"argument to an operation that takes none",
         [&](json& d) { element(d, "bu_scores")["onClick"][1]["arg"] = true; },
         {"bu_scores", "UIManager.ShowScorePanel"}},
        {"Button where a Panel is taken",
         [&](json& d) { element(d, "bu_exit_no")["onClick"][1]["arg"] = "bu_exit"; },
         {"bu_exit_no", "UIManager.ClosePopUpPanel", "Panel"}},
        {"field the controller does not declare",
         [&](json& d) { d["controllers"]["GameManager"]["noSuchField"] = 1; },
         {"GameManager", "noSuchField"}},
        {"list entry of the wrong kind",
         [&](json& d) { d["controllers"]["UIManager"]["StarsScore1"][0] = "winnerTxt"; },
         {"UIManager", "StarsScore1", "winnerTxt"}},
        {"sprite field naming no listed sprite",
         [&](json& d) { d["controllers"]["UIManager"]["darkTheme"][4] = "cell_nope"; },
         {"darkTheme", "cell_nope"}},
        {"sound field naming no sound",
         [&](json& d) { d["controllers"]["SoundClickScript"]["clickSound"] = "clickNope"; },
         {"SoundClickScript", "clickSound", "clickNope"}},
        {"field left to its own name, which no element bears",
         [&](json& d) {
             // The element has to be present in the committed scene, since erasing the end
             // iterator is undefined.
             auto& list = d["elements"];
             list.erase(std::find_if(list.begin(), list.end(),
                                     [](const json& e) { return e["name"] == "winnerTxt"; }));
         },
         {"UIManager", "winnerTxt"}},
        {"missing text",
         [&](json& d) { d["controllers"]["LanguageManager"].erase("tv_easy"); },
         {"LanguageManager", "tv_easy"}},
        {"unknown clip",
         [&](json& d) { d["sounds"][0]["clip"] = "nope"; },
         {"player1Sound", "nope"}},
    };
    cases.push_back({"sprite without a drawing",
                     [&](json& d) {
                         // The name is first added to the scene's own sprite list. Otherwise the
                         // case would fail as an unlisted sprite, like cell_nope above, and never
                         // test for the missing drawing.
                         d["sprites"].push_back("crossNope");
                         element(d, "cellX3_5")["sprite"] = "crossNope";
                     },
                     {"crossNope"}});
    const std::string file = (dir.path() / "game.json").string();
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one defect from leaking into the next.
        json broken = original;
        c.breakIt(broken);
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the script and the loader read it.
        std::ofstream(file) << broken.dump(1);
        const Check check = RunCheck({file});
        EXPECT_NE(check.status, 0) << c.what;
        // A non-zero status alone could also mean that the script failed to start. Finding each
        // expected name in the errors shows that this entry was the one refused.
        for (const std::string& m : c.mentions)
            EXPECT_NE(check.errors.find(m), std::string::npos) << c.what << ": " << check.errors;
        // The game itself refuses the same description.
        vx::SceneSetup setup = setups[1];
        // Only the copy's file changes, so the rest of the game scene's setup is the same as in a
        // real load.
        setup.file = file;
        EXPECT_THROW(vx::Scene::Load(setup, rt, false), vx::SceneError) << c.what;
    }
}

// The logo animation runs through the logo phase, the first 2.5 s of the game scene, and stops
// when the main menu comes; `state` reads it through UIManager's accessor.
TEST(DeclaredState, LogoAnimationFlagFollowsTheLogoPhase) {
    driver_run::TempDir dir;
    // The intro hands over to the game scene a little after 3.5 s.
    const driver_run::Run r =
        driver_run::Drive(dir, {"wait 4.5", "state", "wait 3", "state", "visible"});
    ASSERT_EQ(r.answers.size(), 5u);
    // Makes sure the switch from the intro has happened, so that the flag below is read in the
    // game scene.
    ASSERT_EQ(r.answers[1]["scene"], "game");
    EXPECT_EQ(r.answers[1]["controllers"]["UIManager"]["logoAnimEnabled"], true);
    EXPECT_EQ(r.answers[3]["controllers"]["UIManager"]["logoAnimEnabled"], false);
    const json& panels = r.answers[4]["panels"];
    // The menu being up ties the cleared flag to the end of the logo phase.
    EXPECT_NE(std::find(panels.begin(), panels.end(), "MenuPanel"), panels.end());
}

}  // namespace
