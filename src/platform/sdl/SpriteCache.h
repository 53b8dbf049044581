// The pictures of sprites at the sizes they are drawn: textures drawn by cairo (straight alpha,
// as SDL's plain blending wants), and pictures kept as pixels for blending by hand, under one
// byte budget. Past the budget the least recently drawn go first; pictures unused for a number of
// drawn frames go too (old sizes after a resize).
//
// Limits: one stderr line per unknown sprite name for the whole run. Depends on: SDL2, cairo,
// the sprite drawings (art/SpriteArt.h).
#pragma once

#include <SDL.h>
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace vx::sdl {

// A cairo drawing turned in place to straight alpha; true when every pixel is opaque.
bool Straighten(cairo_surface_t* surface);

class SpriteCache {
  public:
    // A picture by what it shows and its size in pixels.
    using Key = std::tuple<std::string, int, int>;
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
        bool opaque = false;
        std::size_t bytes = 0;
        // Pixels blended by hand instead of a texture.
        std::vector<std::uint32_t> pixels;
    };

    explicit SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The texture of sprite `name` drawn at `w` x `h`; null for an unknown name.
    SDL_Texture* Sprite(const std::string& name, int w, int h);
    // The kept picture under `key`, marked as drawn in this frame; null when there is none.
    Entry* Find(const Key& key);
    bool Has(const Key& key) const { return entries_.count(key) > 0; }
    // The texture kept under `key`, not marked as drawn; null when there is none.
    SDL_Texture* Peek(const Key& key) const {
        auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : it->second.texture;
    }
    bool IsOpaque(const std::string& name, int w, int h) const;
    // Keeps a cairo drawing (consumed) as a texture under `key`.
    SDL_Texture* Upload(cairo_surface_t* surface, const Key& key);
    // Keeps pixels made ready for blending by hand under `key`.
    Entry& KeepPixels(const Key& key, std::vector<std::uint32_t> pixels);
    // Drops every picture whose name begins with `prefix`.
    void DropNamed(const std::string& prefix);
    // Makes room for `incoming` bytes within the budget.
    void Trim(std::size_t incoming);

    // The budget is `screens` output-sized pictures; `keepFrames` drawn frames unused and a
    // picture goes (0: only the budget makes it go).
    void SetKeeping(double screens, std::uint64_t keepFrames);
    void SetOutputSize(int w, int h);
    void EndFrame();
    void Clear();
    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }

  private:
    void Erase(std::map<Key, Entry>::iterator it);

    SDL_Renderer* renderer_;
    std::map<Key, Entry> entries_;
    std::size_t bytes_ = 0;
    int outW_ = 0, outH_ = 0;
    double budgetScreens_ = 2.5;
    std::uint64_t keepFrames_ = 300;
    std::uint64_t frame_ = 0;
};

}  // namespace vx::sdl
