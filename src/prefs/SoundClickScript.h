// The game's SoundPlayers: click, moves, results, warning, and the two music tracks with their fade.
#pragma once

#include "platform/controller.h"

namespace vx {

class OperationRegistry;

class SoundClickScript : public Controller, public SingleInstance<SoundClickScript> {
public:
    static constexpr const char* kClassName = "SoundClickScript";
    SoundClickScript() { TakeInstance(this); }
    const char* className() const override { return kClassName; }

    static void Register(OperationRegistry& ops);
};

}  // namespace vx
