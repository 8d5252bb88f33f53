// What a level lays over its candies after the holes and pulp, in this
// order: ice creams, icings, crates and nets; the outcomes mystery candies
// may hide, then the mystery candies; bees, then keys and the keyhole.
#include "app/game.hpp"
#include "board/level.hpp"

namespace bp {

void Level::placeobjects() {
    const int n = grid().count();
    auto each = [&](const std::vector<int>& list, auto&& make) {
        for (int i : list)
            if (i >= 1 && i <= n && !cell(i).isBlackhole) make(i);
    };
    each(current.ing, [this](int i) { makeingredient(i, true); });
    each(current.icing, [this](int i) { makeicing(i, true); });
    each(current.twirl, [this](int i) { makecrate(i, true); });
    each(current.lock, [this](int i) { makenet(i); });

    layout.mysteryitems = {"1", "L", "w", "PIE", "PIE"};
    if (!current.jelly.empty() || !current.twirl.empty()) layout.mysteryitems.push_back("CRATE");
    if (!current.lock.empty()) layout.mysteryitems.push_back("LOCK");
    if (!current.worm.empty()) layout.mysteryitems.push_back("WORM");
    placemystery();

    each(current.worm, [this](int i) { makebee(i, true, status.wormmax); });
    if (!current.keys.empty()) {
        each(current.keys, [this](int i) { makekey(i); });
        if (current.keyhole >= 1 && current.keyhole <= n) makekeyhole(current.keyhole);
    }
}

}  // namespace bp
