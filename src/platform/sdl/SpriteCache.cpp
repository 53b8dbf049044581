// Sprite pictures drawn by cairo, kept as SDL textures (or pixels) within a byte budget.
#include "platform/sdl/SpriteCache.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "art/SpriteArt.h"
#include "platform/sdl/PixelBlend.h"

namespace vx::sdl {

namespace {
// Past two and a half window-sized pictures' worth of sprite pictures (unless a backend sets
// more), the least recently drawn leave the cache first; another screen's are drawn again when
// it comes back. Three kept the window's peak after a match above its 30 MB goal once the
// themed header and popups and the result strip came (30.2-30.9 MB against 29.0 MB at 2.5,
// bench/xvfb_bench.sh at 540x960).
// (Sprites unused for 300 drawn frames leave it too: old sizes after a resize.)
std::size_t SpriteBudget(int outW, int outH, double screens) {
    const std::size_t window = static_cast<std::size_t>(std::max(outW, 1)) *
                               static_cast<std::size_t>(std::max(outH, 1)) * 4;
    return std::max<std::size_t>(static_cast<std::size_t>(window * screens), 2u << 20);
}
}  // namespace

bool Straighten(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface),
              h = cairo_image_surface_get_height(surface),
              stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    bool opaque = true;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        opaque = StraightAlpha(row, row, w) && opaque;
    }
    return opaque;
}

SpriteCache::~SpriteCache() {
    for (auto& [key, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
}

void SpriteCache::Clear() {
    for (auto& [key, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    entries_.clear();
    bytes_ = 0;
}

SDL_Texture* SpriteCache::Sprite(const std::string& name, int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    const Key key{name, w, h};
    if (Entry* e = Find(key)) return e->texture;
    // Room for the drawing and its texture, both held for a moment, within the budget.
    Trim(2 * static_cast<std::size_t>(w) * h * 4);
    cairo_surface_t* surface = art::RenderSprite(name, w, h);
    if (!surface) {
        // Once per name for the whole run, not per renderer.
        static std::set<std::string> reported;
        if (reported.insert(name).second)
            std::fprintf(stderr, "vornel-xo: no drawing for the sprite '%s'; it is left out\n",
                         name.c_str());
        entries_[key] = Entry{nullptr, frame_, false, 0, {}};
        return nullptr;
    }
    return Upload(surface, key);
}

SpriteCache::Entry* SpriteCache::Find(const Key& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    it->second.lastUsed = frame_;
    return &it->second;
}

bool SpriteCache::IsOpaque(const std::string& name, int w, int h) const {
    auto it = entries_.find(Key{name, w, h});
    return it != entries_.end() && it->second.opaque;
}

SDL_Texture* SpriteCache::Upload(cairo_surface_t* surface, const Key& key) {
    const int w = cairo_image_surface_get_width(surface),
              h = cairo_image_surface_get_height(surface);
    // The pixels are turned in place, so a picture is held twice at most (cairo's and the
    // texture), not three times.
    const bool opaque = Straighten(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* src = cairo_image_surface_get_data(surface);
    // A new screen's pictures take the place of the old screen's as they are made.
    Trim(static_cast<std::size_t>(w) * h * 4);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (texture) {
        SDL_UpdateTexture(texture, nullptr, src, stride);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    cairo_surface_destroy(surface);
    Entry& entry = entries_[key];
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    bytes_ -= entry.bytes;
    entry = Entry{texture, frame_, opaque, texture ? static_cast<std::size_t>(w) * h * 4 : 0, {}};
    bytes_ += entry.bytes;
    return texture;
}

SpriteCache::Entry& SpriteCache::KeepPixels(const Key& key, std::vector<std::uint32_t> pixels) {
    Entry& entry = entries_[key];
    entry = Entry{nullptr, frame_, false, pixels.size() * 4, std::move(pixels)};
    bytes_ += entry.bytes;
    return entry;
}

void SpriteCache::Erase(std::map<Key, Entry>::iterator it) {
    // (Pictures blended by hand hold pixels, not a texture.)
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    bytes_ -= it->second.bytes;
    entries_.erase(it);
}

void SpriteCache::DropNamed(const std::string& prefix) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto next = std::next(it);
        if (std::get<0>(it->first).rfind(prefix, 0) == 0) Erase(it);
        it = next;
    }
}

void SpriteCache::Trim(std::size_t incoming) {
    // Over the budget, the pictures this frame has not drawn go, the least recently drawn first.
    const std::size_t budget = SpriteBudget(outW_, outH_, budgetScreens_);
    while (bytes_ + incoming > budget) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.bytes > 0 && it->second.lastUsed < frame_ &&
                (oldest == entries_.end() || it->second.lastUsed < oldest->second.lastUsed))
                oldest = it;
        if (oldest == entries_.end()) break;
        Erase(oldest);
    }
}

void SpriteCache::SetKeeping(double screens, std::uint64_t keepFrames) {
    budgetScreens_ = std::max(screens, 1.0);
    keepFrames_ = keepFrames;
}

void SpriteCache::SetOutputSize(int w, int h) {
    outW_ = w;
    outH_ = h;
}

void SpriteCache::EndFrame() {
    Trim(0);
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto next = std::next(it);
        if (keepFrames_ > 0 && frame_ - it->second.lastUsed > keepFrames_) Erase(it);
        it = next;
    }
}

}  // namespace vx::sdl
