// The test ads drawn over the window and the taps they take.
#include "platform/sdl/AdOverlay.h"

#include <algorithm>
#include <cmath>

namespace vx::sdl {

namespace {

const Color kWhite{255, 255, 255, 255};

// Rounds to the nearest whole pixel but never below 1, so a share of a very small window still
// gives a drawable size: 0.3 becomes 1, and so does 0.
int Px(double v) {
    return std::max(1, static_cast<int>(std::lround(v)));
}

// The blend mode and colour are renderer state that outlasts the call, so both are set on every
// fill. Only a colour with alpha under 255 is mixed with what is already drawn.
void Fill(SDL_Renderer* r, const SDL_Rect& rect, Color c) {
    SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(r, &rect);
}

// The right and bottom edges lie outside, so two rectangles that touch never both claim a pixel.
bool Inside(const SDL_Rect& rect, int x, int y) {
    return x >= rect.x && y >= rect.y && x < rect.x + rect.w && y < rect.y + rect.h;
}

}  // namespace

// The one test of whether an ad is up; drawing, hit testing and timing all ask here. Null covers a
// missing SDK, an ad not shown or destroyed, and a banner still loading. The pointer is looked up
// again on each call rather than kept.
const StandInAdsSdk::AdState* AdOverlay::Shown(AdKind kind) const {
    const StandInAdsSdk::AdState* s = sdk_ ? sdk_->current(kind) : nullptr;
    if (!s || !s->shown || s->destroyed) return nullptr;
    // A banner shows nothing until it has loaded.
    if (kind == AdKind::Banner && !s->loaded) return nullptr;
    return s;
}

bool AdOverlay::Covering() const {
    return Shown(AdKind::Interstitial) || Shown(AdKind::Rewarded);
}

// Closes one ad per call, the rewarded one first, which is also the one drawn on top. It does not
// look at `rewardPaid`, whereas a tap can close a video only once the reward is paid.
bool AdOverlay::Back() {
    if (!sdk_ || !Covering()) return false;
    sdk_->CloseAd(Shown(AdKind::Rewarded) ? AdKind::Rewarded : AdKind::Interstitial);
    return true;
}

bool AdOverlay::Animating() const {
    const StandInAdsSdk::AdState* video = Shown(AdKind::Rewarded);
    return video && !video->rewardPaid;
}

// Decides whether the scene now on screen is the one that asked for the banner, by comparing the
// SDK's request count with the count at the last look. With 1 request seen before, a new scene
// that raises it to 2 owns the banner; one that leaves it at 1 does not, even if the old banner is
// still shown.
void AdOverlay::SeeScene(std::uint64_t serial, bool bannerFree) {
    bannerFree_ = bannerFree;
    const int made = sdk_ ? sdk_->requests(AdKind::Banner) : 0;
    // A request counted since the last look came from the scene on the screen now (a new
    // scene's controllers ask for their banner before its first frame is drawn).
    if (serial != scene_) {
        scene_ = serial;
        ownBanner_ = false;
    }
    // Has to follow the scene check: the other way round, a new scene's own request would be wiped
    // by the reset.
    if (made != bannersSeen_) ownBanner_ = made > 0;
    bannersSeen_ = made;
}

const StandInAdsSdk::AdState* AdOverlay::OwnBanner() const {
    return ownBanner_ ? Shown(AdKind::Banner) : nullptr;
}

// The room is kept as soon as the scene has asked for a banner, even before it loads, so the
// layout does not jump when it appears. Only a banner-free screen gives the room up while no
// banner is shown.
int AdOverlay::TopInset(int outW, int outH) const {
    if (!ownBanner_ || (bannerFree_ && !Shown(AdKind::Banner))) return 0;
    return BannerInset(outW, outH);
}

// At 360x640 the scaled height is 56 and the limit 80, giving 56; at 1280x720 it is 200 against
// 90, giving 90.
int AdOverlay::BannerInset(int outW, int outH) {
    // A standard 320x50 banner scaled to the full width, never more than an eighth of the height.
    return std::min(outH / 8, Px(outW * 50.0 / 320.0));
}

// Notes when the covering ad last changed, which starts the guard time. The showings count is
// compared as well as the kind, so the same kind of ad shown a second time is guarded afresh. The
// time is that of the last Tick, not of the event being handled.
void AdOverlay::Observe() {
    const StandInAdsSdk::AdState* video = Shown(AdKind::Rewarded);
    const StandInAdsSdk::AdState* top = video ? video : Shown(AdKind::Interstitial);
    const int kind = video ? 2 : top ? 1 : 0;
    const std::uint64_t showing = top ? top->showings : 0;
    // Without this return each call would restart the guard and it would never run out.
    if (kind == covering_ && showing == coveringShowing_) return;
    covering_ = kind;
    coveringShowing_ = showing;
    coveringSince_ = now_;
}

bool AdOverlay::Guarding() const {
    return covering_ != 0 && now_ - coveringSince_ < kGuard;
}

// Presses are refused for two reasons: the ad has only just appeared, or a press beside any ad
// came less than `kDoubleTap` ago, so this one may be the second half of a double tap meant for
// the scene.
bool AdOverlay::TooSoon() const {
    if (covering_ == 0) return false;
    if (Guarding()) return true;
    return outsidePress_ && now_ - *outsidePress_ < kDoubleTap;
}

// `now_` is set before Observe, which stamps new ads with it. A changed showings count restarts
// the video's clock, and the reward falls due `kVideoSeconds` later.
void AdOverlay::Tick(Micros realNow) {
    now_ = realNow;
    Observe();
    const StandInAdsSdk::AdState* video = Shown(AdKind::Rewarded);
    if (!video) return;
    if (video->showings != videoShowing_) {
        videoShowing_ = video->showings;
        videoStart_ = realNow;
    }
    if (!video->rewardPaid && realNow - videoStart_ >= Micros{kVideoSeconds} * 1000000)
        sdk_->FinishVideo();
}

// Rounds up, so the countdown reaches 0 only when the time is really over: 2000001 microseconds
// left reads 3, and 1 microsecond reads 1. It relies on Tick having set `videoStart_` for this
// showing.
int AdOverlay::SecondsLeft() const {
    const Micros left = videoStart_ + Micros{kVideoSeconds} * 1000000 - now_;
    return left <= 0 ? 0 : static_cast<int>((left + 999999) / 1000000);
}

// Packs the SDK's revision, the seconds left and the dark flag into one number: revision 5 with 3
// seconds left on dark gives (5 * 16 + 3) * 2 + 1 = 167. The seconds have 16 values to themselves,
// so a countdown above 15 would run into the revision.
std::uint64_t AdOverlay::Signature() const {
    if (!sdk_) return 0;
    return (sdk_->revision() * 16 + (Animating() ? static_cast<std::uint64_t>(SecondsLeft()) : 0)) *
               2 +
           (dark_ ? 1 : 0);
}

SDL_Rect AdOverlay::CloseRect(int w, int h) {
    // 14 % of a phone's width: over 48 CSS pixels on a phone 360 pixels wide.
    const int s = std::max(32, Px(std::min(w, h) * 0.14));
    // At 360x640 the side is 50 and the margin 14, which puts the left edge at 296.
    const int pad = Px(std::min(w, h) * 0.04);
    return SDL_Rect{w - s - pad, pad, s, s};
}

SDL_Rect AdOverlay::CardRect(int w, int h) {
    return SDL_Rect{Px(w * 0.1), Px(h * 0.28), w - 2 * Px(w * 0.1), Px(h * 0.36)};
}

// Checks the ads in the same order as Draw, so a tap goes to the ad that is seen. Until the reward
// is paid the whole video is Body, its close corner included. An interstitial takes taps only on
// its card and close button; the rest of it is None.
AdOverlay::Target AdOverlay::HitTest(SDL_Renderer* renderer, int px, int py) const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (const StandInAdsSdk::AdState* video = Shown(AdKind::Rewarded)) {
        if (video->rewardPaid && Inside(CloseRect(w, h), px, py)) return Target::Close;
        return Target::Body;
    }
    if (Shown(AdKind::Interstitial)) {
        if (Inside(CloseRect(w, h), px, py)) return Target::Close;
        return Inside(CardRect(w, h), px, py) ? Target::Body : Target::None;
    }
    if (OwnBanner() && py >= 0 && py < TopInset(w, h)) return Target::Banner;
    return Target::None;
}

