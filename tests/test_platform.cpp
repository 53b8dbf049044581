// The platform seam: the game runs on the services its platform opens and on nothing else, and
// the desktop backends keep the store in the per-user data folder of the XDG rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Options.h"
#include "platform/audio.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/standin/stand_ins.h"

#ifdef VX_HAVE_WINDOW
#include "platform/sdl/SdlPlatform.h"
#endif

namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one scope.
class EnvVar {
  public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class TempFolder {
  public:
    TempFolder() {
        static int n = 0;
        path_ = fs::temp_directory_path() /
                ("vx_platform_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

class SilentOutput : public vx::AudioOutput {
  public:
    void Play(vx::SoundPlayer&) override {}
    void Stop(vx::SoundPlayer&) override {}
    void VolumeChanged(vx::SoundPlayer&) override {}
    void MasterVolumeChanged(float) override {}
    void Forget(vx::SoundPlayer&) override {}
};

// A backend that keeps its store in memory and records what the game asked it to open.
class RecordingPlatform : public vx::Platform {
  public:
    std::string AssetsDir() override { return std::string(VX_SOURCE_DIR "/assets"); }
    std::string UserDataDir() override { return dataDir; }
    std::shared_ptr<vx::PreferenceStore> OpenStore(const std::string& path) override {
        storePaths.push_back(path);
        store = std::make_shared<vx::MemoryPreferenceStore>();
        return store;
    }
    std::shared_ptr<vx::Device> OpenDevice() override {
        ++devices;
        auto device = std::make_shared<vx::Device>();
        device->language = "French";
        return device;
    }
    std::shared_ptr<vx::AndroidBridge> OpenAndroidBridge() override {
        ++bridges;
        return standIns.OpenAndroidBridge();
    }
    std::shared_ptr<vx::AdsSdk> OpenAds(bool autoLoad) override {
        adsAutoLoad.push_back(autoLoad);
        return standIns.OpenAds(autoLoad);
    }
    vx::AudioOutput* OpenAudio() override {
        ++audios;
        return &output;
    }

    std::string dataDir;
    std::vector<std::string> storePaths;
    std::shared_ptr<vx::MemoryPreferenceStore> store;
    int devices = 0, bridges = 0, audios = 0;
    std::vector<bool> adsAutoLoad;
    vx::StandIns standIns;
    SilentOutput output;
};

// Every launch, the first and each restart, runs on a fresh set of the platform's services:
// the store at --prefs or in the platform's data folder, the platform's device with what the
// command line fixes applied over it, its bridge, ad SDK and sound.
TEST(PlatformSeam, EachLaunchRunsOnTheServicesItsPlatformOpens) {
    TempFolder tmp;
    struct Case {
        std::vector<std::string> args;
        std::string storePath;  // relative to the temporary folder
        std::string language;
        bool autoLoad;
    };
    const Case cases[] = {
        {{"--seed", "1"}, "data/prefs.sqlite3", "French", true},
        {{"--seed", "1", "--prefs", (tmp.path() / "given.sqlite3").string(), "--language",
          "English", "--ads", "manual"},
         "given.sqlite3",
         "English",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storePath);
        RecordingPlatform platform;
        platform.dataDir = (tmp.path() / "data").string();
        const std::string store = (tmp.path() / c.storePath).string();
        {
            vx::Application app(platform, vx::ParseOptions(c.args));
            for (int launch = 1; launch <= 2; ++launch) {
                SCOPED_TRACE(launch);
                EXPECT_EQ(platform.storePaths, std::vector<std::string>(launch, store));
                EXPECT_EQ(platform.devices, launch);
                EXPECT_EQ(platform.bridges, launch);
                EXPECT_EQ(platform.audios, launch);
                EXPECT_EQ(platform.adsAutoLoad, std::vector<bool>(launch, c.autoLoad));
                EXPECT_EQ(&app.store(), platform.store.get());
                EXPECT_EQ(app.runtime().prefs, platform.store.get());
                EXPECT_EQ(app.device().LanguageName(), c.language);
                EXPECT_EQ(app.runtime().bridge, platform.standIns.bridge());
                EXPECT_EQ(app.runtime().ads, platform.standIns.ads());
                EXPECT_EQ(app.runtime().audio.output(), &platform.output);
                EXPECT_EQ(app.scene().name(), "intro");
                if (launch == 1) app.Restart();
            }
        }
        // The launch is over: nothing of it can be reached through the stand-ins any more.
        EXPECT_EQ(platform.standIns.ads(), nullptr);
        EXPECT_EQ(platform.standIns.bridge(), nullptr);
    }
}

// The per-user data folder of the desktop backends, by the XDG rules: an empty XDG_DATA_HOME
// counts as unset.
template <class P>
void ExpectXdgDataFolders() {
    TempFolder tmp;
    const std::string home = (tmp.path() / "home").string();
    const std::string xdg = (tmp.path() / "xdg").string();
    const fs::path fromHome = fs::path(home) / ".local" / "share" / "vornel-xo";
    struct Case {
        std::optional<std::string> xdgDataHome;
        fs::path expected;
    };
    const Case cases[] = {
        {xdg, fs::path(xdg) / "vornel-xo"},
        {xdg + "/", fs::path(xdg) / "vornel-xo"},
        {std::string(), fromHome},
        {std::nullopt, fromHome},
    };
    EnvVar homeVar("HOME", home);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdgDataHome ? "XDG_DATA_HOME=" + *c.xdgDataHome : "no XDG_DATA_HOME");
        EnvVar xdgVar("XDG_DATA_HOME", c.xdgDataHome);
        P platform;
        EXPECT_EQ(fs::path(platform.UserDataDir()).lexically_normal(),
                  c.expected.lexically_normal());
    }
}

TEST(PlatformSeam, HeadlessStoreIsInTheXdgDataFolder) {
    ExpectXdgDataFolders<vx::HeadlessPlatform>();
}

#ifdef VX_HAVE_WINDOW
// Named for the window, whose tests run without leak checks (SDL keeps its error text).
TEST(WindowPlatformSeam, SdlStoreIsWhereTheGameKeptItBefore) {
    ExpectXdgDataFolders<vx::sdl::SdlPlatform>();
}

// A backend built on the SDL one (the browser's) changes how links open and texts are copied,
// and the game's device reaches its versions while still recording every request.
TEST(WindowPlatformSeam, DerivedBackendOpensTheDevicesLinksAndCopies) {
    struct Derived : vx::sdl::SdlPlatform {
        void OpenLink(const std::string& url) override { links.push_back(url); }
        void CopyText(const std::string& text) override { copies.push_back(text); }
        std::vector<std::string> links, copies;
    } platform;
    std::shared_ptr<vx::Device> device = platform.OpenDevice();
    device->OpenURL("https://example.org/a");
    device->SetClipboardText("shared text");
    EXPECT_EQ(platform.links, std::vector<std::string>{"https://example.org/a"});
    EXPECT_EQ(platform.copies, std::vector<std::string>{"shared text"});
    EXPECT_EQ(device->opened(), platform.links);
    EXPECT_EQ(device->copied(), platform.copies);
}
#endif

}  // namespace
