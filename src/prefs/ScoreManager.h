// The scores screen: the six stored tallies of won and lost matches.
#pragma once

#include "platform/controller.h"

namespace vx {

class OperationRegistry;

class ScoreManager : public Controller, public SingleInstance<ScoreManager> {
public:
    static constexpr const char* kClassName = "ScoreManager";
    ScoreManager() { TakeInstance(this); }
    const char* className() const override { return kClassName; }

    static void Register(OperationRegistry& ops);
};

}  // namespace vx
