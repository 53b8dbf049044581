// The two scenes' controller lists (creation and start order), the one registry of operations
// that the scene descriptions' Buttons and the delayed calls reach, and the controllers'
// declared surfaces.
#pragma once

#include <string>
#include <vector>

#include "platform/operations.h"
#include "platform/scene.h"
#include "platform/surface.h"

namespace vx {

// Index 0 the intro, index 1 the game; `assetsDir` holds scenes/.
std::vector<SceneSetup> GameSceneSetups(const std::string& assetsDir);
void RegisterGameOperations(OperationRegistry& ops);
// Every controller's declared surface, in registration order.
std::vector<SurfaceDescription> DescribeGameControllers();

}  // namespace vx
