#pragma once
// Boards as text, for tests, tools and bug reports.
//
// One line per row, the top row first; one token per cell, left to right,
// separated by spaces. Blank lines and lines starting with '#' are skipped.
// There must be exactly as many rows and tokens per row as the board has.
//
//   a .. f   a plain candy of that kind
//   A1h      a line candy of kind a that clears its row (drawn turned)
//   A1v      a line candy of kind a that clears its column
//   A2       a wrap candy of kind a
//   A4       a star candy of kind a
//   z        a vacuum candy
//   *        an ice cream
//   -        a hole
//   .        the cell as the level set it up
//
// Any kind letter a..f may stand for A above (B1h, F2, ...). For example,
// on a board of three columns by three rows:
//
//   a  b  c
//   -  A1h z
//   b  b  .
//
// Laying a board replaces the candies of the cells it names through
// `newcandy`, so images and fields are as play would make them, and then
// recomputes the swipe flags. Cells marked "." keep everything they hold.
#include <string>

namespace bp {

class Game;
class Level;

// Lays the text over the level that is set up. On failure nothing is
// changed, false is returned and `error` (when given) says why.
bool layBoard(Level& level, const std::string& text, std::string* error = nullptr);

// Reads a board file and lays it; a failure is logged and returns false.
bool layBoardFile(Level& level, const std::string& path);

// The board in the same form, one line per row with a newline after each.
// Blockers show as "~" and a wrap candy that has gone off once as "A3";
// those two are written for reading only and are not taken back.
std::string boardText(const Level& level);

// Registers the script verb `at MS board FILE`.
void addBoardVerb(Game& game);

}  // namespace bp
