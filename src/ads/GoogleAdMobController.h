// The one place that talks to the advertising SDK: banner, interstitial, rewarded video, daily click limits.
#pragma once

#include "platform/controller.h"

namespace vx {

class OperationRegistry;

class GoogleAdMobController : public Controller, public SingleInstance<GoogleAdMobController> {
public:
    static constexpr const char* kClassName = "GoogleAdMobController";
    GoogleAdMobController() { TakeInstance(this); }
    const char* className() const override { return kClassName; }

    static void Register(OperationRegistry& ops);
};

}  // namespace vx
