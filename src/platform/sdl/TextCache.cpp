// Font lookup and the text texture cache.
#include "platform/sdl/TextCache.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vx::sdl {

namespace {
#ifndef __EMSCRIPTEN__
constexpr const char* kFamily = "DejaVu Sans";
#endif
constexpr const char* kMissing =
    "the font DejaVu Sans is missing; install the package fonts-dejavu-core";
// Wrapping wins over one shrunk line only when it keeps the text this much larger.
constexpr float kWrapGain = 1.2f;
// Texts unused for this many frames leave the cache (a label's old values, say).
constexpr std::uint64_t kKeepFrames = 600;
}  // namespace

#ifdef __EMSCRIPTEN__
// The browser has no font lookup: the page's packed data holds both faces at fixed paths.
std::string FindDejaVuSans(bool bold) {
    const char* path = bold ? "/fonts/DejaVuSans-Bold.ttf" : "/fonts/DejaVuSans.ttf";
    if (FILE* f = std::fopen(path, "rb")) {
        std::fclose(f);
        return path;
    }
    throw FontError(kMissing);
}
#else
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
#endif

namespace {
// The face where Debian's fonts-dejavu-core installs it, or else where fontconfig finds it:
// fontconfig reads its whole configuration and font caches first, some milliseconds and a
// megabyte before the first frame.
std::string DejaVuSansFile(bool bold) {
#ifndef __EMSCRIPTEN__
    // A fontconfig set up by hand decides.
    if (!std::getenv("FONTCONFIG_FILE") && !std::getenv("FONTCONFIG_PATH")) {
        const std::string known = std::string("/usr/share/fonts/truetype/dejavu/") +
                                  (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
        if (::access(known.c_str(), R_OK) == 0) return known;
    }
#endif
    return FindDejaVuSans(bold);
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    regularPath_ = DejaVuSansFile(false);
    try {
        boldPath_ = DejaVuSansFile(true);
    } catch (const FontError&) {
        boldPath_.clear();  // bold falls back to the regular face, emboldened by SDL_ttf
    }
    if (!Font(32, false)) throw FontError(kMissing);
}

TextCache::~TextCache() {
    Clear();
    for (Face* face : {&regular_, &bold_})
        if (face->font) TTF_CloseFont(face->font);
}

TTF_Font* TextCache::Font(int px, bool bold) {
    px = std::max(px, 1);
    // One face per weight, set to the size asked for: a face of its own for every size tried
    // while fitting texts came to some 30 faces and 5 MB.
    Face& face = bold ? bold_ : regular_;
    if (!face.font) {
        const bool ownBold = bold && !boldPath_.empty();
        face.font = TTF_OpenFont(ownBold ? boldPath_.c_str() : regularPath_.c_str(), px);
        if (!face.font) return nullptr;
        face.px = px;
        if (bold && !ownBold) TTF_SetFontStyle(face.font, TTF_STYLE_BOLD);
    } else if (face.px != px) {
        if (TTF_SetFontSize(face.font, px) != 0) return nullptr;
        face.px = px;
    }
    return face.font;
}

const TextCache::Text* TextCache::Line(const std::string& text, int px, bool bold, Color color) {
    if (text.empty()) return nullptr;
    const std::uint32_t rgb =
        (std::uint32_t(color.r) << 16) | (std::uint32_t(color.g) << 8) | std::uint32_t(color.b);
    Key key{text, px, bold, rgb};
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = Font(px, bold);
    if (!font) return nullptr;
    SDL_Color c{color.r, color.g, color.b, 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), c);
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    Text entry{texture, surface->w, surface->h, frame_};
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return &(texts_[key] = entry);
}

namespace {
// The byte length of the UTF-8 sequence starting with `c` (1 for a stray byte).
std::size_t SequenceLength(unsigned char c) {
    return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
}

bool IsNumber(const std::string& word) {
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Lays a text out into lines in one font, each line as it comes, within a box.
class Lines {
  public:
    Lines(TTF_Font* font, int boxW, int boxH, FittedText& out)
        : font_(font), boxW_(boxW), boxH_(boxH), fontH_(TTF_FontHeight(font)), out_(out) {
        out_.lineHeight = TTF_FontLineSkip(font);
        space_ = Measure(" ");
    }
    int Measure(const std::string& s) const {
        int w = 0, h = 0;
        if (s.empty() || TTF_SizeUTF8(font_, s.c_str(), &w, &h) != 0) return 0;
        return w;
    }
    // Lines beyond the box's height end the attempt early, so a try never costs more than the
    // text's length.
    bool Add(std::string line) {
        const int h = out_.lines.empty() ? fontH_ : out_.height + out_.lineHeight;
        if (h > boxH_) return false;
        out_.height = h;
        out_.lines.push_back(std::move(line));
        return true;
    }
    // Greedy: each word measured once; a word wider than the box is cut into pieces that fit
    // when `breakWords` allows it.
    bool Wrap(const std::string& para, bool breakWords) {
        std::string line;
        int lineW = 0;
        std::size_t i = 0;
        while (i < para.size()) {
            if (para[i] == ' ') {
                ++i;
                continue;
            }
            int w = 0;
            std::string word = NextWord(para, i, w);
            if (w > boxW_ && (!breakWords || !Break(word, w, line, lineW))) return false;
            if (line.empty()) {
                line = std::move(word);
                lineW = w;
            } else if (lineW + space_ + w <= boxW_) {
                line += ' ';
                line += word;
                lineW += space_ + w;
            } else {
                if (!Add(std::move(line))) return false;
                line = std::move(word);
                lineW = w;
            }
        }
        return Add(std::move(line));
    }

  private:
    // The word at `i` (moving `i` past it) and its width `w`. A number stays on the line of the
    // word it counts ("5 fois", "1 star") whenever the two fit on a line together.
    std::string NextWord(const std::string& para, std::size_t& i, int& w) const {
        std::size_t j = para.find(' ', i);
        if (j == std::string::npos) j = para.size();
        std::string word = para.substr(i, j - i);
        w = Measure(word);
        if (IsNumber(word)) {
            const std::size_t next = para.find_first_not_of(' ', j);
            if (next != std::string::npos) {
                std::size_t nextEnd = para.find(' ', next);
                if (nextEnd == std::string::npos) nextEnd = para.size();
                std::string joined = word + ' ' + para.substr(next, nextEnd - next);
                const int joinedW = Measure(joined);
                if (joinedW <= boxW_) {
                    word = std::move(joined);
                    w = joinedW;
                    j = nextEnd;
                }
            }
        }
        i = j;
        return word;
    }
    // A word too wide for the box: the line so far ends, the word's pieces that fill a line
    // each become lines, and its last piece is left in `word` (`w` wide) to go on.
    bool Break(std::string& word, int& w, std::string& line, int& lineW) {
        if (!line.empty()) {
            if (!Add(std::move(line))) return false;
            line.clear();
            lineW = 0;
        }
        std::string piece;
        int pieceW = 0;
        for (std::size_t k = 0; k < word.size();) {
            const std::size_t len =
                std::min(SequenceLength(static_cast<unsigned char>(word[k])), word.size() - k);
            const std::string cp = word.substr(k, len);
            const int cw = Measure(cp);
            if (!piece.empty() && pieceW + cw > boxW_) {
                if (!Add(std::move(piece))) return false;
                piece.clear();
                pieceW = 0;
            }
            piece += cp;
            pieceW += cw;
            k += len;
        }
        word = std::move(piece);
        w = pieceW;
        return true;
    }

    TTF_Font* font_;
    int boxW_, boxH_, fontH_, space_ = 0;
    FittedText& out_;
};
}  // namespace

bool TextCache::LayOut(const std::string& text, int px, bool bold, int boxW, int boxH, bool wrap,
                       bool breakWords, FittedText& out) {
    out = FittedText{};
    TTF_Font* font = Font(px, bold);
    if (!font) return false;
    out.px = px;
    Lines lines(font, boxW, boxH, out);
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        const std::string para = text.substr(begin, end - begin);
        begin = end + 1;
        if (!(wrap ? lines.Wrap(para, breakWords) : lines.Add(para))) return false;
        if (end == text.size()) break;
    }
    // The sum of word widths leaves out kerning across spaces: the lines as drawn decide.
    for (const std::string& line : out.lines) {
        const int w = lines.Measure(line);
        if (w > boxW) return false;
        out.widths.push_back(w);
        out.width = std::max(out.width, w);
    }
    return true;
}

const FittedText& TextCache::Fit(const std::string& text, int maxPx, bool bold, int boxW, int boxH,
                                 int floorOfPx) {
    maxPx = std::max(1, maxPx);
    boxW = std::max(1, boxW);
    boxH = std::max(1, boxH);
    floorOfPx = std::max(maxPx, floorOfPx);
    FitKey key{text, maxPx, bold, boxW, boxH, floorOfPx};
    if (auto it = fits_.find(key); it != fits_.end()) {
        it->second.lastUsed = frame_;
        return it->second.text;
    }
    Fitted& slot = fits_[key];
    slot.lastUsed = frame_;
    FittedText& out = slot.text;
    if (text.empty()) {
        out.px = maxPx;
        return out;
    }
    FittedText attempt;
    // The largest size in [lo, hi] at which the text fits, found by halving; fewer fits with
    // a smaller size, so the sizes that fit form one run from below.
    auto largest = [&](int lo, int hi, bool wrap, bool breakWords) {
        bool found = false;
        while (lo <= hi) {
            const int mid = lo + (hi - lo + 1) / 2;
            if (LayOut(text, mid, bold, boxW, boxH, wrap, breakWords, attempt)) {
                out = std::move(attempt);
                found = true;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        return found;
    };
    const int floorPx = std::clamp(static_cast<int>(floorOfPx * kShrinkFloor + 0.5f), 1, maxPx);
    if (largest(floorPx, maxPx, false, false)) {
        // A sentence in a tall box reads better on two lines at its own size than on one line
        // much smaller.
        if (out.px * kWrapGain >= maxPx) return out;
        FittedText oneLine = out;
        if (largest(static_cast<int>(out.px * kWrapGain) + 1, maxPx, true, false)) return out;
        out = std::move(oneLine);
        return out;
    }
    if (largest(floorPx, maxPx, true, false)) return out;
    // A word wider than the box even at the floor (a long name has no space to wrap at) is cut
    // between characters there: tiny text is worse to read than a word on two lines.
    if (largest(floorPx, maxPx, true, true)) return out;
    if (floorPx > 1 && largest(1, floorPx - 1, true, false)) return out;
    if (largest(1, floorPx, true, true)) return out;
    // Not even one-pixel pieces fit the box's height: the lines that fit are drawn.
    LayOut(text, floorPx, bold, boxW, 1 << 30, true, true, out);
    return out;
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
    for (auto it = fits_.begin(); it != fits_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames)
            it = fits_.erase(it);
        else
            ++it;
    }
}

void TextCache::Clear() {
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    texts_.clear();
    fits_.clear();
}

}  // namespace vx::sdl
