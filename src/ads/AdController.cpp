// The ad counters shared by both boards and the short pause of play around an interstitial.
#include "ads/AdController.h"

#include "game/GameManager.h"
#include "game/GameManagerX4.h"
#include "platform/operations.h"
#include "platform/runtime.h"

namespace vx {

// Leaves the click counts alone: GoogleAdMobController::Start fills those from the store, so only
// the pause flag and the match counter start afresh.
void AdController::Start() {
    cannotPlay = false;
    playedCounter = 0;
}

void AdController::PreventPlaying() {
    cannotPlay = true;
    Log(std::string("cannot play : ") + BoolText(cannotPlay));
    // Either board may be missing, so each is checked by itself; the flag above is set even when
    // neither exists.
    if (GameManager::instance) GameManager::instance->DisableButtons();
    if (GameManagerX4::instance) GameManagerX4::instance->DisableButtons();
}

// Nothing changes until the wait ends. The flag is cleared before the buttons come back, so an
// enabled cell never meets a cannotPlay still set by this pause.
FrameTask AdController::AllowPlaying(float timeDelay) {
    co_await WaitForSeconds{timeDelay};
    cannotPlay = false;
    Log(std::string("cannot play : ") + BoolText(cannotPlay));
    if (GameManager::instance) GameManager::instance->EnableButtons();
    if (GameManagerX4::instance) GameManagerX4::instance->EnableButtons();
}

const Surface<AdController>& AdController::Declared() {
    using C = AdController;
    static const Surface<C> surface{
        .operations = {VX_MEMBER(C, PreventPlaying)},
        .state = {VX_MEMBER(C, playedCounter), VX_MEMBER(C, cannotPlay), VX_MEMBER(C, bannerClick),
                  VX_MEMBER(C, interstitialClick), VX_MEMBER(C, hasInterstitial)},
    };
    return surface;
}

}  // namespace vx
