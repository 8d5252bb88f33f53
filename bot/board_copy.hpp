#pragma once
// What the bot reads off a board: the swaps it may make, what is left of the
// level's objectives, and a copy of the board laid into another game.
#include <string>
#include <vector>

#include "board/level.hpp"

namespace bp::autoplay {

struct Move {
    int cell = 0;
    std::string direction;  // "left", "right", "down" or "up"
};

// Every swipe the board accepts now (a touchable candy, its swipe flag set)
// that could make a run or fire a special: the swaps worth trying.
std::vector<Move> candidateMoves(const Level& level);

// The move of the game's own hint (the first in its search order), if any.
bool hintMove(const Level& level, Move& out);

// What is left to do, weighted so that any step towards an objective counts:
// pulp layers, crates (worth more than the pulp they leave), nets, bee
// layers, ice creams by their height above the bottom row, keys and the
// star candy still to set off. 0 when every objective is met.
long objectivesLeft(const Level& level);

// The board as board text, with everything a cell holds (nets, keys,
// mystery candies with their outcome, the keyhole, bees' layers).
std::string fullBoardText(const Level& level);

// Makes `to` a copy of `from`: the same level and mode set up, the board laid
// cell by cell, the pulp layers and the star objective as they stand. The
// copy is not on screen (its intro is left open) and its clock never runs.
bool copyBoard(const Level& from, Level& to, std::string* error = nullptr);

}  // namespace bp::autoplay
