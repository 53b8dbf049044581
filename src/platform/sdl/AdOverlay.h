// The stand-in ad SDK's test ads in the window: a banner strip at the top while the banner is
// shown (the game's canvas fits below the strip's place for as long as the scene that made the
// banner is up, so the banner's coming and going moves nothing), and the interstitial and the
// rewarded video as full-screen overlays with a close control; the video counts down a few
// seconds before it pays out and can be closed. Every ad is marked plainly as a test ad.
//
// Supports: mouse and touch taps (a tap on an interstitial's card or on the banner is a click
// that leaves the application; the close control closes), Escape / AC_BACK closing a full-screen ad
// that may be closed, and swallowing every other input while one is up. A full-screen ad takes no
// tap in its first kGuardSeconds, nor one that comes down within a double tap's time of a press
// it did not take: the finger that asked for the next round never clicks the ad that follows.
// Limits: never opens a link and never touches the network; the countdown runs on the game clock's
// real time, so scripts replay the same. Depends on: SDL2, SDL2_ttf (TextCache) and the stand-in
// SDK (platform/standin/ads_standin.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/frame_loop.h"
#include "platform/sdl/TextCache.h"
#include "platform/standin/ads_standin.h"

namespace vx::sdl {

class AdOverlay {
  public:
    // Seconds a test video plays before it pays out.
    static constexpr int kVideoSeconds = 5;
    // Real time after a full-screen ad comes up during which it takes no tap.
    static constexpr Micros kGuard = 500000;
    // A press this soon after one the ads did not take belongs to the same double tap.
    static constexpr Micros kDoubleTap = 250000;

    explicit AdOverlay(TextCache& text) : text_(text) {}

    // The SDK of the running launch (null: nothing to show).
    void Attach(StandInAdsSdk* sdk) {
        sdk_ = sdk;
        videoShowing_ = 0;
        scene_ = 0;
        bannersSeen_ = 0;
        ownBanner_ = false;
        covering_ = 0;
        coveringShowing_ = 0;
        outsidePress_.reset();
    }
    // The scene on the screen (its serial), told before each use: a banner belongs to the scene
    // that made it, and one left over from a scene that is gone is neither drawn nor given room.
    // `bannerFree`: the screen up never shows the banner (the board), so while none is shown
    // the canvas takes its room.
    void SeeScene(std::uint64_t serial, bool bannerFree);
    // Output pixels kept for the banner at the top of an output this size: its strip's height
    // once the scene on the screen has made a banner, shown or not; 0 otherwise.
    int TopInset(int outW, int outH) const;
    // The banner strip's height on an output this size, whether a banner is up or not.
    static int BannerInset(int outW, int outH);
    // The close control of a full-screen ad on an output this size (output pixels): a thumb's
    // width on a phone.
    static SDL_Rect CloseRect(int w, int h);
    // The interstitial's card, the part of it a tap clicks.
    static SDL_Rect CardRect(int w, int h);
    // The screen under the banner is a dark one: the banner takes a dark look that does not
    // glare over it.
    void SetDark(bool dark) { dark_ = dark; }
    // Runs the video's countdown against the real time of the game clock.
    void Tick(Micros realNow);
    // Takes the pointer and key events meant for a shown ad; true when it took the event.
    bool HandleEvent(const SDL_Event& event, SDL_Renderer* renderer, float pixelsPerPointX,
                     float pixelsPerPointY);
    // Draws the shown ads over what the renderer drew.
    void Draw(SDL_Renderer* renderer);

    // A full-screen ad is up.
    bool Covering() const;
    // The back key over a full-screen ad is the ad's: it closes an interstitial, and a video
    // once it has paid out (before that it does nothing). False when no full-screen ad is up.
    bool Back();
    // The video is counting down, so frames must keep coming.
    bool Animating() const;
    // A full-screen ad has just come up and takes no tap yet. Its frames must keep coming: the
    // guard runs on the game's real time, which a sleeping loop does not advance, so a tap long
    // after would otherwise still be judged by the time the ad came up.
    bool Guarding() const;
    // Changes whenever the picture of the ads changes.
    std::uint64_t Signature() const;

  private:
    enum class Target { None, Banner, Body, Close };
    const StandInAdsSdk::AdState* Shown(AdKind kind) const;
    Target HitTest(SDL_Renderer* renderer, int px, int py) const;
    void Release(Target target);
    int SecondsLeft() const;
    // The banner of the scene on the screen, while it is shown.
    const StandInAdsSdk::AdState* OwnBanner() const;
    void DrawText(SDL_Renderer* r, const char* text, int px, bool bold, Color color, int cx, int cy,
                  int wrap = 0);
    void DrawBadge(SDL_Renderer* r, int x, int y, int h);
    void DrawBanner(SDL_Renderer* r, int w, int h);
    void DrawFullScreen(SDL_Renderer* r, int w, int h, bool video);
    // Notes when the full-screen ad in view came up.
    void Observe();
    // A press on a full-screen ad now would come too soon to be meant for it.
    bool TooSoon() const;

    TextCache& text_;
    StandInAdsSdk* sdk_ = nullptr;
    Target down_ = Target::None;
    std::uint64_t videoShowing_ = 0;  // the video showing the countdown belongs to
    bool dark_ = false;
    Micros videoStart_ = 0, now_ = 0;
    std::uint64_t scene_ = 0;
    int bannersSeen_ = 0;     // banner requests the SDK had counted at the last look
    bool ownBanner_ = false;  // the scene on the screen has made a banner
    bool bannerFree_ = false;
    // The full-screen ad in view (its kind and showing) and since when; the last press the ads
    // did not take.
    int covering_ = 0;
    std::uint64_t coveringShowing_ = 0;
    Micros coveringSince_ = 0;
    std::optional<Micros> outsidePress_;
};

}  // namespace vx::sdl
