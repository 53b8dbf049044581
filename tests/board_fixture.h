// A game scene built by hand for the board tests: a current runtime with an in-memory store, the
// two boards, the ad counters and the screen fields the boards touch, made directly rather than
// from a scene description. Frames run on the game clock only, so every wait is exact.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/AdController.h"
#include "game/GameManager.h"
#include "game/GameManagerX4.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/elements.h"
#include "platform/operations.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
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

// The runtime and its services, as a base so that they outlive the controllers.
struct RuntimeBase : vx_test::TestRuntime {
    RuntimeBase() : TestRuntime(11) {
        rt.audio.SetOutput(&audio);
        vx::GameManager::Register(ops);
        vx::GameManagerX4::Register(ops);
        vx::AdController::Register(ops);
    }
    CountingAudio audio;
};

class BoardFixture : public ::testing::Test, public RuntimeBase {
  public:
    static constexpr vx::Micros kFrame = 10000;  // 10 ms frames

    BoardFixture() {
        UseLanguage("English");
        MakeSounds();
        MakeScreen();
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

    vx::LanguageManager texts;
    vx::UIManager ui;
    vx::SoundClickScript sounds;
    vx::AdController adCounters;
    vx::GameManager x3;
    vx::GameManagerX4 x4;

    vx::Sprite xSprite{"ic_x"}, oSprite{"ic_o"}, winStar{"ic_star_win"};
    vx::Sprite xWin3{"x_win3"}, oWin3{"o_win3"}, xWin4{"x_win4"}, oWin4{"o_win4"};
    vx::Sprite themeSprites[6] = {{"bg_menu"}, {"bg_game"}, {"frame3"},
                                  {"frame4"},  {"cell"},    {"star"}};
    std::vector<std::unique_ptr<vx::Element>> owned;
    std::vector<std::unique_ptr<vx::SoundPlayer>> players;

  private:
    template <class T>
    T* Make(const std::string& name) {
        owned.push_back(std::make_unique<T>(name));
        return static_cast<T*>(owned.back().get());
    }
    vx::SoundPlayer* Sound(const std::string& name) {
        auto clip = std::make_shared<vx::AudioClip>();
        clip->name = name;
        clip->samples.assign(4410, 0.f);
        rt.audio.AddClip(clip);
        players.push_back(std::make_unique<vx::SoundPlayer>(rt.audio, name, clip));
        return players.back().get();
    }
    void MakeSounds() {
        sounds.player1Sound = Sound("player1Sound");
        sounds.player2Sound = Sound("player2Sound");
        sounds.winnerSound = Sound("winnerSound");
        sounds.equalSound = Sound("equalSound");
    }
    void MakeScreen() {
        ui.WinnerPanel = Make<vx::Panel>("WinnerPanel");
        ui.winnerPopup = Make<vx::Panel>("winnerPopup");
        ui.equalPopup = Make<vx::Panel>("equalPopup");
        ui.WinnerPanel->SetActive(false);
        ui.Player1NameTxt = Make<vx::Label>("Player1NameTxt");
        ui.Player2NameTxt = Make<vx::Label>("Player2NameTxt");
        ui.Player1NameTxt->SetText("Ann");
        ui.Player2NameTxt->SetText("Bob");
        ui.winnerTxt = Make<vx::Label>("winnerTxt");
        ui.equalTxt = Make<vx::Label>("equalTxt");
        ui.Player1Img = Make<vx::Picture>("Player1Img");
        ui.Player2Img = Make<vx::Picture>("Player2Img");
        ui.caseWinnerImg3 = Make<vx::Picture>("caseWinnerImg3");
        ui.caseWinnerImg4 = Make<vx::Picture>("caseWinnerImg4");
        for (int i = 0; i < 3; ++i) {
            ui.StarsScore1.push_back(Make<vx::Picture>("StarsScore1_" + std::to_string(i)));
            ui.StarsScore2.push_back(Make<vx::Picture>("StarsScore2_" + std::to_string(i)));
        }
        ui.XSprite = &xSprite;
        ui.OSprite = &oSprite;
        ui.WinStarSprite = &winStar;
        ui.XImgWinSprite3 = &xWin3;
        ui.OImgWinSprite3 = &oWin3;
        ui.XImgWinSprite4 = &xWin4;
        ui.OImgWinSprite4 = &oWin4;
        for (auto& s : themeSprites) ui.currentTheme.push_back(&s);
        for (int i = 1; i <= 9; ++i)
            x3.buCells.push_back(Make<vx::Button>("cellX3_" + std::to_string(i)));
        for (int i = 1; i <= 25; ++i)
            x4.buCells.push_back(Make<vx::Button>("cellX4_" + std::to_string(i)));
        Setup(true, false);
    }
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
};
inline const BoardCase kBoards[] = {
    {"3x3", 3, 3, &vx::UIManager::caseWinnerImg3, 2},
    {"5x5", 5, 4, &vx::UIManager::caseWinnerImg4, 3},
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