// A Target does not say which full-screen ad it belongs to, so that is worked out here, before the
// SDK call can change what is shown. `sdk_` must be set; HandleEvent has checked it.
void AdOverlay::Release(Target target) {
    const AdKind top = Shown(AdKind::Rewarded) ? AdKind::Rewarded : AdKind::Interstitial;
    switch (target) {
        case Target::Banner:
            sdk_->TapAd(AdKind::Banner);
            break;
        case Target::Body:
            sdk_->TapAd(top);
            break;
        case Target::Close:
            sdk_->CloseAd(top);
            break;
        case Target::None:
            break;
    }
}

// Returns true when the overlay takes the event. Under a covering ad that holds for every press,
// release, key, text, motion and wheel event, even where nothing is hit; event types not listed
// are left alone.
bool AdOverlay::HandleEvent(const SDL_Event& event, SDL_Renderer* renderer, float pixelsPerPointX,
                            float pixelsPerPointY) {
    if (!sdk_) return false;
    // An ad shown by the tap just handled is seen before the next press reaches it.
    Observe();
    const bool covering = Covering();
    int px = 0, py = 0;
    bool down = false;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches come as SDL_FINGER* too; their mouse copies would tap twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return covering;
            // Mouse positions come in window points and are scaled to output pixels; finger
            // positions come as fractions of the window and are multiplied by the output size.
            // HitTest needs pixels in both cases.
            px = static_cast<int>(event.button.x * pixelsPerPointX);
            py = static_cast<int>(event.button.y * pixelsPerPointY);
            down = event.type == SDL_MOUSEBUTTONDOWN;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(renderer, &w, &h);
            px = static_cast<int>(event.tfinger.x * w);
            py = static_cast<int>(event.tfinger.y * h);
            down = event.type == SDL_FINGERDOWN;
            break;
        }
        case SDL_KEYDOWN:
            if (!covering) return false;
            if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                event.key.keysym.scancode == SDL_SCANCODE_AC_BACK)
                Back();
            return true;
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
        case SDL_MOUSEMOTION:
        case SDL_FINGERMOTION:
        case SDL_MOUSEWHEEL:
            return covering;
        default:
            return false;
    }
    if (down && covering && TooSoon()) {
        // Swallowed whole: its release is no tap either.
        down_ = Target::None;
        return true;
    }
    const Target hit = HitTest(renderer, px, py);
    if (down) {
        down_ = hit;
        // Only a press that misses every ad counts towards the double-tap check; one on the banner
        // does not.
        if (!covering && hit == Target::None) outsidePress_ = now_;
        return hit != Target::None || covering;
    }
    // A tap is a press and a release on the same part of the same ad.
    const Target pressed = down_;
    down_ = Target::None;
    if (pressed != Target::None && pressed == hit) {
        Release(hit);
        return true;
    }
    // A release whose press began on an ad is still taken when it ends elsewhere, so the scene
    // never gets half a tap.
    return pressed != Target::None || covering;
}

