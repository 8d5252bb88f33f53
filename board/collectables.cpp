// Ice creams, keys and mystery candies as the detection pass meets them.
// Placeholders until collectables come.
#include "app/game.hpp"
#include "board/level.hpp"

namespace bp {

// Collects the ice creams standing on the bottom row (a step each, ended by
// the refill of their cell). None are collected yet.
void Level::collecticecreams() {}

// Opens the mystery candy in cell i. Until mystery candies hide anything,
// it goes like the candy it is, with its cell's mark.
void Level::openmystery(int i) {
    Cell& c = cell(i);
    c.ismystery.clear();
    if (!c.candy) return;
    c.candy->ismystery.clear();
    popcandy(c.candy, marks[static_cast<size_t>(i)]);
}

// A key reached the keyhole. No arrival is played yet, so no step is counted.
void Level::showkey() {}

}  // namespace bp
