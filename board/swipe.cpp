// Swipe input on the candies, and the swap of two candies.
#include <cmath>

#include "app/game.hpp"
#include "app/keysound.hpp"
#include "board/level.hpp"

namespace bp {

namespace {
constexpr float kSwipeThreshold = 10;  // a swipe must be longer than this on its longer axis
constexpr double kSwapMs = 150;
}  // namespace

Handle Level::boardTween(const ObjectPtr& o, double ms, const eng::Tween& t, std::function<void()> done) {
    Handle h = game.engine.timeline.to(o, ms, t, std::move(done));
    lists.boardTransitions.add(h);
    return h;
}

Handle Level::boardTimer(double ms, std::function<void()> fn) {
    Handle h = game.engine.timeline.timer(ms, [fn = std::move(fn)](const eng::TimerEvent&) { fn(); });
    lists.boardTimers.add(h);
    return h;
}

bool Level::canswipe(int i, const std::string& d) const {
    const Cell& c = cell(i);
    return d == "left" ? c.canswipe_left : d == "right" ? c.canswipe_right : d == "down" ? c.canswipe_down
                                                                          : d == "up" && c.canswipe_up;
}

void Level::ontouchcandy(const CandyPtr& candy, const eng::TouchEvent& e) {
    // The board takes touches only at rest and in play; a crate, icing or
    // bee is never swiped. Holes, nets and the keyhole have no listener.
    const bool open = !status.swapping && !status.cascading && status.status == Status::Playing &&
                      candy->isicing.empty() && candy->istwirl.empty() && candy->isworm == 0;
    auto& input = game.engine.input;
    if (e.phase == eng::TouchEvent::Phase::Began) {
        if (!open) return;
        input.setFocus(candy->group, e.id);
        touched_ = candy;
        touchX_ = e.x;
        touchY_ = e.y;
        return;
    }
    if (e.phase != eng::TouchEvent::Phase::Ended && e.phase != eng::TouchEvent::Phase::Cancelled) return;
    input.setFocus(nullptr, e.id);
    const bool began = touched_.lock() == candy;
    touched_.reset();
    if (!began || !open || e.phase == eng::TouchEvent::Phase::Cancelled) return;

    // Only the two end points count.
    const float dx = e.x - touchX_, dy = e.y - touchY_;
    if (std::fabs(dx) <= kSwipeThreshold && std::fabs(dy) <= kSwipeThreshold) {
        if (onclick) onclick(candy);  // a click: it picks, or swaps with the candy picked before
        return;
    }
    if (onswipe) onswipe();
    const Cell& c = cell(candy->index);
    std::string direction;
    bool allowed = false;
    if (std::fabs(dx) > std::fabs(dy)) {
        direction = touchX_ > e.x ? "left" : "right";
        allowed = direction == "left" ? c.canswipe_left : c.canswipe_right;
    } else {
        // A diagonal counts as vertical. Screen y grows downwards.
        direction = touchY_ < e.y ? "down" : "up";
        allowed = direction == "down" ? c.canswipe_down : c.canswipe_up;
    }
    if (allowed) startswipe(candy, direction);
}

void Level::startswipe(const CandyPtr& candy, const std::string& direction) {
    cascadewatch();  // a move is being resolved from here until the board is at rest
    status.swapping = true;
    status.swapcount = 0;
    status.cascaders = 0;
    status.matchpitch = 0;
    auto& tl = game.engine.timeline;
    lists.boardTransitions.cancelAll(tl);
    hooks_->swipestarted();
    lists.boardTimers.cancelAll(tl);
    // The board comes to rest when the last new candy has landed; a candy that
    // fell from higher up may still be bouncing. Cancelling its fall must not
    // leave it between cells.
    for (size_t k = 1; k < cells.size(); ++k)
        if (const CandyPtr& c = cells[k].candy) {
            c->group->x = cells[k].x;
            c->group->y = cells[k].y;
        }

    const int i = candy->index;
    int j = i;
    if (direction == "left") j = i - layout.rows;
    else if (direction == "right") j = i + layout.rows;
    else if (direction == "down") j = i - 1;
    else j = i + 1;
    status.lastdirection = direction == "left" || direction == "right" ? "horizontal" : "vertical";
    status.cascadecount = 0;
    status.cascadedone = 0;
    if (j < 1 || j > grid().count() || !cell(j).candy) {
        status.swapping = false;  // the swipe flags rule this out; never leave the board busy
        return;
    }
    swapit(candy, cell(j).candy, true);
}

void Level::swapit(const CandyPtr& first, const CandyPtr& second, bool playerSwap) {
    status.swapping = true;
    status.swapcount = 0;
    const int a = first->index, b = second->index;
    game.keysound.swap();
    // The cells' own positions are where candies rest, whatever a candy's
    // group is doing at this moment.
    const Cell& ca = cell(a);
    const Cell& cb = cell(b);
    auto done = [this, a, b, playerSwap] {
        if (++status.swapcount == 2) exchange(a, b, playerSwap);
    };
    boardTween(first->group, kSwapMs, {.x = cb.x, .y = cb.y}, done);
    boardTween(second->group, kSwapMs, {.x = ca.x, .y = ca.y}, done);
}

void Level::exchange(int a, int b, bool playerSwap) {
    Cell& ca = cell(a);
    Cell& cb = cell(b);
    CandyPtr first = ca.candy, second = cb.candy;
    ca.candy = second;
    cb.candy = first;
    ca.takeFields(*second);
    cb.takeFields(*first);
    second->index = a;
    first->index = b;
    second->origx = ca.x;
    second->origy = ca.y;
    first->origx = cb.x;
    first->origy = cb.y;
    swapFirst_ = second;
    swapSecond_ = first;

    if (!playerSwap) {
        status.swapping = false;
        status.swapcount = 0;
        return;
    }
    ca.currentmove = cb.currentmove = true;
    status.nocurrentmove = false;
    if (combineit(a, b)) {
        countmove();  // `swapping` stays true until the combination's pass ends
        return;
    }
    const bool marked = matchit(false);
    status.swapping = false;
    status.swapcount = 0;
    if (marked) {
        countmove();
        return;
    }
    CandyPtr backFirst = swapFirst_, backSecond = swapSecond_;
    swapit(backFirst, backSecond, false);
}

void Level::countmove() {
    if (!status.hasmovesleft) return;
    current.movesleft -= 1;
    hooks_->countchanged(LevelHooks::Count::Moves);
}

}  // namespace bp
