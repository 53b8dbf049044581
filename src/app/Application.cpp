// One launch of the game and the replacement of its scenes.
#include "app/Application.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "app/GameScenes.h"
#include "art/SoundClips.h"

namespace vx {

namespace fs = std::filesystem;

namespace {
// The background load's progress per frame; the game scene replaces the intro once it reaches
// 0.9, as an engine's loader holds the last tenth for the switch.
constexpr float kLoadStep = 0.05f;
constexpr float kLoadHold = 0.9f;
}  // namespace

Application::Application(Platform& platform, Options options)
    : platform_(platform), options_(std::move(options)) {
    assetsDir_ = options_.assetsDir.empty() ? platform_.AssetsDir() : options_.assetsDir;
    RegisterGameOperations(ops_);
    setups_ = GameSceneSetups(assetsDir_);
    Launch();
}

Application::~Application() {
    // Events the ad SDK raised that no frame has handed over yet (a video's payout just before
    // a stop signal) are the game's to handle before its store closes.
    if (rt_ && ads_ && scene_) {
        SetRuntime(rt_.get());
        try {
            ads_->DeliverEvents();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vornel-xo: an ad event at the end failed: %s\n", e.what());
        }
    }
    Shutdown();
}

void Application::Launch() {
    std::uint64_t seed = options_.seed ? *options_.seed : std::random_device{}();
    rt_ = std::make_unique<Runtime>(seed);
    SetRuntime(rt_.get());
    rt_->operations = &ops_;
    rt_->scenes = this;
    rt_->settings = Settings::Load(assetsDir_ + "/settings.json");
    const std::string prefs = options_.prefsPath.empty()
                                  ? (fs::path(platform_.UserDataDir()) / kStoreFileName).string()
                                  : options_.prefsPath;
    // The log must never write over the store, nor rotate it away.
    rt_->log.ReservePaths({prefs, prefs + "-wal", prefs + "-shm", prefs + "-journal"});
    if (!options_.logFile.empty() && !rt_->log.OpenFile(options_.logFile))
        throw std::runtime_error("cannot write the log file " + options_.logFile + " (" +
                                 rt_->log.fileError() + ")");

    store_ = platform_.OpenStore(prefs);
    device_ = platform_.OpenDevice();
    bridge_ = platform_.OpenAndroidBridge();
    ads_ = platform_.OpenAds(!options_.adsManual);
    if (!store_ || !device_ || !bridge_ || !ads_)
        throw std::runtime_error("the platform did not open every service the game needs");
    rt_->prefs = store_.get();

    // What the command line fixes wins over what the platform found.
    if (options_.language) device_->language = *options_.language;
    device_->platform = options_.platform;
    device_->network = options_.network;
    if (options_.today)
        device_->today = TodayTextFor(options_.todayYear, options_.todayMonth, options_.todayDay);
    rt_->device = device_.get();
    rt_->bridge = bridge_.get();
    rt_->ads = ads_.get();

    art::AddGameClips(rt_->audio);
    // Every description is checked now, so a broken one stops the start instead of the game
    // scene failing to load behind the intro.
    for (std::size_t i = 1; i < setups_.size(); ++i) Scene::Load(setups_[i], *rt_, false);
    if (AudioOutput* out = platform_.OpenAudio()) rt_->audio.AttachOutput(out);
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
    // Values a busy or failing store kept in memory are tried again between frames.
    store_->RetryUnsaved();
    EndOfFrame();
    // The log file gets each frame's lines once, at the frame's end.
    if (!logWrittenByHost_) rt_->log.Flush();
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
