// The folders of the game on a desktop system, found without any library: the per-user data
// folder by the XDG rules and the assets folder beside the running binary. Backends whose own
// library says better (SDL_GetPrefPath, a phone's storage) use these as the fallback.
#pragma once

#include <string>

namespace vx {

// $XDG_DATA_HOME/vornel-xo, else $HOME/.local/share/vornel-xo, else the temporary folder's
// vornel-xo. The folder may not exist yet: opening the store makes it.
std::string XdgDataDir();
// The folder of the running binary (/proc/self/exe on Linux); empty when it cannot be told.
std::string ExecutableDir();
// The assets folder of a built or installed game: ../assets or assets beside the binary in
// `exeDir` (the first holding scenes/game.json), else the source tree's.
std::string AssetsDirBeside(const std::string& exeDir);

}  // namespace vx
