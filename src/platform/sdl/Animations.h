// What the renderer animates, in seconds of the overlay's clock: a popup coming in (its dim
// layer darkens while its card rises), a mark popping into its cell, the winning line drawn from
// end to end. Each starts when the renderer first sees its change (a dim layer shown, a mark
// placed, a line formed), so the animations belong to the picture only: the game has already
// moved on in the same step.
//
// Depends on: the platform layer's elements and scene, the snapshots; no game code.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/elements.h"
#include "platform/sdl/Snapshot.h"

namespace vx {
class Scene;
}

namespace vx::sdl {

class Animations {
  public:
    // A winning line and its popup come in together and end together: a line still growing over
    // a popup at rest would draw the whole dimmed screen again each frame.
    static constexpr double kPopupSeconds = 0.25, kPopInSeconds = 0.18,
                            kLineSeconds = kPopupSeconds;
    // How far below its place (canvas units) a popup starts rising.
    static constexpr double kPopupRise = 90;

    struct PopIn {
        double start = 0;
        std::string from;  // the sprite the mark replaces
    };

    // Notes what appeared or changed since the last look (`keys`, this frame's snapshot) and
    // starts its animation; forgets the ones that have ended.
    void Track(const Scene& scene, const Snapshot& keys, double now);
    // Every animation as if it had ended (a picture without a clock).
    void EndAll();

    // How far a popup's dim layer has come in (eased, 0..1; 1 when it is not coming in).
    double PopupProgress(const Element* layer, double now) const;
    bool ComingIn(const Element* layer) const { return popups_.count(layer) > 0; }
    // A popup is still coming in.
    bool PopupSettling(double now) const;
    // Anything is still under way: a popup, a mark, the line.
    bool Settling(double now) const;
    // A popup other than those from `end` on in `elements` is coming in.
    bool PopupComingInBefore(const std::vector<Element*>& elements, std::size_t end,
                             double now) const;
    // The mark popping into `cell` at `now`; null when none is.
    const PopIn* PopInOf(const Element* cell, double now) const;
    // The cells whose marks pop in at `now`.
    std::vector<const Element*> Popping(double now) const;
    bool LineGrowing(double now) const;
    // How far the line has grown (eased, 0..1; 1 when it is not growing).
    double LineGrowth(double now) const;
    // The cell whose mark was placed last (outlined until the next one).
    const Element* lastMark() const { return lastMark_; }

  private:
    void TrackChanges(const Scene& scene, const Snapshot& keys, double now, bool fresh);

    std::uint64_t trackedScene_ = 0, trackedChanges_ = 0;
    // The snapshot last looked at.
    Snapshot seen_;
    std::map<const Element*, double> popups_;
    std::map<const Element*, PopIn> popIns_;
    std::string lineKey_;
    double lineStart_ = -1;
    const Element* lastMark_ = nullptr;
};

}  // namespace vx::sdl
