// The window's choice of SDL renderer: what is forced, else a graphics card that can render, and
// whether an OpenGL renderer only rasterises in software.
#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sdl/Window.h"

namespace vx {

namespace {
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A graphics card that can render: a DRM render node whose kernel driver draws (not the
// virtual vgem/vkms nodes, which only share memory or fake a display).
bool GpuEvident(std::string& seen) {
#if defined(__linux__) && !defined(__ANDROID__)
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator("/dev/dri", ec)) {
        const std::string node = e.path().filename().string();
        if (node.rfind("renderD", 0) != 0) continue;
        const fs::path driver =
            fs::read_symlink(fs::path("/sys/class/drm") / node / "device" / "driver", ec);
        const std::string name = ec ? std::string("unknown") : driver.filename().string();
        if (name == "vgem" || name == "vkms") continue;
        seen = node + " (" + name + ")";
        return true;
    }
    return false;
#else
    // Phones and the other desktops draw with their graphics hardware.
    seen = "this platform's graphics";
    return true;
#endif
}

}  // namespace

sdl::RendererChoice sdl::ChooseRenderer() {
    RendererChoice c;
    const std::string forced = Lower(Env("VX_RENDERER"));
    const std::string sdlNamed = Lower(Env("SDL_RENDER_DRIVER"));
    if (forced == "software" || forced == "accelerated") {
        c.software = forced == "software";
        c.forced = true;
        c.reason = "VX_RENDERER=" + forced;
    } else if (!sdlNamed.empty()) {
        c.software = sdlNamed == "software";
        c.forced = true;
        c.reason = "SDL_RENDER_DRIVER=" + sdlNamed;
    } else if (const std::string gl = Env("LIBGL_ALWAYS_SOFTWARE"); !gl.empty() && gl != "0") {
        c.reason = "LIBGL_ALWAYS_SOFTWARE is set";
    } else if (std::string seen; GpuEvident(seen)) {
        c.software = false;
        c.reason = "a graphics card: " + seen;
    } else {
        c.reason = "no graphics card (no render node in /dev/dri)";
    }
    return c;
}

bool sdl::RasterisesInSoftware(SDL_Renderer* renderer, std::string* name) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    if (std::string(info.name).rfind("opengl", 0) != 0 || !SDL_GL_GetCurrentContext()) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString(kGlRenderer);
    const std::string gl = text ? reinterpret_cast<const char*>(text) : "";
    if (name) *name = gl;
    const std::string l = Lower(gl);
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (l.find(soft) != std::string::npos) return true;
    return false;
}

}  // namespace vx
