// The intro scene's controller: waits, shows the loading Panel, and loads the game scene in the
// background while the bar and the percentage follow the load's progress.
#pragma once

#include "platform/surface.h"

namespace vx {

class OperationRegistry;
class Panel;
class Slider;
class Label;
class SoundPlayer;

class IntroGameScript : public DeclaredController<IntroGameScript> {
  public:
    static constexpr const char* kClassName = "IntroGameScript";
    const char* className() const override { return kClassName; }

    Panel* LoadingScreen = nullptr;
    Slider* slider = nullptr;
    Label* progressTxt = nullptr;
    SoundPlayer* introSound = nullptr;

    // Applies the stored sound setting to the master volume before the intro's first sound.
    void Awake() override;
    void Start() override;
    FrameTask LoadTargetScene(float timeDelay);

    // The shown progress for a load progress: divided by 0.9 and clamped to 0..1.
    static float ShownProgress(float loadProgress);
    // "50%": the shown progress in whole percent, a half going to the even neighbour.
    static std::string PercentText(float shown);

    // The fields the scene binds, the operations and the state fields.
    static const Surface<IntroGameScript>& Declared();
};

}  // namespace vx
