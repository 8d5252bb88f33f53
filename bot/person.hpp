#pragma once
// The person-like choice of a swap: it reads only the board as it stands
// (no refill, no chain, nothing of what will fall), as a player looking at
// the screen would, and weighs what a player notices: a longer run, the
// special candy it leaves, two specials side by side, and a move that
// touches what the level asks for (pulp under the run, a crate, icing or
// bee beside it, a net or a key in it, an ice cream above it). It does not
// always take the best of these: now and then it takes another good one.
#include <random>
#include <vector>

#include "bot/board_copy.hpp"

namespace bp::autoplay {

struct WeighedMove {
    Move move;
    int weight = 0;  // what a player sees in it; higher is better
};

// Every swap the game would take on the board as it stands, with its
// weight, best first (on equal weight, in the order of candidateMoves).
std::vector<WeighedMove> weighMoves(const Level& level);

// One of them: the best, or now and then (one time in four) another whose
// weight is at least two thirds of the best. False when there is no move.
bool personMove(const Level& level, std::mt19937_64& draw, Move& out);

}  // namespace bp::autoplay
