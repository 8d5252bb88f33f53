// Playing the board without dragging: the keyboard's ring and the picked
// candy, shared by the arrow keys, Space/Enter, the gamepad and the mouse's
// click-then-click.
#include "flow/keyboard.hpp"

#include "app/game.hpp"
#include "board/level.hpp"
#include "flow/level_flow.hpp"
#include "flow/leveloptions.hpp"

namespace bp {

namespace {
constexpr float kRingStroke = 3, kPickStroke = 3;
}  // namespace

KeyboardPlay::KeyboardPlay(Game& g) : game(g) {
    game.level.onclick = [this](const CandyPtr& candy) { tapcandy(candy); };
    game.level.onswipe = [this] {
        if (picked()) clearpick();
    };
}

KeyboardPlay::~KeyboardPlay() {
    stop();
    game.level.onclick = nullptr;
    game.level.onswipe = nullptr;
}

std::string KeyboardPlay::towards(int a, int b) const {
    const Level& level = game.level;
    const Grid g = level.grid();
    if (a < 1 || b < 1 || a > g.count() || b > g.count()) return "";
    const int ca = (a - 1) / level.layout.rows, ka = (a - 1) % level.layout.rows;
    const int cb = (b - 1) / level.layout.rows, kb = (b - 1) % level.layout.rows;
    if (ka == kb && cb == ca - 1) return "left";
    if (ka == kb && cb == ca + 1) return "right";
    if (ca == cb && kb == ka - 1) return "down";
    if (ca == cb && kb == ka + 1) return "up";
    return "";
}

void KeyboardPlay::start() {
    Level& level = game.level;
    auto& in = game.engine.input;
    // A new level starts with no ring and nothing picked; its candies are
    // the board's to play by key, never stops of the menus' focus.
    ringCell_ = 0;
    picked_.reset();
    game.engine.keyfocus.skip(level.layers.container);
    // A touch that no control or candy takes is a click away from the pick.
    if (pickTouchListener_) in.removeTouchListener(pickTouchListener_);
    pickTouchListener_ = in.addTouchListener([this](const eng::TouchEvent& e) {
        if (e.phase == eng::TouchEvent::Phase::Began && picked()) clearpick();
        return false;
    });
}

void KeyboardPlay::stop() {
    if (pickTouchListener_) game.engine.input.removeTouchListener(pickTouchListener_);
    pickTouchListener_ = 0;
}

void KeyboardPlay::clearpick() {
    picked_.reset();
    placemarks();
}

void KeyboardPlay::placemarks() {
    Level& level = game.level;
    // The marks live over the candies in the board's container; a new level's
    // container needs them anew.
    if (!keyMarks_ || keyMarks_->removed() || keyMarks_->parent() != level.layers.container.get()) {
        if (!level.layers.container || !level.layers.candy) return;
        auto& d = game.engine.display;
        keyMarks_ = d.newGroup(level.layers.container.get());
        keyMarks_->x = level.layers.candy->x;
        keyMarks_->y = level.layers.candy->y;
        auto pick = d.newRoundedRect(keyMarks_.get(), 0, 0, level.layout.width, level.layout.height, 7);
        pick->setFillColor(1, 1, 1, 0.35f);
        pick->setStrokeColor(1, 1, 1);
        pick->strokeWidth = kPickStroke;
        auto ring = d.newRoundedRect(keyMarks_.get(), 0, 0, level.layout.width + 2, level.layout.height + 2, 8);
        ring->setFillColor(1, 1, 1, 0);
        ring->setStrokeColor(1.0f, 0.82f, 0.1f);
        ring->strokeWidth = kRingStroke;
    }
    keyMarks_->toFront();
    const auto& pick = keyMarks_->child(0);
    const auto& ring = keyMarks_->child(1);
    const CandyPtr p = picked_.lock();
    const bool picked = p && p->index >= 1 && p->index <= level.grid().count() && level.cell(p->index).candy == p;
    pick->isVisible = picked;
    if (picked) pick->x = level.cell(p->index).x, pick->y = level.cell(p->index).y;
    ring->isVisible = ringCell_ >= 1 && ringCell_ <= level.grid().count();
    if (ring->isVisible) ring->x = level.cell(ringCell_).x, ring->y = level.cell(ringCell_).y;
}

void KeyboardPlay::tapcandy(const CandyPtr& candy) {
    Level& level = game.level;
    const CandyPtr p = picked_.lock();
    if (!p) {
        picked_ = candy;
        placemarks();
        return;
    }
    // A click on the picked candy or away from it cancels; on a neighbour it swaps.
    const std::string d = p == candy ? "" : towards(p->index, candy->index);
    clearpick();
    if (!d.empty() && level.canswipe(p->index, d)) {
        if (ringCell_) ringCell_ = candy->index;
        level.startswipe(p, d);
    }
}

bool KeyboardPlay::boardkey(const eng::KeyEvent& e) {
    Level& level = game.level;
    const std::string& k = e.keyName;
    const bool arrow = k == "left" || k == "right" || k == "up" || k == "down";
    const bool pick = k == "enter" || k == "space";
    // The board under the intro is hidden: its keys go to the intro's button.
    if ((!arrow && !pick) || level.status.status != Status::Playing || game.flow.state.introshown || game.leveloptions.shown() ||
        level.cells.size() < 2)
        return false;
    auto& focus = game.engine.keyfocus;
    // A button the player tabbed to (the settings) takes the press.
    if (pick && focus.focused()) return false;
    if (e.phase == eng::KeyEvent::Phase::Up) return true;
    focus.clear();
    const Grid g = level.grid();
    if (!ringCell_ || ringCell_ > g.count()) {
        // The first key shows the ring in the middle of the board.
        ringCell_ = g.index((level.layout.columns + 1) / 2, (level.layout.rows + 1) / 2);
        placemarks();
        return true;
    }
    const bool atRest = !level.status.swapping && !level.status.cascading;
    const Cell& c = level.cell(ringCell_);
    if (pick) {
        const CandyPtr p = picked_.lock();
        if (p && p == c.candy) clearpick();
        else if (atRest && c.candy && c.candy->group->hasbutton && c.candy->isicing.empty() && c.candy->istwirl.empty() &&
                 c.candy->isworm == 0)
            picked_ = c.candy;
        placemarks();
        return true;
    }
    const int next = k == "left" ? (c.has_left ? ringCell_ - level.layout.rows : 0)
                     : k == "right" ? (c.has_right ? ringCell_ + level.layout.rows : 0)
                     : k == "down" ? (c.has_down ? ringCell_ - 1 : 0)
                                   : (c.has_up ? ringCell_ + 1 : 0);
    const CandyPtr p = picked_.lock();
    if (p && p->index == ringCell_) {
        // A picked candy goes that way, where it may.
        if (atRest && next && level.canswipe(ringCell_, k)) {
            clearpick();
            ringCell_ = next;
            placemarks();
            level.startswipe(p, k);
        }
        return true;
    }
    if (next) ringCell_ = next;
    placemarks();
    return true;
}

}  // namespace bp
