// Font lookup and the text texture cache.
#include "platform/sdl/TextCache.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace vx::sdl {

namespace {
constexpr const char* kFamily = "DejaVu Sans";
constexpr const char* kMissing =
    "the font DejaVu Sans is missing; install the package fonts-dejavu-core";
// Texts unused for this many frames leave the cache (a label's old values, say).
constexpr std::uint64_t kKeepFrames = 600;
}  // namespace

std::string FindDejaVuSans(bool bold) {
    if (!FcInit()) throw FontError(kMissing);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    if (match) {
        FcChar8* family = nullptr;
        FcChar8* path = nullptr;
        // The match is whatever font is closest: only the family we asked for will do.
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
            std::string(reinterpret_cast<char*>(family)) == kFamily &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<char*>(path);
        FcPatternDestroy(match);
    }
    if (file.empty()) throw FontError(kMissing);
    return file;
}

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    regularPath_ = FindDejaVuSans(false);
    try {
        boldPath_ = FindDejaVuSans(true);
    } catch (const FontError&) {
        boldPath_.clear();  // bold falls back to the regular face, emboldened by SDL_ttf
    }
    if (!Font(32, false)) throw FontError(kMissing);
}

TextCache::~TextCache() {
    Clear();
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
}

TTF_Font* TextCache::Font(int px, bool bold) {
    px = std::max(px, 1);
    auto key = std::make_pair(px, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const bool ownBold = bold && !boldPath_.empty();
    TTF_Font* font = TTF_OpenFont(ownBold ? boldPath_.c_str() : regularPath_.c_str(), px);
    if (!font) return nullptr;
    if (bold && !ownBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fonts_[key] = font;
    return font;
}

const TextCache::Text* TextCache::Get(const std::string& text, int px, bool bold, Color color,
                                      int wrapWidth, TextAlign align) {
    if (text.empty()) return nullptr;
    const std::uint32_t rgb =
        (std::uint32_t(color.r) << 16) | (std::uint32_t(color.g) << 8) | std::uint32_t(color.b);
    Key key{text, px, bold, rgb, wrapWidth, static_cast<int>(align)};
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = Font(px, bold);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Color c{color.r, color.g, color.b, 255};
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), c, static_cast<Uint32>(wrapWidth));
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    Text entry{texture, surface->w, surface->h, frame_};
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return &(texts_[key] = entry);
}

int TextCache::Width(const std::string& text, int px, bool bold) {
    TTF_Font* font = Font(px, bold);
    int w = 0, h = 0;
    if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

int TextCache::LineHeight(int px, bool bold) {
    TTF_Font* font = Font(px, bold);
    return font ? TTF_FontHeight(font) : px;
}

void TextCache::EndFrame() {
    ++frame_;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextCache::Clear() {
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    texts_.clear();
}

}  // namespace vx::sdl
