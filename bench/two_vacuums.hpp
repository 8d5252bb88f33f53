// The two-vacuum combination both drawing benches play: the busiest board
// the game draws.
#pragma once

#include <string>

#include "board/level.hpp"
#include "tests/support/headless.hpp"

namespace bench_support {

// A board of the kinds c to f holding no run, with two vacuum candies side
// by side in row 5 (columns 4 and 5).
inline std::string twoVacuumBoard() {
    std::string out;
    for (int k = 11; k >= 1; --k) {
        for (int c = 1; c <= 9; ++c) {
            std::string t(1, "cdef"[(c + 2 * k) % 4]);
            if (k == 5 && (c == 4 || c == 5)) t = "z";
            out += (c > 1 ? " " : "") + t;
        }
        out += "\n";
    }
    return out;
}

// Swipes one vacuum onto the other and steps `frame` until the swap, the
// clearing and every refill and cascade are over.
template <class Frame>
void swapTheVacuums(testing_support::HeadlessEngine& h, bp::Level& level, Frame frame) {
    const eng::Vec2 p = level.cell(level.grid().index(4, 5)).candy->group->localToContent(0, 0);
    h->touch(eng::TouchEvent::Phase::Began, 0, p.x, p.y);
    h->touch(eng::TouchEvent::Phase::Ended, 0, p.x + 20, p.y);
    int still = 0;
    for (int i = 0; i < 1200 && still < 30; ++i) {
        frame();
        const auto& s = level.status;
        still = !s.swapping && !s.cascading && !s.gotmatch ? still + 1 : 0;
    }
}

}  // namespace bench_support
