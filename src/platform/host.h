// What a backend (the window or the driver) sees of the running game: the current scene and
// runtime, one frame at a time, and a restart of the whole application on the same store.
#pragma once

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
};

}  // namespace vx
