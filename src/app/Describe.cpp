// The description of what the scene descriptions may name, read off the controllers' declared
// surfaces, the scenes' controller lists and the synthesised clips.
#include "app/Describe.h"

#include <nlohmann/json.hpp>

#include "app/GameScenes.h"
#include "art/SoundClips.h"
#include "platform/audio.h"
#include "platform/frame_loop.h"

namespace vx {

// Builds one JSON document from the controllers' declared surfaces, the two scene setups and the
// clips registered with a local audio system. No scene is loaded and no platform opened, so it
// works before any launch. The ordered JSON type keeps keys in insertion order, so controllers
// appear in registration order.
std::string DescribeText(const std::vector<std::string>* spriteNames) {
    using Json = nlohmann::ordered_json;
    Json doc = Json::object();

    Json controllers = Json::object();
    for (const SurfaceDescription& d : DescribeGameControllers()) {
        Json fields = Json::object();
        for (const auto& f : d.fields)
            fields[f.name] = {{"type", f.type}, {"optional", f.optional}};
        Json ops = Json::object();
        for (const auto& op : d.operations) ops[op.name] = op.arg;
        Json state = Json::object();
        for (const auto& s : d.state) state[s.name] = s.type;
        controllers[d.className] = {{"fields", fields}, {"operations", ops}, {"state", state}};
    }
    doc["controllers"] = controllers;

    Json scenes = Json::object();
    // The folder only goes into each setup's file path, which is not read here, so an empty one
    // does not change the names or controller lists.
    for (const SceneSetup& setup : GameSceneSetups("")) {
        Json names = Json::array();
        for (const auto& entry : setup.controllers) names.push_back(entry.className);
        scenes[setup.name] = names;
    }
    doc["scenes"] = scenes;

    GameClock clock;
    AudioSystem audio(clock);
    art::AddGameClips(audio);
    Json clips = Json::array();
    for (const auto& [name, clip] : audio.clips()) clips.push_back(name);
    doc["clips"] = clips;

    // Null says that no sprite list was supplied, which a reader can tell apart from an empty
    // list.
    doc["sprites"] = spriteNames ? Json(*spriteNames) : Json(nullptr);
    return doc.dump(1) + "\n";
}

}  // namespace vx
