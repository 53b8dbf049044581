// The ad counters shared by both boards and the short pause of play around an interstitial.
#pragma once

#include "platform/surface.h"

namespace vx {

class OperationRegistry;

class AdController : public DeclaredController<AdController>, public SingleInstance<AdController> {
  public:
    static constexpr const char* kClassName = "AdController";
    AdController() { TakeInstance(this); }
    const char* className() const override { return kClassName; }

    int playedCounter = 0;
    bool cannotPlay = false;
    int bannerClick = 0;
    int interstitialClick = 0;
    bool hasInterstitial = false;

    void Start() override;

    // Sets cannotPlay and disables the cell Buttons of both boards.
    void PreventPlaying();
    // Waits `timeDelay` seconds, then enables both boards and clears cannotPlay. Started on a
    // board controller, not on this one.
    FrameTask AllowPlaying(float timeDelay);

    // The fields the scene binds, the operations and the state fields.
    static const Surface<AdController>& Declared();
};

}  // namespace vx
