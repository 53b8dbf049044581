// Fuzzes the scene description loader: any bytes as the game scene's file. A broken description
// must stop the load with a SceneError naming the file; anything else (a crash, another
// exception) is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameScenes.h"
#include "art/SoundClips.h"
#include "platform/device.h"
#include "platform/operations.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/standin/ads_standin.h"
#include "platform/standin/recording_bridge.h"

namespace {

namespace fs = std::filesystem;

struct Loader {
    vx::OperationRegistry ops;
    std::vector<vx::SceneSetup> setups;
    vx::Runtime rt{1};
    vx::MemoryPreferenceStore store;
    vx::Device device;
    vx::RecordingAndroidBridge bridge;
    vx::StandInAdsSdk ads{true};
    fs::path file;

    Loader() {
        vx::RegisterGameOperations(ops);
        setups = vx::GameSceneSetups(VX_ASSETS_DIR);
        rt.operations = &ops;
        rt.prefs = &store;
        rt.device = &device;
        rt.bridge = &bridge;
        rt.ads = &ads;
        vx::art::AddGameClips(rt.audio);
        vx::SetRuntime(&rt);
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        file = base / ("vx_fuzz_scene_" + std::to_string(::getpid()) + ".json");
    }
    ~Loader() {
        std::error_code ec;
        fs::remove(file, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Loader loader;
    {
        std::ofstream out(loader.file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    for (std::size_t index : {std::size_t{0}, std::size_t{1}}) {
        vx::SceneSetup setup = loader.setups.at(index);
        setup.file = loader.file.string();
        try {
            // Built with every Awake, then dropped, as a load that the game would run.
            auto scene = vx::Scene::Load(setup, loader.rt, true);
        } catch (const vx::SceneError& e) {
            if (std::string(e.what()).find(setup.file) == std::string::npos) std::abort();
        }
    }
    return 0;
}
