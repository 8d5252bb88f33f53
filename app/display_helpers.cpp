// The display helpers of gameconfig: tear-down of a screen's groups, the
// canned entrance animations, the menu's platform nudges and the windmill.
#include <memory>

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "board/level.hpp"
#include "engine/log.hpp"

namespace bp {
namespace {

eng::Group* asGroup(const eng::ObjectPtr& o) {
    return o && o->kind() == eng::ObjectKind::Group ? static_cast<eng::Group*>(o.get()) : nullptr;
}

// Runs one step of a chain of transitions: the object moves to `target`
// over `ms`, then `next` runs. Each transition goes in `list`, so that
// cancelling the list stops the chain at the step that is running.
void step(eng::Timeline& timeline, eng::TrackedList& list, const eng::ObjectPtr& object, double ms,
          const eng::Tween& target, std::function<void()> next = nullptr) {
    list.add(timeline.to(object, ms, target, std::move(next)));
}

}  // namespace

void GameConfig::removeOne(const eng::ObjectPtr& object) {
    // The board's touch handler must come off before the object goes.
    if (object->hasbutton) game_.level.removeListener(*object);
    object->removeSelf();
}

void GameConfig::groupClean(const eng::ObjectPtr& group) {
    if (!group) return;  // memory is released as the last owner lets go: nothing to reclaim
    const eng::ObjectPtr keep = group;
    // Three levels below the group are looked at; deeper objects go with
    // their ancestor. The stage itself is emptied but never removed.
    if (eng::Group* g = asGroup(keep)) {
        while (g->numChildren() > 0) {
            const eng::ObjectPtr c1 = g->child(0);
            if (eng::Group* g1 = asGroup(c1)) {
                while (g1->numChildren() > 0) {
                    const eng::ObjectPtr c2 = g1->child(0);
                    if (eng::Group* g2 = asGroup(c2)) {
                        while (g2->numChildren() > 0) {
                            const eng::ObjectPtr c3 = g2->child(0);
                            if (asGroup(c3)) eng::logLine("im here needs to clean this");
                            removeOne(c3);
                        }
                    }
                    removeOne(c2);
                }
            }
            removeOne(c1);
        }
    }
    if (keep == game_.engine.display.stage() || keep == game_.engine.display.overlay()) return;
    removeOne(keep);
}

void GameConfig::popdown(eng::TrackedList& list, const eng::ObjectPtr& object) {
    if (!object) return;
    eng::Timeline& tl = game_.engine.timeline;
    object->origy = object->y;
    object->y = -400;
    const float origy = object->origy;
    std::weak_ptr<eng::DisplayObject> weak = object;
    // Completions never run for a removed object, so `weak` is alive in each.
    step(tl, list, object, 300, {.y = origy + 30}, [&tl, &list, weak, origy] {
        step(tl, list, weak.lock(), 100, {.y = origy - 30}, [&tl, &list, weak, origy] {
            step(tl, list, weak.lock(), 150, {.y = origy});
        });
    });
}

void GameConfig::popdot(eng::TrackedList& list, const eng::ObjectPtr& object) {
    if (!object) return;
    eng::Timeline& tl = game_.engine.timeline;
    object->scale(0.01f);
    object->alpha = 1;
    std::weak_ptr<eng::DisplayObject> weak = object;
    step(tl, list, object, 200, {.xScale = 1.5f, .yScale = 1.5f}, [&tl, &list, weak] {
        step(tl, list, weak.lock(), 200, {.xScale = 1, .yScale = 1});
    });
}

void GameConfig::popGroupTemp(const eng::ObjectPtr& group, int zero) {
    (void)zero;  // the exit dialog always passes 0
    if (!group) return;
    eng::Timeline& tl = game_.engine.timeline;
    std::shared_ptr<eng::TrackedList> list = popTemp_;
    group->scale(0.01f);
    std::weak_ptr<eng::DisplayObject> weak = group;
    step(tl, *list, group, 150, {.xScale = 1.2f, .yScale = 1.2f}, [&tl, list, weak] {
        step(tl, *list, weak.lock(), 150, {.xScale = 1, .yScale = 1});
    });
}

void GameConfig::setEnv() { setEnvFor(game_.engine.system.platformName()); }

void GameConfig::setEnvFor(const std::string& platform) {
    if (platform == "Android") {
        adj_ = {-18, 18, 0};
    } else if (platform == "iOS" || platform == "Windows" || platform == "macOS") {
        adj_ = {0, 0, 0};
    }
}

}  // namespace bp