void AdOverlay::DrawText(SDL_Renderer* r, const char* text, int px, bool bold, Color color, int cx,
                         int cy, int wrap) {
    // Wrapped between words at `wrap` pixels (0: only at line breaks), each line centred.
    const FittedText& f = text_.Fit(text, px, bold, wrap > 0 ? wrap : 1 << 20, 1 << 20);
    int y = cy - f.height / 2;
    for (const std::string& line : f.lines) {
        if (const TextCache::Text* t = text_.Line(line, f.px, bold, color); t && t->texture) {
            SDL_Rect dst{cx - t->w / 2, y, t->w, t->h};
            SDL_SetTextureAlphaMod(t->texture, color.a);
            SDL_RenderCopy(r, t->texture, nullptr, &dst);
        }
        y += f.lineHeight;
    }
}

void AdOverlay::DrawBadge(SDL_Renderer* r, int x, int y, int h) {
    // The marking every test ad carries.
    const char* kMark = "Test Ad";
    const int px = Px(h * 0.6);
    // Measured with the same size and weight as the text drawn below, plus 0.7 of the height
    // shared between the two sides.
    const int w = text_.Width(kMark, px, true) + Px(h * 0.7);
    Fill(r, SDL_Rect{x, y, w, h}, Color{214, 40, 40, 255});
    DrawText(r, kMark, px, true, kWhite, x + w / 2, y + h / 2);
}

