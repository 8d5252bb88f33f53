#pragma once
// What the level flow keeps beside the board model: the heads-up boxes, the
// level's clock, score ticker and hint timers, and the end popup's progress.
// Teardown puts it back to these initial values.
#include <memory>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "engine/handle.hpp"

namespace bp {

// One group per heads-up box kind, all inside the heads-up display. A box
// that the level does not show stays an empty group. A box's children are,
// in order: the box image, the value text, the caption text, the frame.
struct HudBoxes {
    eng::GroupPtr level, score, time, moves, target, pulp, icecream, net, bee, star;
    eng::GroupPtr settings;  // the settings button's own group
};

struct FlowState {
    HudBoxes boxes;

    eng::Handle clock;   // the level clock, 1000 ms, while a timed level is played
    eng::Handle ticker;  // the score ticker, 20 ms (in play, then the level-complete popup's)

    eng::Handle hintdelay;      // one shot: the search after a quiet spell
    eng::Handle hintpulse;      // 50 ms: the found move's candies pulse
    std::vector<int> hintcells;  // the partners (or the special move's target), then the swiped cell
    int pulsestep = 0;           // the shared scale is 1 + 0.02 * pulsestep, 0 to 25
    int pulsedir = 1;

    // The level-complete popup: its score line and where the next row goes.
    std::shared_ptr<eng::Text> popupscore;
    float tallyy = 0;
    bool tallyrows = false;  // whether a tally row was shown yet

    bool leaving = false;  // a button's way out of the level has started
    bool introshown = false;  // from the intro's showing to the start of play: the board takes no key
};

}  // namespace bp
