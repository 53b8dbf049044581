// The desktop folders by the XDG rules and the binary's place.
#include "platform/desktop_paths.h"

#include <cstdlib>
#include <filesystem>

namespace vx {

namespace fs = std::filesystem;

std::string XdgDataDir() {
    fs::path base;
    // A variable that is set but empty counts as unset, so an empty XDG_DATA_HOME falls through to
    // HOME instead of giving a path relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        base = fs::temp_directory_path();
    return (base / "vornel-xo").string();
}

std::string ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string AssetsDirBeside(const std::string& exeDir) {
    if (!exeDir.empty()) {
        std::error_code ec;
        fs::path dir(exeDir);
        // "/opt/game/bin/" as SDL_GetBasePath gives it is the folder bin.
        if (!dir.has_filename()) dir = dir.parent_path();
        // For the folder /opt/game/bin the candidates are /opt/game/assets, then
        // /opt/game/bin/assets. The error_code form of exists makes a folder that cannot be read
        // count as no match instead of throwing.
        for (const fs::path& candidate : {dir.parent_path() / "assets", dir / "assets"}) {
            if (fs::exists(candidate / "scenes" / "game.json", ec)) return candidate.string();
        }
    }
    return std::string(VX_SOURCE_DIR) + "/assets";
}

}  // namespace vx
