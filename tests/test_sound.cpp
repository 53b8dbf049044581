// The sounds: the click kept quiet under a warning, the fade between the two musics, the sound
// switch with its master volume, and the scores and settings screens' actions.
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "art/SoundClips.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

using Names = std::vector<std::string>;

// Lines of the debug log that begin with `prefix`.
Names LinesStarting(const Names& lines, const std::string& prefix) {
    Names out;
    // rfind with position 0 can match only at the start of the line, so a prefix further in does
    // not count. Log order is kept, which lets the fade tests read back() as the last step.
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

class SoundClick : public ScreensFixture {};

TEST_F(SoundClick, SilentWhileTheWarningPlays) {
    sounds.warningSound->Play();
    // A click asked for during the warning is dropped, not held back: the same call has to be made
    // again after the warning stops.
    sounds.SoundClick();
    EXPECT_FALSE(sounds.clickSound->isPlaying());

    sounds.warningSound->Stop();
    sounds.SoundClick();
    EXPECT_TRUE(sounds.clickSound->isPlaying());
}

// The warning is not stopped by anyone: once its clip has played through, the click is heard
// again.
TEST_F(SoundClick, HeardAgainOnceTheWarningHasEndedByItself) {
    sounds.warningSound->Play();
    const double length = sounds.warningSound->clip()->duration();
    // Stops 0.1 s short of the clip's end, so the click must still be quiet; the RunFor(0.1) below
    // covers the rest.
    RunFor(length - 0.1);
    sounds.SoundClick();
    EXPECT_FALSE(sounds.clickSound->isPlaying());
    RunFor(0.1);
    EXPECT_FALSE(sounds.warningSound->isPlaying());
    sounds.SoundClick();
    EXPECT_TRUE(sounds.clickSound->isPlaying());
}

// Every clip of the game, played once and left alone, is heard for its length of real time and
// then no more, also while the game's clock stands still; played as a loop it goes on.
TEST(SoundEnd, EveryClipEndsByItselfUnlessItLoops) {
    vx::Runtime rt(1);
    vx::art::AddGameClips(rt.audio);
    // With no clips the loop below would check nothing and still pass.
    ASSERT_FALSE(rt.audio.clips().empty());
    // At scale 0 game time does not move, so a player that counted its clip in game time would
    // never end here.
    rt.clock.SetTimeScale(0);
    for (const auto& [name, clip] : rt.audio.clips()) {
        SCOPED_TRACE(name);
        // Whole microseconds make the end exact: a clip of 0.5 s is 500000, still heard after
        // 499000 and over after the next 1000.
        const vx::Micros length = vx::ToMicros(clip->duration());
        ASSERT_GT(length, 0);
        // Both players share one clip and the same clock, so what differs at the end comes from
        // the loop flag alone.
        vx::SoundPlayer once(rt.audio, name, clip), loop(rt.audio, name + "Loop", clip);
        loop.loop = true;
        once.Play();
        loop.Play();
        rt.clock.Advance(length - 1000);
        EXPECT_TRUE(once.isPlaying());
        rt.clock.Advance(1000);
        EXPECT_FALSE(once.isPlaying());
        EXPECT_TRUE(loop.isPlaying());
        rt.clock.Advance(10 * length);
        EXPECT_TRUE(loop.isPlaying());
        // Played again, it is heard for its whole length again.
        once.Play();
        // By now more than eleven lengths have passed since the first Play, so being heard at half
        // a length shows that the second Play counts from its own start.
        rt.clock.Advance(length / 2);
        EXPECT_TRUE(once.isPlaying());
    }
}

class SoundTransition : public ScreensFixture {
  protected:
    // Starts the transition on the UIManager, as the screens do, and lets its second stage run.
    void Transition(vx::SoundPlayer* toPlay, vx::SoundPlayer* toStop) {
        // The fade-out runs inside StartCoroutine itself; the fade-in waits for the next frame.
        // Without the Frame below, the music to play would not have started yet.
        ui.StartCoroutine(sounds.PlayMusicWithTransition(toPlay, toStop));
        Frame();
    }
    vx::SoundPlayer* menu() { return sounds.gameMenuMusic; }
    vx::SoundPlayer* game() { return sounds.gameMainMusic; }
};

TEST_F(SoundTransition, MenuAtFullVolumeToSilentGameMusic) {
    Frame();  // a frame time for the steps
    // Taken from a frame of the default length, the same as the one in which Transition runs the
    // fade-in, so it is also the size of a fade-in step.
    const float frameTime = rt.clock.deltaTime();
    menu()->Play();
    Transition(game(), menu());
    EXPECT_EQ(menu()->volume(), 0.0f);
    EXPECT_FALSE(menu()->isPlaying());
    EXPECT_TRUE(game()->isPlaying());
    // The fade-in stops at the first step that reaches 0.6, so it may overshoot by less than one
    // step. With frames of 0.25 s it goes 0.25, 0.5, 0.75, and 0.75 is below 0.85.
    EXPECT_GE(game()->volume(), 0.6f);
    EXPECT_LT(game()->volume(), 0.6f + frameTime);

    // Taken once and searched twice, because TakeNew hands over only the lines logged since the
    // last call.
    const Names log = rt.log.TakeNew();
    const Names down = LinesStarting(log, "soundToStop vol : ");
    ASSERT_FALSE(down.empty());
    EXPECT_EQ(down.back(), "soundToStop vol : 0");
    const Names up = LinesStarting(log, "soundToPlay vol : ");
    ASSERT_FALSE(up.empty());
    // The last step logs the volume the music is left at.
    char buf[32];
    // to_chars gives the shortest text that reads back as the same float, such as 0.6, where
    // std::to_string would give 0.600000. It writes no terminating null, so the string is built
    // from both pointers.
    const auto end = std::to_chars(buf, buf + sizeof buf, game()->volume()).ptr;
    EXPECT_EQ(up.back(), "soundToPlay vol : " + std::string(buf, end));
}

TEST_F(SoundTransition, MusicAlreadyLoudEnoughKeepsItsVolume) {
    Frame();
    // Above the 0.6 at which the fade-in ends, so no step is taken or logged, and the volume is
    // not pulled down to 0.6 either.
    game()->SetVolume(0.8f);
    Transition(game(), menu());
    EXPECT_EQ(game()->volume(), 0.8f);
    EXPECT_TRUE(game()->isPlaying());
    EXPECT_TRUE(LinesStarting(rt.log.TakeNew(), "soundToPlay vol : ").empty());
}

TEST_F(SoundTransition, SilentMusicToStopIsStillStopped) {
    Frame();
    menu()->Play();
    // At volume 0 there is nothing to fade and no step is logged, so the stop must not depend on a
    // step having run.
    menu()->SetVolume(0);
    Transition(game(), menu());
    EXPECT_FALSE(menu()->isPlaying());
    EXPECT_TRUE(LinesStarting(rt.log.TakeNew(), "soundToStop vol : ").empty());
}

TEST_F(SoundTransition, CompletesWhenTheClockStandsStill) {
    // A frame time of 0 would make every step 0, and a fade that waited for its target would never
    // finish. The volumes must go straight to their ends, hence the exact 0.6 below.
    rt.clock.SetTimeScale(0);
    Frame();
    ASSERT_EQ(rt.clock.deltaTime(), 0.0f);
    menu()->Play();
    Transition(game(), menu());
    EXPECT_EQ(menu()->volume(), 0.0f);
    EXPECT_FALSE(menu()->isPlaying());
    EXPECT_TRUE(game()->isPlaying());
    EXPECT_EQ(game()->volume(), 0.6f);
}

TEST_F(SoundTransition, BackAndForthRaisesTheReturningMusicFromZero) {
    Frame();
    menu()->Play();
    Transition(game(), menu());
    // The first transition left the menu music at volume 0, so here it has to climb the whole way
    // back.
    Transition(menu(), game());
    EXPECT_TRUE(menu()->isPlaying());
    EXPECT_GE(menu()->volume(), 0.6f);
    EXPECT_FALSE(game()->isPlaying());
    EXPECT_EQ(game()->volume(), 0.0f);
}

// --- Sound switch ----------------------------------------------------------------------------

class SettingsSound : public ScreensFixture {};

TEST_F(SettingsSound, FirstLaunchStoresOnAndLogsTheValue) {
    settings.Start();
    EXPECT_EQ(store.GetFloat("sound"), 1.0f);
    EXPECT_EQ(ui.SoundTxt->text(), "On");
    EXPECT_EQ(rt.audio.masterVolume(), 1.0f);
    EXPECT_EQ(ui.SoundImg->sprite(), &soundOn);
    EXPECT_EQ(rt.log.TakeNew(), Names{"sound : On - value : 1"});
}

TEST_F(SettingsSound, OffAtLaunchSilencesFromTheStart) {
    // Stored before Start, since a missing value would be taken as on; a stored 0 must not be
    // confused with a missing one.
    store.SetFloat("sound", 0);
    settings.Start();
    EXPECT_EQ(ui.SoundTxt->text(), "Off");
    EXPECT_EQ(rt.audio.masterVolume(), 0.0f);
    EXPECT_EQ(ui.SoundImg->sprite(), &soundOff);
    EXPECT_EQ(rt.log.TakeNew(), Names{"sound : Off - value : 0"});
}

TEST_F(SettingsSound, SwitchTogglesTextStoreMasterVolumeAndIcon) {
    settings.Start();
    const struct {
        const char* text;
        float value;
        const vx::Sprite* icon;
    } steps[] = {{"Off", 0, &soundOff}, {"On", 1, &soundOn}};
    for (const auto& s : steps) {
        // Stopped before each press, so a sound still playing from the previous one cannot pass
        // for this one.
        sounds.switchSound->Stop();
        settings.ChangeSound();
        EXPECT_EQ(ui.SoundTxt->text(), s.text);
        EXPECT_EQ(store.GetFloat("sound"), s.value);
        EXPECT_EQ(rt.audio.masterVolume(), s.value);
        EXPECT_EQ(ui.SoundImg->sprite(), s.icon);
        EXPECT_TRUE(sounds.switchSound->isPlaying()) << s.text;
    }
}

TEST_F(SettingsSound, OtherStoredValueIsNeitherAppliedNorSwitched) {
    store.SetFloat("sound", 0.5f);
    ui.SoundTxt->SetText("scene text");
    // 0.7 is neither the stored 0.5 nor the 0 or 1 of the switch, so any write to the master
    // volume would show.
    rt.audio.SetMasterVolume(0.7f);
    const vx::Sprite* icon = ui.SoundImg->sprite();  // the scene's own
    settings.Start();
    settings.ChangeSound();
    EXPECT_EQ(ui.SoundTxt->text(), "scene text");
    EXPECT_EQ(store.GetFloat("sound"), 0.5f);
    EXPECT_EQ(rt.audio.masterVolume(), 0.7f);
    EXPECT_EQ(ui.SoundImg->sprite(), icon);
    EXPECT_TRUE(rt.log.TakeNew().empty());
    // The press is still heard, though it switches nothing.
    EXPECT_TRUE(sounds.switchSound->isPlaying());
}

// --- Reset, exit and scores ------------------------------------------------------------------

class SettingsActions : public ScreensFixture {};

// One key of each stored type, and the whole store is checked, so a reset that cleared only the
// tallies or only the sound would fail.
TEST_F(SettingsActions, ResetDeletesEveryKeyAndLoadsTheIntroScene) {
    store.SetInt("hard_wins", 3);
    store.SetString("player1", "Ann");
    store.SetFloat("sound", 0);
    settings.ResetGame();
    EXPECT_TRUE(store.All().empty());
    EXPECT_EQ(scenes.loaded, std::vector<int>{0});
}

TEST_F(SettingsActions, ExitEndsTheApplication) {
    // Checked first, so that the request seen afterwards can only come from ExitGame.
    EXPECT_FALSE(device.quitRequested());
    settings.ExitGame();
    EXPECT_TRUE(device.quitRequested());
}

class ScoreScreen : public ScreensFixture {};

TEST_F(ScoreScreen, ShowsStoredTalliesAndZeroForMissingOnes) {
    // Two different numbers in different rows and columns, so a tally shown in the wrong field is
    // noticed.
    store.SetInt("medium_wins", 2);
    store.SetInt("hard_loses", 11);
    scores.Start();
    EXPECT_EQ(scores.easyWinsTxt->text(), "0");
    EXPECT_EQ(scores.mediumWinsTxt->text(), "2");
    EXPECT_EQ(scores.hardWinsTxt->text(), "0");
    EXPECT_EQ(scores.easyLosesTxt->text(), "0");
    EXPECT_EQ(scores.mediumLosesTxt->text(), "0");
    EXPECT_EQ(scores.hardLosesTxt->text(), "11");
}

TEST_F(ScoreScreen, OpeningTheScoresScreenRefreshesTheTallies) {
    Launch();
    scores.Start();
    // Stored after Start has already filled the texts, so the 1 can appear only if opening the
    // panel reads the store again.
    store.SetInt("easy_wins", 1);
    ui.ShowScorePanel();
    EXPECT_EQ(scores.easyWinsTxt->text(), "1");
}

}  // namespace
}  // namespace screens_test
