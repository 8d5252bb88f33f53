#pragma once
// The one random source of a game. The same seed replays the same game: the
// draws are computed here, not by the standard library's distributions, whose
// results differ between library versions.
#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    // A uniform whole number from a to b, both included (a <= b; swapped otherwise).
    int random(int a, int b);
    // A uniform number in [0, 1).
    double uniform();
    uint64_t next();

private:
    uint64_t s_[4];
};

}  // namespace eng
