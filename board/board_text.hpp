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
//   X        a crate
//   I        an icing
//   W3       a bee with 3 layers (W1, W2)
//   a#       a candy of kind a caught in a net
//   a!       a candy of kind a carrying a key
//   a?       a mystery candy of kind a, its outcome drawn as setup draws it
//   a?L      ... hiding L (1, L, w, x, PIE, CRATE, LOCK, WORM)
//   @a       the keyhole, over a candy of kind a (one per board)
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
// `newcandy`, and lays blockers, nets, keys, the keyhole and mystery candies
// with the operations setup uses (so a crate adds four layers to the pulp
// total and a key one to the key count), so images and fields are as play
// would make them; then it recomputes the swipe flags. Cells marked "." keep
// everything they hold.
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
// A candy shows its kind and special only: nets, keys and mystery marks are
// not written. A wrap candy that has gone off once shows as "A3", and anything else that
// is no candy (a cell emptied by a pass) as "~" or "?"; those are written for
// reading only and are not taken back.
std::string boardText(const Level& level);

// Registers the script verb `at MS board FILE`.
void addBoardVerb(Game& game);

}  // namespace bp
