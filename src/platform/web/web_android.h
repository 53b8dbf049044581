// The page inside the game's Android app (android/): the activity's script interfaces answer
// for the Android bridge (window.VornelBridge) and for the device's language, links and exit
// (window.VornelDevice). In a browser neither exists and nothing here is used.
//
// Supports: the bridge's five operations, their texts, integers, truth values and object
// handles carried as the activity's text tokens (android/java/com/vornel/xo/JavaBridge.java).
// Limits: a call the activity refuses answers nothing (an empty value, a null handle); the
// activity logs it. Depends on: emscripten and the activity's interfaces.
#pragma once

#include <string>
#include <vector>

#include "platform/android_bridge.h"

namespace vx::web {

// The page runs inside the game's Android activity.
bool InAndroidApp();
// The device's language by its English name, as the activity reads it; empty if it says none.
std::string AndroidLanguage();
// Opens the link in the device's handler for it.
void AndroidOpenLink(const std::string& url);
// Ends the activity: the game's exit.
void AndroidExit();

class WebAndroidBridge : public AndroidBridge {
  public:
    JavaClass FindClass(const std::string& name) override;
    JavaObject NewObject(const JavaClass& cls, const std::vector<JavaValue>& args) override;
    JavaValue Call(const JavaObject& target, const std::string& method,
                   const std::vector<JavaValue>& args) override;
    JavaValue CallStatic(const JavaClass& cls, const std::string& method,
                         const std::vector<JavaValue>& args) override;
    JavaValue GetStatic(const JavaClass& cls, const std::string& field) override;
};

}  // namespace vx::web
