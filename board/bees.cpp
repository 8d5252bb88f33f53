// The bee's animations: losing a layer, and flying away with its shadow.
#include <cmath>
#include <memory>

#include "app/game.hpp"
#include "app/keysound.hpp"
#include "board/bees.hpp"
#include "board/level.hpp"

namespace bp {

void beehit(Level& l, const CandyPtr& bee) {
    // Not a counted step, and not in the board lists: nothing waits for it,
    // and nothing may cut it short, or the bee would keep its old look. It
    // rebuilds the bee in the cell the bee stands in when the swell ends,
    // which a refill may have changed.
    auto& tl = l.game.engine.timeline;
    std::weak_ptr<Candy> weak = bee;
    tl.to(bee->group, 150, {.xScale = 2.5f, .yScale = 2.5f}, [&l, weak] {
        const CandyPtr old = weak.lock();
        if (!old || !old->group || old->group->removed() || old->isworm <= 0) return;
        const int i = old->index;
        if (i < 1 || i > l.grid().count() || l.cell(i).candy != old) return;
        const float x = old->group->x, y = old->group->y;
        const bool immune = old->isimmune;
        l.makebee(i, true, old->isworm);
        const CandyPtr fresh = l.cell(i).candy;
        fresh->isimmune = immune;
        fresh->group->x = x;
        fresh->group->y = y;
        fresh->group->scale(2.5f);
        auto& t = l.game.engine.timeline;
        const Cell& c = l.cell(i);
        t.to(fresh->group, 150, {.x = c.x, .y = c.y});
        t.to(fresh->group, 150, {.xScale = 1, .yScale = 1});
        l.game.keysound.crack();
        l.starburst(fresh, "star", 50);
    });
}

void Level::beefly(int i) {
    const CandyPtr bee = cell(i).candy;
    if (!bee || !bee->group || !bee->group->isVisible) return;
    auto& e = game.engine;
    auto& rnd = e.random;
    game.keysound.winding();
    game.keysound.swarm();
    bee->group->isVisible = false;

    // The flight is an effect above the board, in screen units: it outlives
    // the bee's cell and only teardown stops it.
    struct Flight {
        ObjectPtr fly, shadow;
        float startx = 0, line = 0, rx = 0, ry = 0, angle = 0, step = 0, rise = 0.13f, scale = 1;
    };
    auto f = std::make_shared<Flight>();
    const eng::Vec2 at = bee->group->localToContent(0, 0);
    f->rx = static_cast<float>(rnd.random(25, 50));
    f->ry = static_cast<float>(rnd.random(25, 50));
    f->step = static_cast<float>(rnd.random(5, 10)) / 100.0f;
    if (rnd.random(0, 1)) f->step = -f->step;
    f->startx = at.x - f->rx;
    f->line = at.y - f->ry;
    const float w = layout.cwidth + 5, h = layout.cheight + 5;
    f->shadow = e.display.newImage(layers.flash.get(), "scarabshadow.png", w, h);
    f->fly = e.display.newImage(layers.flash.get(), "scarabfly.png", w, h);
    f->shadow->alpha = 0.6f;
    f->fly->x = f->shadow->x = f->startx;
    f->fly->y = f->shadow->y = f->line;

    const Handle flight = e.timeline.timer(
        1,
        [this, f](const eng::TimerEvent& ev) {
            if (f->fly->removed()) {
                game.engine.timeline.cancel(ev.handle);
                return;
            }
            f->rise += 0.13f;
            f->line -= f->rise;
            f->scale += 0.02f;
            f->angle += f->step;
            f->fly->scale(f->scale);
            f->fly->x = f->startx + std::sin(f->angle) * f->rx;
            f->fly->y = f->line + std::cos(f->angle) * f->ry;
            f->ry -= 0.02f;
            f->shadow->alpha = 0.6f;
            f->shadow->scale(f->scale + 1);
            f->shadow->x = f->fly->x + 40 * f->scale;
            f->shadow->y = f->fly->y + 40 * f->scale;
            if (f->fly->y <= -100) {
                game.engine.timeline.cancel(ev.handle);
                f->fly->removeSelf();
                f->shadow->removeSelf();
            }
        },
        0);
    lists.effectTimers.add(flight);
}

}  // namespace bp
