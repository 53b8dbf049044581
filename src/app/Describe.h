// `vornel-xo --describe`: what a scene description may name, as one JSON document, so that the
// scene generator can check its output against the built game.
#pragma once

#include <string>
#include <vector>

namespace vx {

// Every controller's bound fields (with their types), operations (with their argument types)
// and state fields; each scene's controllers; the sound clips; and the sprite names when
// `spriteNames` is given (a build with drawings), else null.
std::string DescribeText(const std::vector<std::string>* spriteNames);

}  // namespace vx
