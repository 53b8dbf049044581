// The ad counters and the pause of play around an interstitial.
#pragma once

#include "platform/controller.h"

namespace vx {

class OperationRegistry;

class AdController : public Controller, public SingleInstance<AdController> {
public:
    static constexpr const char* kClassName = "AdController";
    AdController() { TakeInstance(this); }
    const char* className() const override { return kClassName; }

    static void Register(OperationRegistry& ops);
};

}  // namespace vx