void AdOverlay::DrawBanner(SDL_Renderer* r, int w, int h) {
    const int bh = TopInset(w, h);
    // A pale strip over a light screen, a deep one over a dark screen; its text at 4.5:1 or more.
    Fill(r, SDL_Rect{0, 0, w, bh}, dark_ ? Color{32, 35, 44, 255} : Color{255, 243, 201, 255});
    // The edge line along the bottom is a 25th of the height and at least one pixel: 2 for a
    // banner 56 high.
    Fill(r, SDL_Rect{0, bh - std::max(1, bh / 25), w, std::max(1, bh / 25)},
         dark_ ? Color{92, 100, 122, 255} : Color{206, 160, 48, 255});
    const int badgeH = Px(bh * 0.46);
    DrawBadge(r, Px(bh * 0.25), (bh - badgeH) / 2, badgeH);
    DrawText(r, "Test banner", Px(bh * 0.34), false,
             dark_ ? Color{214, 220, 232, 255} : Color{74, 58, 20, 255}, w / 2 + Px(bh * 0.6),
             bh / 2);
}

void AdOverlay::DrawFullScreen(SDL_Renderer* r, int w, int h, bool video) {
    const int unit = std::min(w, h);
    Fill(r, SDL_Rect{0, 0, w, h}, video ? Color{34, 20, 54, 255} : Color{22, 27, 36, 255});
    const int pad = Px(unit * 0.04);
    DrawBadge(r, pad, pad, Px(unit * 0.07));
    // The ad's picture: a plain frame, as test creatives are.
    const SDL_Rect frame = CardRect(w, h);
    Fill(r, frame, Color{255, 255, 255, 22});
    DrawText(r, video ? "Test rewarded video" : "Test interstitial", Px(unit * 0.075), true, kWhite,
             w / 2, frame.y + frame.h * 2 / 5, frame.w);
    const Color soft{196, 202, 214, 255};
    const StandInAdsSdk::AdState* state = Shown(video ? AdKind::Rewarded : AdKind::Interstitial);
    // The same condition under which HitTest returns Close, so the cross is drawn just when it
    // works. The two have to change together.
    const bool closable = !video || (state && state->rewardPaid);
    if (video && !closable) {
        const std::string left = "Reward in " + std::to_string(SecondsLeft());
        DrawText(r, left.c_str(), Px(unit * 0.06), true, Color{255, 214, 92, 255}, w / 2,
                 frame.y + frame.h * 7 / 10);
    } else if (video) {
        DrawText(r, "Reward earned", Px(unit * 0.06), true, Color{120, 224, 140, 255}, w / 2,
                 frame.y + frame.h * 7 / 10);
    } else {
        DrawText(r, "Tap to click the test ad", Px(unit * 0.045), false, soft, w / 2,
                 frame.y + frame.h * 7 / 10, frame.w);
    }
    if (closable) {
        const SDL_Rect close = CloseRect(w, h);
        Fill(r, close, Color{255, 255, 255, 48});
        DrawText(r, "\u2715", Px(close.h * 0.6), true, kWhite, close.x + close.w / 2,
                 close.y + close.h / 2);
    }
}

// Draws one ad at most, a full-screen one in place of the banner. The clip is cleared first, since
// one left over from earlier drawing would cut the ad off.
void AdOverlay::Draw(SDL_Renderer* renderer) {
    if (!sdk_) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_RenderSetClipRect(renderer, nullptr);
    if (Shown(AdKind::Rewarded))
        DrawFullScreen(renderer, w, h, true);
    else if (Shown(AdKind::Interstitial))
        DrawFullScreen(renderer, w, h, false);
    else if (OwnBanner())
        DrawBanner(renderer, w, h);
}

}  // namespace vx::sdl
