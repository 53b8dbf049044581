// The intro scene's controller.
#include "screens/IntroGameScript.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "platform/operations.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "prefs/GameSettings.h"

namespace vx {

namespace {
constexpr int kGameSceneIndex = 1;
}

void IntroGameScript::Awake() {
    // A player who switched the sound off hears nothing from the launch on, the intro's chime
    // included; the game scene's settings step comes only after it. After the reset the
    // setting is gone, and the sound is on again.
    GameSettings::ApplyStoredMasterVolume();
}

void IntroGameScript::Start() {
    StartCoroutine(LoadTargetScene(3.5f));
}

float IntroGameScript::ShownProgress(float loadProgress) {
    return std::clamp(loadProgress / 0.9f, 0.0f, 1.0f);
}

std::string IntroGameScript::PercentText(float shown) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const double whole = std::nearbyint(static_cast<double>(shown) * 100.0);
    return std::to_string(static_cast<int>(whole)) + "%";
}

FrameTask IntroGameScript::LoadTargetScene(float timeDelay) {
    co_await WaitForSeconds{timeDelay};
    LoadingScreen->SetActive(true);
    const AsyncLoad* load = Scenes().LoadSceneAsync(kGameSceneIndex);
    while (!load->isDone) {
        const float p = ShownProgress(load->progress);
        slider->SetValue(p);
        progressTxt->SetText(PercentText(p));
        co_await NextFrame{};
    }
}

const Surface<IntroGameScript>& IntroGameScript::Declared() {
    using S = Surface<IntroGameScript>;
    static const S surface{
        .fields = {VX_MEMBER(IntroGameScript, LoadingScreen), VX_MEMBER(IntroGameScript, slider),
                   VX_MEMBER(IntroGameScript, progressTxt), VX_MEMBER(IntroGameScript, introSound)},
    };
    return surface;
}

}  // namespace vx
