#pragma once
// The scripted runs' verb "at MS dailies YYYY-MM-DD COUNT FILE": makes the
// daily puzzles of COUNT days from that day, as the game makes them, and
// writes one JSON line per day into FILE in the documents folder: the day,
// the milliseconds its making took, and its record. The desktop and the
// browser builds run it alike, so their records can be compared.
namespace bp {

class Game;
void addDailiesVerb(Game& game);

}  // namespace bp
