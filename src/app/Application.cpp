// One launch of the game and the replacement of its scenes.
#include "app/Application.h"

#include <unistd.h>

#include <filesystem>
#include <random>

#include "app/GameScenes.h"
#include "app/SoundClips.h"

namespace vx {

namespace fs = std::filesystem;

namespace {
// The background load's progress per frame; the game scene replaces the intro once it reaches
// 0.9, as an engine's loader holds the last tenth for the switch.
constexpr float kLoadStep = 0.05f;
constexpr float kLoadHold = 0.9f;
}  // namespace

std::string DefaultPrefsPath() {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        base = fs::temp_directory_path();
    return (base / "vornel-xo" / "prefs.sqlite3").string();
}

std::string FindAssetsDir(const std::string& given) {
    if (!given.empty()) return given;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const fs::path& candidate :
             {exe.parent_path().parent_path() / "assets", exe.parent_path() / "assets"}) {
            if (fs::exists(candidate / "scenes" / "game.json", ec)) return candidate.string();
        }
    }
    return std::string(VX_SOURCE_DIR) + "/assets";
}

Application::Application(Options options) : options_(std::move(options)) {
    assetsDir_ = FindAssetsDir(options_.assetsDir);
    RegisterGameOperations(ops_);
    setups_ = GameSceneSetups(assetsDir_);
    Launch();
}

Application::~Application() {
    Shutdown();
}

void Application::Launch() {
    std::uint64_t seed = options_.seed ? *options_.seed : std::random_device{}();
    rt_ = std::make_unique<Runtime>(seed);
    SetRuntime(rt_.get());
    rt_->operations = &ops_;
    rt_->scenes = this;
    rt_->settings = Settings::Load(assetsDir_ + "/settings.json");
    if (!options_.logFile.empty() && !rt_->log.OpenFile(options_.logFile))
        throw std::runtime_error("cannot write the log file " + options_.logFile);

    std::string prefs = options_.prefsPath.empty() ? DefaultPrefsPath() : options_.prefsPath;
    store_ = std::make_unique<SqlitePreferenceStore>(prefs);
    rt_->prefs = store_.get();

    device_ = std::make_unique<Device>();
    device_->language = options_.language ? *options_.language : LanguageNameFromEnvironment();
    device_->platform = options_.platform;
    device_->network = options_.network;
    device_->today = options_.today
                         ? TodayTextFor(options_.todayYear, options_.todayMonth, options_.todayDay)
                         : TodayTextNow();
    rt_->device = device_.get();

    bridge_ = std::make_unique<RecordingAndroidBridge>();
    rt_->bridge = bridge_.get();
    ads_ = std::make_unique<StandInAdsSdk>(!options_.adsManual);
    rt_->ads = ads_.get();

    AddGameClips(rt_->audio);
    // Every description is checked now, so a broken one stops the start instead of the game
    // scene failing to load behind the intro.
    for (std::size_t i = 1; i < setups_.size(); ++i) Scene::Load(setups_[i], *rt_, false);
    if (onLaunch) onLaunch(*this);
    ReplaceScene(0);
}

void Application::Shutdown() {
    scene_.reset();
    async_.reset();
    pendingScene_ = -1;
    if (rt_) {
        rt_->audio.SetOutput(nullptr);
        SetRuntime(nullptr);
    }
    ads_.reset();
    bridge_.reset();
    store_.reset();
    device_.reset();
    rt_.reset();
}

void Application::Restart() {
    Shutdown();
    Launch();
}

void Application::ReplaceScene(int index) {
    // The old scene goes first, so its controllers free their `instance` places.
    scene_.reset();
    scene_ = Scene::Load(setups_.at(static_cast<std::size_t>(index)), *rt_);
    if (onSceneLoaded) onSceneLoaded(*scene_);
}

void Application::LoadScene(int index) {
    pendingScene_ = index;
    pendingAsync_ = false;
}

const AsyncLoad* Application::LoadSceneAsync(int index) {
    pendingScene_ = index;
    pendingAsync_ = true;
    asyncReady_ = false;
    async_ = std::make_unique<AsyncLoad>();
    return async_.get();
}

void Application::RunFrame(Micros realDelta) {
    SetRuntime(rt_.get());
    rt_->clock.Advance(realDelta);
    rt_->ads->DeliverEvents();
    scene_->RunStartAndUpdate();
    rt_->scheduler.RunFrame();
    device_->SetBackKeyDown(false);
    EndOfFrame();
    // The log file gets each frame's lines once, at the frame's end.
    rt_->log.Flush();
}

void Application::EndOfFrame() {
    if (pendingScene_ < 0) return;
    if (pendingAsync_) {
        // The load shows its progress for a few frames. Once it has reached its hold, the next
        // frame shows it (the full bar) and is drawn; the switch comes at the end of the frame
        // after that, so the full bar is on screen before the new scene.
        if (async_->progress < kLoadHold) {
            async_->progress = std::min(kLoadHold, async_->progress + kLoadStep);
            return;
        }
        if (!asyncReady_) {
            asyncReady_ = true;
            return;
        }
        async_->progress = 1;
        async_->isDone = true;
    }
    const int index = pendingScene_;
    pendingScene_ = -1;
    ReplaceScene(index);
    async_.reset();
}

}  // namespace vx
