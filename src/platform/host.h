// What a backend (the window or the driver) sees of the running game: the current scene and
// runtime, one frame at a time, and a restart of the whole application on the same store.
#pragma once

#include <functional>
#include <string>

#include "platform/frame_loop.h"

namespace vx {

class Scene;
struct Runtime;
class Device;
class PreferenceStore;

class GameHost {
  public:
    virtual ~GameHost() = default;
    virtual Scene& scene() = 0;
    virtual Runtime& runtime() = 0;
    virtual Device& device() = 0;
    virtual PreferenceStore& store() = 0;
    // One frame that lasted `realDelta` of real time.
    virtual void RunFrame(Micros realDelta) = 0;
    // Ends the application and launches it again on the same store.
    virtual void Restart() = 0;
    // The application asked to end (the exit popup).
    virtual bool quitRequested() = 0;
    // The log file gets each frame's lines at the end of RunFrame, unless the host writes them
    // out itself once the frame is shown (a window, so the write never delays a picture).
    virtual void SetLogWrittenByHost(bool byHost) = 0;

    // Called after every launch (and relaunch), before the first scene loads: a window
    // reattaches its view of the game (the test-ad overlay, the input state) here.
    std::function<void(GameHost&)> onLaunch;
    // Called whenever a new scene has replaced the old one.
    std::function<void(Scene&)> onSceneLoaded;
};

}  // namespace vx
