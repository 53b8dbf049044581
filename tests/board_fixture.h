// The game scene for the board tests, loaded from the real scene description: the two boards,
// the screen fields and sounds they touch and every other controller of the scene, on a current
// runtime with an in-memory store and the stand-in ad SDK. Only the boards' and the ad
// counters' start steps run; each test then sets the state it needs. Frames run on the game
// clock only, so every wait is exact.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/AdController.h"
#include "app/GameScenes.h"
#include "art/SoundClips.h"
#include "game/GameManager.h"
#include "game/GameManagerX4.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/elements.h"
#include "platform/operations.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/standin/ads_standin.h"
#include "platform/standin/recording_bridge.h"
#include "prefs/SoundClickScript.h"
#include "runtime_fixture.h"
#include "screens/UIManager.h"
#include "text/LanguageManager.h"

namespace board_test {

// Counts how often each SoundPlayer was started.
class CountingAudio : public vx::AudioOutput {
  public:
    void Play(vx::SoundPlayer& p) override { ++plays[p.name()]; }
    void Stop(vx::SoundPlayer&) override {}
    void VolumeChanged(vx::SoundPlayer&) override {}
    void MasterVolumeChanged(float) override {}
    void Forget(vx::SoundPlayer&) override {}
    std::map<std::string, int> plays;
};

// The runtime, its services and the game scene, as a base so that they outlive the tests'
// references into the scene.
struct SceneBase : vx_test::TestRuntime {
    SceneBase() : TestRuntime(11) {
        rt.bridge = &bridge;
        rt.ads = &ads;
        rt.audio.SetOutput(&audio);
        vx::RegisterGameOperations(ops);
        vx::art::AddGameClips(rt.audio);
        scene = vx::Scene::Load(vx::GameSceneSetups(std::string(VX_SOURCE_DIR "/assets"))[1], rt);
    }
    ~SceneBase() {
        scene.reset();
        rt.audio.SetOutput(nullptr);
    }
    template <class T>
    T& Get() {
        vx::Controller* c = scene->FindController(T::kClassName);
        if (!c) throw std::logic_error(std::string("the game scene has no ") + T::kClassName);
        return static_cast<T&>(*c);
    }

    vx::RecordingAndroidBridge bridge;
    vx::StandInAdsSdk ads{false};
    CountingAudio audio;
    std::unique_ptr<vx::Scene> scene;
};

// The sprites of the theme in force, by role index (4: the empty cell, 5: the star not won).
struct ThemeSprites {
    const vx::UIManager& ui;
    const vx::Sprite& operator[](std::size_t role) const { return *ui.currentTheme.at(role); }
};

class BoardFixture : public ::testing::Test, public SceneBase {
  public:
    static constexpr vx::Micros kFrame = 10000;  // 10 ms frames

    BoardFixture() {
        UseLanguage("English");
        ui.Player1NameTxt->SetText("Ann");
        Setup(true, false);
        x3.Start();
        x4.Start();
        adCounters.Start();
        rt.log.TakeNew();
    }

    // Sets every translated text to the language's one, as the text table does at start-up.
    void UseLanguage(const std::string& language) {
        for (const auto& f : vx::LanguageManager::TextFields())
            if (f.english) texts.*f.field = language == "French" ? f.french : f.english;
    }
    // Chooses the board, the mode and the level ("easy", "medium", "hard" or any other text).
    void Setup(bool x3Board, bool computer, const std::string& level = "easy") {
        ui.isX3GridMode = x3Board;
        ui.isComputerMode = computer;
        if (level == "easy")
            ui.gameLevel = texts.tv_easy;
        else if (level == "medium")
            ui.gameLevel = texts.tv_medium;
        else if (level == "hard")
            ui.gameLevel = texts.tv_hard;
        else
            ui.gameLevel = level;
        ui.Player2NameTxt->SetText(computer ? "Computer" : "Bob");
    }

    void Frame(vx::Micros us = kFrame) {
        rt.clock.Advance(us);
        x3.Update();
        x4.Update();
        rt.scheduler.RunFrame();
    }
    void RunFor(double seconds) {
        const vx::Micros end = rt.clock.timeMicros() + vx::ToMicros(seconds);
        while (rt.clock.timeMicros() < end) Frame();
    }

    // Places marks as they stand, without turns or computer replies: the board a rule reads.
    static void Arrange(vx::Board& b, std::vector<int> crosses, std::vector<int> noughts) {
        b.player1 = std::move(crosses);
        b.player2 = std::move(noughts);
        b.activePlayer = 2;
        b.cellIdEmpty = -1;
    }
    // Runs one computer move on the arranged board and returns the cell it placed (0: none).
    int ComputerMoveOn(vx::Board& b) {
        const std::size_t before = b.player2.size();
        b.StartCoroutine(b.ComputerTurn(0.1f));
        RunFor(0.2);
        return b.player2.size() > before ? b.player2.back() : 0;
    }
    std::vector<std::string> Lines() { return rt.log.TakeNew(); }
    bool Logged(const std::string& line) {
        for (const auto& l : rt.log.lines())
            if (l == line) return true;
        return false;
    }

