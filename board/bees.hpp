#pragma once
// The bee's own animations, shared by the blocker rules and mystery candies.
#include "board/level.hpp"

namespace bp {

// A bee that just lost a layer swells, is drawn anew with the layers it has
// left and settles back into whatever cell it stands in by then. Its count
// has already changed; only the look follows.
void beehit(Level& level, const CandyPtr& bee);

}  // namespace bp
