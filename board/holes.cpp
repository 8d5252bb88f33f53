// Holes and dark pulp as a level lays them, and the look of a pulp tile.
#include <algorithm>

#include "app/game.hpp"
#include "board/level.hpp"

namespace bp {

namespace {
// Turns the listed cells into holes, then lays the pulp layers and tints their tiles. The cells
// and both tile lists must be built first, because they are indexed by cell number here.
const std::string kHole = "-";
}  // namespace

void Level::placeholes() {
    const bool ringOnly = status.levelmode == "1";
    for (int i : current.blackhole) {
        if (i < 1 || i >= static_cast<int>(cells.size())) continue;
        if (ringOnly && !onBorderRing(i)) continue;
        Cell& c = cell(i);
        if (c.candy) {
            if (auto img = c.candy->image()) {
                img->setFillColor(0, 0, 0);
                img->alpha = 0.01f;
            }
            // The faded candy stays in its cell, so code that looks for playable candies must test
            // `isBlackhole` as well as `candy`.
            removeListener(*c.candy->group);
            c.candy->ctypeid = kHole;
        }
        c.ctypeid = kHole;
        c.isBlackhole = true;
        layers.pulpTiles[static_cast<size_t>(i)].group->alpha = 0.01f;
        layers.frameTiles[static_cast<size_t>(i)]->alpha = 0.01f;
    }
    for (const auto& [i, count] : current.jelly) {
        if (i < 1 || i >= static_cast<int>(cells.size())) continue;
        PulpTile& tile = layers.pulpTiles[static_cast<size_t>(i)];
        tile.set = count;
        // Counts layers, not tiles: tiles of 1 and 3 layers add 4.
        status.jellynumber += count;
        pulplook(tile);
    }
}

void Level::pulplook(PulpTile& tile) {
    struct Look {
        float tint;
        float overlay;
    };
    // Darker the more layers are left.
    static constexpr Look kLooks[] = {{0.55f, 0.2f}, {0.3f, 0.2f}, {0.1f, 0.2f}};
    auto img = tile.tile();
    if (tile.set <= 0) {
        img->setFillColor(1, 1, 1);
        tile.group->alpha = status.pulpalpha;
        tile.overlay()->alpha = 0;
        return;
    }
    // One layer takes entry 0 (tint 0.55), and three or more share entry 2 (0.1), so 5 looks like
    // 3. The return above keeps a count of 0 from indexing entry -1.
    const Look& l = kLooks[std::min(tile.set, 3) - 1];
    img->setFillColor(l.tint, l.tint, l.tint);
    tile.group->alpha = 1;
    tile.overlay()->alpha = l.overlay;
}

}  // namespace bp