    vx::LanguageManager& texts = Get<vx::LanguageManager>();
    vx::UIManager& ui = Get<vx::UIManager>();
    vx::SoundClickScript& sounds = Get<vx::SoundClickScript>();
    vx::AdController& adCounters = Get<vx::AdController>();
    vx::GameManager& x3 = Get<vx::GameManager>();
    vx::GameManagerX4& x4 = Get<vx::GameManagerX4>();

    // The sprites the scene gives the marks and the won star, and the theme in force.
    const vx::Sprite& xSprite = *ui.XSprite;
    const vx::Sprite& oSprite = *ui.OSprite;
    const vx::Sprite& winStar = *ui.WinStarSprite;
    ThemeSprites themeSprites{ui};
};

// The cells of the board whose Buttons are enabled.
inline std::vector<int> EnabledCells(const vx::Board& b) {
    std::vector<int> out;
    for (std::size_t i = 0; i < b.buCells.size(); ++i)
        if (b.buCells[i]->interactable()) out.push_back(static_cast<int>(i) + 1);
    return out;
}

// Both boards play matches the same way; each case names the board's own frame picture.
struct BoardCase {
    const char* name;
    int width, run;
    vx::Picture* vx::UIManager::*frame;
    std::size_t frameEntry;
    const vx::Sprite* vx::UIManager::*xFrame;  // the frame of a round the crosses won
    const vx::Sprite* vx::UIManager::*oFrame;
};
inline const BoardCase kBoards[] = {
    {"3x3", 3, 3, &vx::UIManager::caseWinnerImg3, 2, &vx::UIManager::XImgWinSprite3,
     &vx::UIManager::OImgWinSprite3},
    {"5x5", 5, 4, &vx::UIManager::caseWinnerImg4, 3, &vx::UIManager::XImgWinSprite4,
     &vx::UIManager::OImgWinSprite4},
};

class BoardMatch : public BoardFixture {
  public:
    vx::Board& BoardOf(const BoardCase& c) {
        return c.width == 3 ? static_cast<vx::Board&>(x3) : static_cast<vx::Board&>(x4);
    }
    // Plays a round between two people that the chosen side wins, whoever begins: the top row
    // for the crosses, the row below for the noughts, the loser's last mark in the far corner.
    void WinRound(const BoardCase& c, bool crossesWin) {
        vx::Board& b = BoardOf(c);
        std::vector<int> xs, os;
        for (int i = 1; i <= c.run; ++i) {
            xs.push_back(i);
            os.push_back(c.width + i);
        }
        (crossesWin ? os : xs).back() = c.width * c.width;
        std::size_t xi = 0, oi = 0;
        while (!b.finishGame) {
            std::vector<int>& marks = b.activePlayer == 1 ? xs : os;
            std::size_t& next = b.activePlayer == 1 ? xi : oi;
            ASSERT_LT(next, marks.size());
            b.BuSelected(marks[next++]);
        }
    }
    int Tally(const std::string& key) { return store.GetInt(key); }
};

// The computer's choice on a given position, over many seeds: every cell it plays is allowed,
// and a random choice reaches every allowed cell.
struct ChoiceCase {
    const char* level;
    std::vector<int> crosses, noughts;
    std::set<int> allowed;
};

inline void ExpectChoices(BoardFixture& f, vx::Board& b, const ChoiceCase& c, int seeds = 150) {
    SCOPED_TRACE(std::string(c.level) + " x" + ::testing::PrintToString(c.crosses) + " o" +
                 ::testing::PrintToString(c.noughts));
    f.Setup(&b == &f.x3, true, c.level);
    std::set<int> seen;
    for (int seed = 1; seed <= seeds; ++seed) {
        f.rt.random.Seed(static_cast<std::uint64_t>(seed));
        b.finishGame = false;  // the last seed's round end is not counted for the ads
        b.ResetAll();
        f.Arrange(b, c.crosses, c.noughts);
        const int cell = f.ComputerMoveOn(b);
        if (c.allowed.empty()) {
            EXPECT_EQ(cell, 0);
            continue;
        }
        EXPECT_TRUE(c.allowed.count(cell)) << "played " << cell;
        seen.insert(cell);
        // A random choice has nothing to tell the seeds apart; a fixed one is the same always.
        if (c.allowed.size() == 1 && seed > 3) break;
    }
    if (!c.allowed.empty()) {
        EXPECT_EQ(seen, c.allowed);
    }
}

// The cells lo..hi but those in `except`.
inline std::set<int> Range(int lo, int hi, std::set<int> except = {}) {
    std::set<int> out;
    for (int c = lo; c <= hi; ++c)
        if (!except.count(c)) out.insert(c);
    return out;
}

}  // namespace board_test
