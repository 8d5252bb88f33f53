#pragma once
// The generator's working board: what each cell of a 9 by 11 board will
// hold, while the shape and the things on it are chosen. Columns 1..9 from
// the left, rows 1..11 from the bottom, cells numbered as the levels table
// numbers them. Placement is mirrored about the middle column, as the
// designed levels mostly are.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/random.hpp"

namespace bp::levelgen {

constexpr int kColumns = 9, kRows = 11, kCells = kColumns * kRows;

enum class Solid : uint8_t { None, IceCream, Crate, Icing, Bee, Keyhole };

struct Plan {
    std::array<bool, kCells + 1> hole{}, net{}, mystery{}, key{};
    std::array<Solid, kCells + 1> solid{};
    std::array<uint8_t, kCells + 1> pulp{};  // layers, 0..3

    static int at(int c, int r) { return c < 1 || c > kColumns || r < 1 || r > kRows ? 0 : (c - 1) * kRows + r; }
    static int column(int i) { return (i - 1) / kRows + 1; }
    static int row(int i) { return (i - 1) % kRows + 1; }
    static int mirror(int i) { return at(kColumns + 1 - column(i), row(i)); }

    bool open(int i) const { return i != 0 && !hole[static_cast<size_t>(i)]; }
    // Nothing stands on the cell yet but a candy.
    bool plain(int i) const {
        const auto k = static_cast<size_t>(i);
        return open(i) && solid[k] == Solid::None && !net[k] && !mystery[k] && !key[k];
    }
    int holes() const;
    // Whether every open cell is reached from every other through open
    // side neighbours, and each stands in some open row or column of three.
    bool playable() const;
};

// A cell and its mirror image (one cell on the middle column).
std::vector<int> pair(int i);
// A whole number from lo to hi from the generator's source.
inline int draw(eng::Random& rng, int lo, int hi) { return rng.random(lo, hi); }
// Scales a count by difficulty 0..100: lo at 0, hi at 100, in whole numbers.
inline int byDifficulty(int difficulty, int lo, int hi) { return lo + (hi - lo) * difficulty / 100; }

// Cuts holes into the board: a shape drawn from those the designed levels
// use (cut corners, a round or diamond board, inner pillars, lanes, side
// notches, a cross), mirrored, and always leaving a playable board.
void carveShape(eng::Random& rng, int difficulty, bool breather, Plan& plan);

}  // namespace bp::levelgen
