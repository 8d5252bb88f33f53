// Dark pulp wearing away: one layer per removal in its cell.
#include "app/game.hpp"
#include "app/keysound.hpp"
#include "board/level.hpp"

namespace bp {

// popcandy calls this for every mark, so a special or blocker taking the cell wears a layer too. A
// bad index, a tile without a group or one with no layers left returns before any score or sound.
void Level::pulpdown(int i) {
    if (i < 1 || static_cast<size_t>(i) >= layers.pulpTiles.size()) return;
    PulpTile& tile = layers.pulpTiles[static_cast<size_t>(i)];
    if (!tile.group || tile.set <= 0) return;
    auto& e = game.engine;
    auto& rnd = e.random;
    status.scorebuffer += 500;
    // The count rises even when silent: with a maximum of 3, a fourth layer makes no sound until
    // the count is reset.
    if (++status.jellysound <= status.jellysoundmax) game.keysound.jelly();

    // A flake of pulp springs off the tile and falls away.
    const ObjectPtr img = tile.tile();
    auto flake = e.display.newRoundedRect(layers.pulp.get(), img->x, img->y, 33, 33, 3);
    flake->setFillColor(0.3f, 0.22f, 0.18f);
    const float dx = static_cast<float>(rnd.random(1, 50) - rnd.random(1, 50));
    const float dy = static_cast<float>(rnd.random(1, 50) - rnd.random(1, 50));
    const float turn = static_cast<float>(rnd.random(1, 50));
    // The callbacks hold the flake weakly, so one already gone is left alone.
    std::weak_ptr<eng::DisplayObject> weak = flake;
    e.timeline.to(flake, 300,
                  {.x = flake->x + dx, .y = flake->y - dy, .rotation = turn, .xScale = 1.2f, .yScale = 1.2f, .alpha = 0.5f},
                  [this, weak] {
                      auto f = weak.lock();
                      if (!f) return;
                      game.engine.timeline.to(f, 500, {.y = 600, .xScale = 1, .yScale = 1}, [weak] {
                          if (auto f2 = weak.lock()) f2->removeSelf();
                      });
                  });
    // The layer goes at once, without waiting for the flake to land.
    tile.set -= 1;
    pulplook(tile);
}

// The overlay jumps to full yellow and fades over 1001 to 1300 ms, so tiles flashed together fade
// out at different moments.
void Level::pulpflash(PulpTile& tile) {
    if (!tile.group) return;
    auto& e = game.engine;
    const ObjectPtr overlay = tile.overlay();
    overlay->setFillColor(1, 1, 0);
    overlay->alpha = 1;
    e.timeline.to(overlay, 1000 + e.random.random(1, 300), {.alpha = 0.01f});
}

}  // namespace bp
