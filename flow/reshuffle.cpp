// A board without a move is reshuffled: every plain candy shrinks away and a
// new one grows in its place. Specials, nets, keys, mystery candies and the
// keyhole keep their place.
#include <memory>

#include "app/game.hpp"
#include "app/keysound.hpp"
#include "board/level.hpp"
#include "flow/level_flow.hpp"
#include "flow/leveloptions.hpp"

namespace bp {

namespace {
constexpr double kShrinkMs = 500, kGrowMs = 500;

bool plainCandy(const Cell& c) {
    return c.candy && std::string("abcdef").find(c.ctypeid) != std::string::npos && c.special == Special::None &&
           c.ismystery.empty() && c.iskey.empty() && c.iskeyhole.empty() && c.islock.empty();
}
}  // namespace

void LevelFlow::reshuffleboard() {
    level.status.status = Status::Reshuffling;
    game.keysound.bonus();
    auto& tl = game.engine.timeline;

    // The cells still to be done; the last one done ends the reshuffle.
    auto left = std::make_shared<int>(0);
    auto finish = [this, left] {
        if (--*left > 0) return;
        if (level.status.status != Status::Reshuffling) return;  // the level ended meanwhile
        // Under the open pause panel the level stays paused: its resume sets
        // "playing". Closed meanwhile, the panel left the reshuffle to do it.
        level.status.status = game.leveloptions.shown() ? Status::Options : Status::Playing;
        starthint();
    };
    for (int i = 1; i <= level.grid().count(); ++i)
        if (plainCandy(level.cell(i))) ++*left;
    const bool none = *left == 0;

    for (int i = 1; i <= level.grid().count(); ++i) {
        if (!plainCandy(level.cell(i))) continue;
        const CandyPtr old = level.cell(i).candy;
        level.lists.boardTransitions.add(tl.to(old->group, kShrinkMs, {.xScale = 0.01f, .yScale = 0.01f}, [this, i, old, finish] {
            if (level.cell(i).candy != old) return finish();
            const CandyPtr fresh = level.renewcandy(i);
            fresh->group->scale(0.01f);
            level.starburst(fresh, "star", 70);
            level.lists.boardTransitions.add(
                game.engine.timeline.to(fresh->group, kGrowMs, {.xScale = 1, .yScale = 1}, finish));
        }));
    }

    praise("reshuffle");
    if (none) {
        *left = 1;
        finish();
    }
}

}  // namespace bp
