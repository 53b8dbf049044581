// The two scenes' controller lists (creation and start order) and the one registry of
// operations that the scene descriptions' Buttons and the delayed calls reach.
#pragma once

#include <string>
#include <vector>

#include "platform/operations.h"
#include "platform/scene.h"

namespace vx {

// Index 0 the intro, index 1 the game; `assetsDir` holds scenes/.
std::vector<SceneSetup> GameSceneSetups(const std::string& assetsDir);
void RegisterGameOperations(OperationRegistry& ops);

}  // namespace vx
