#pragma once
// The part of the levels-table check that asks whether a level can be
// finished at all, beyond whether its record is well formed: every net and
// key within reach of some run, every crate, icing and bee next to a cell
// where a candy can go, and room left on the board to play.
#include <string>

#include "board/levels.hpp"

namespace bp {

// "" when the level can be finished; otherwise why not, naming the member
// and cell ("member \"lock\": cell 12 ...").
std::string checkReach(const LevelRecord& record);

}  // namespace bp
