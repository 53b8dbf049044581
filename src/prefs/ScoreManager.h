// The scores screen: the six stored tallies of won and lost matches.
#pragma once

#include "platform/surface.h"

namespace vx {

class OperationRegistry;

class ScoreManager : public DeclaredController<ScoreManager>, public SingleInstance<ScoreManager> {
  public:
    static constexpr const char* kClassName = "ScoreManager";
    ScoreManager() { TakeInstance(this); }
    const char* className() const override { return kClassName; }

    Label* easyWinsTxt = nullptr;
    Label* mediumWinsTxt = nullptr;
    Label* hardWinsTxt = nullptr;
    Label* easyLosesTxt = nullptr;
    Label* mediumLosesTxt = nullptr;
    Label* hardLosesTxt = nullptr;

    void Start() override;
    // Writes each stored tally (0 when absent) into its Label.
    void RefreshScores();

    // The fields the scene binds, the operations and the state fields.
    static const Surface<ScoreManager>& Declared();
};

}  // namespace vx
