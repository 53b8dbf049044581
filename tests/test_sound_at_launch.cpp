// Sound switched off stays off from the first frame of a launch, the intro included; the game's
// reset forgets the setting, so the intro it loads is heard again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_run.h"

#ifdef VX_HAVE_WINDOW
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>

#include "app/Application.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/sdl/Window.h"
#endif

namespace {

using driver_run::Drive;
using driver_run::json;
using driver_run::TempDir;
using driver_run::With;

const std::vector<std::string> kSwitchSoundOff = {"wait 7", "press bu_settings", "press bu_sound"};

json SoundsAfter(const driver_run::Run& run, std::size_t index) {
    return index < run.answers.size() ? run.answers[index] : json();
}

TEST(SoundAtLaunch, StoredOffSilencesTheIntroFromItsFirstFrame) {
    TempDir dir;
    // The first launch switches the sound off; the next ones start with it stored as 0.
    const driver_run::Run first = Drive(dir, With(kSwitchSoundOff, {"prefs"}));
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(first.answers.back()["prefs"]["sound"]["value"], 0.0);

    // Before the first frame, at the first frame (the intro's sound starts), during the wait,
    // with the loading bar and in the game scene.
    const std::vector<std::string> probes = {"sounds", "frames 1", "sounds", "wait 2", "sounds",
                                             "wait 2", "sounds",   "wait 3", "sounds", "restart",
                                             "sounds", "frames 1", "sounds"};
    const driver_run::Run run = Drive(dir, probes);
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.answers.size(), probes.size());
    for (std::size_t i = 0; i < probes.size(); ++i) {
        if (probes[i] != "sounds") continue;
        const json& a = SoundsAfter(run, i);
        SCOPED_TRACE("answer " + std::to_string(i) + ": " + a.dump());
        ASSERT_EQ(a["ok"], true);
        EXPECT_EQ(a["masterVolume"], 0.0);
    }
    // The intro's chime did start, so it is the master volume that keeps it silent.
    EXPECT_EQ(run.answers[2]["sounds"]["introSound"]["playing"], true);
}

TEST(SoundAtLaunch, ResetForgetsTheSettingAndTheIntroIsHeardAgain) {
    TempDir dir;
    const std::vector<std::string> commands = With(
        kSwitchSoundOff, {"sounds", "press bu_reset_game", "press bu_reset_yes", "sounds", "state",
                          "frames 1", "sounds", "prefs", "wait 7", "sounds", "prefs"});
    const driver_run::Run run = Drive(dir, commands);
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.answers.size(), commands.size());
    for (const json& a : run.answers) ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(run.answers[3]["masterVolume"], 0.0);
    EXPECT_EQ(run.answers[7]["scene"], "intro");
    // The intro after the reset: no stored setting, sound on.
    EXPECT_EQ(run.answers[6]["masterVolume"], 1.0);
    EXPECT_EQ(run.answers[9]["masterVolume"], 1.0);
    EXPECT_EQ(run.answers[9]["sounds"]["introSound"]["playing"], true);
    EXPECT_FALSE(run.answers[10]["prefs"].contains("sound"));
    // The game scene stores it as on again.
    EXPECT_EQ(run.answers[12]["masterVolume"], 1.0);
    EXPECT_EQ(run.answers[13]["prefs"]["sound"]["value"], 1.0);
}

#ifdef VX_HAVE_WINDOW
// The window's mixer is silent before the intro's first frame plays its chime. Named for the
// window, whose tests run without leak checks (SDL's libraries come and go).
TEST(WindowSoundAtLaunch, MixerIsSilentFromTheIntrosFirstFrame) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir dir;
    ASSERT_EQ(Drive(dir, kSwitchSoundOff).status, 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0);
    {
        vx::Options o;
        o.prefsPath = (dir.path() / "p.sqlite3").string();
        o.language = "English";
        o.seed = 1;
        vx::sdl::SdlPlatform platform;
        vx::Application app(platform, o);
        vx::sdl::WindowConfig c;
        c.hidden = true;
        c.software = true;
        vx::sdl::GameWindow window(app, platform, c);
        // The device opens on a thread once the first frame is up; wait for it to attach.
        window.StartSound();
        // A few more passes once it is open hand the window its wake-up event.
        for (int i = 0, settled = 0; i < 500 && settled < 5; ++i) {
            window.PollEvents();
            SDL_Delay(10);
            if (window.mixer().open()) ++settled;
        }
        ASSERT_TRUE(window.mixer().open()) << "the dummy audio device did not open";
        EXPECT_EQ(window.mixer().masterVolume(), 0);
        window.RunFrame(16667);
        window.Draw();
        ASSERT_EQ(app.scene().name(), "intro");
        ASSERT_TRUE(app.scene().FindSound("introSound")->isPlaying());
        EXPECT_EQ(window.mixer().masterVolume(), 0) << "the intro's chime is heard";
    }
    TTF_Quit();
    SDL_Quit();
}
#endif

}  // namespace
