// Which element a tap at a point of the canvas reaches: the topmost visible Button or TextInput
// there, unless a Panel drawn in front of it (a popup's card or dim layer) swallows the tap. The
// window's taps and the driver's presses both go by it. No SDL here.
#pragma once

namespace vx {

class Element;
class Scene;

// The Button or TextInput a tap at canvas point (cx, cy) reaches, whatever its enabled flag;
// null when none does.
Element* HitTest(const Scene& scene, float cx, float cy);

// Whether a tap at the centre of `element` reaches it.
bool ReachableAtCentre(const Scene& scene, const Element& element);

}  // namespace vx
