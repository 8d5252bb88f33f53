/*
 * Copies a candy's travelling state into the cell by value, leaving the cell's index, position and
 * candy pointer alone.
 */
#include "board/model.hpp"

namespace bp {

void Cell::takeFields(const Candy& c) {
    ctypeid = c.ctypeid;
    special = c.special;
    eng = c.eng;
    istwirl = c.istwirl;
    isicing = c.isicing;
    isworm = c.isworm;
    isimmune = c.isimmune;
    islock = c.islock;
    ismystery = c.ismystery;
    iskeyhole = c.iskeyhole;
    iskey = c.iskey;
}

}  // namespace bp
