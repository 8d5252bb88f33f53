/*
 * Builds a screen from a static table of modes and turns a tap or a key into a delayed move to
 * another screen. show() clears what is left, creates the controls, enlarges them and starts a
 * chain of tweens on each, while touch() ignores taps until a timer sets settled_. Taps and the
 * back key both go through leave(), which slides the group out, calls free() and then runs the
 * next screen's action. The timer and the tweens are kept in transitions_, so free() can stop them
 * together.
 */
#include "screens/choosemain.hpp"

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "promo/promotions.hpp"
#include "screens/levelchoose.hpp"
#include "screens/mainscreen.hpp"
#include "ui/controls.hpp"

namespace bp {

namespace {
constexpr double kLeaveMs = 400;
constexpr double kEntranceMs = 200 + 200 + 75 + 100 + 50;  // the steps of entrance()
const eng::Color kWhite{1, 1, 1, 1};

// A tilt of (1 to 10) - (1 to 10) degrees, the two draws in order.
float tilt(eng::Random& r) {
    // Two statements fix which draw comes first, since C++ leaves the operands of a minus
    // unordered. Draws of 3 and 8 give -5; the result lies between -9 and 9.
    const int a = r.random(1, 10);
    const int b = r.random(1, 10);
    return static_cast<float>(a - b);
}

float shade(eng::Random& r) { return static_cast<float>(r.random(50, 150)) / 255; }

// Sets a one-line text from `left` to at most `right`: our stand-in fonts
// run wider than the box was drawn for, so a long line is scaled down to fit.
void fitText(eng::Text& t, float left, float right) {
    // The text is placed by its centre, hence the half width. From -52 to 72 there is room for
    // 124: a width of 155 is scaled by 0.8 and centred at 10, while a width of 100 keeps its size
    // and is centred at -2.
    const float w = t.width();
    const float s = w > right - left ? (right - left) / w : 1.0f;
    t.scale(s);
    t.x = left + w * s / 2;
}
}  // namespace

const std::vector<ChooseMain::Mode>& ChooseMain::modes() {
    static const std::vector<Mode> table = {
        {"1", eng::N_("Relaxed Mode"), eng::N_("No Timer, minimal gaps"), "candya.png"},
        {"2", eng::N_("Easy"), eng::N_("No Timer"), "candyb.png"},
        {"3", eng::N_("Normal"), eng::N_("Standard normal mode"), "candyc.png"},
        {"4", eng::N_("Hard"), eng::N_("More salt and pepper"), "candyd.png"},
        {"5", eng::N_("Expert"), eng::N_("Perception Pattern Incarnate"), "candye.png"},
    };
    return table;
}

ChooseMain::~ChooseMain() {
    if (keyListener_) game_.engine.input.removeKeyListener(keyListener_);
}

void ChooseMain::show() {
    auto& e = game_.engine;
    auto& d = e.display;
    free();
    Windmill& mill = game_.gameconfig.returnwindmill();
    if (mill.timer) e.timeline.resume(mill.timer);
    keyListener_ = e.input.addKeyListener([this](const eng::KeyEvent& k) {
        // Each phase of these two keys is consumed, but only the release acts. settled_ is not
        // consulted, so the key works during the entrance too.
        if (k.keyName != "back" && k.keyName != "menu") return false;
        if (k.phase == eng::KeyEvent::Phase::Up) leave([this] { game_.mainscreen.show(); });
        return true;
    });

    group_ = d.newGroup();
    auto home = d.newImage(group_.get(), "homebtn2.png", 43, 50);
    home->x = 30;
    home->y = 30;
    home->id = "home";
    home->setTouchHandler([this](const eng::TouchEvent& t) { return touch(t, ""); });

    int number = 1;
    for (const Mode& m : modes()) {
        const std::string key = m.key;
        modeBox(m, number++, [this, key](const eng::TouchEvent& t) { return touch(t, key); });
    }

    Promotions& promo = game_.promotions;
    if (promo.showInEndlevelChoose())
        if (auto card = promo.parseObj(*group_, eng::kContentWidth / 2, 433,
                                       [this](const eng::TouchEvent& t) { return touch(t, ""); }))
            card->scale(1);

    for (const auto& o : group_->children()) o->scale(3);
    game_.keysound.laglag();
    for (const auto& o : group_->children()) entrance(o);
    settled_ = false;
    // Tracked like the tweens, so that a timer from an earlier showing cannot set settled_ after a
    // new show() has cleared it.
    transitions_.add(e.timeline.timer(kEntranceMs, [this](const eng::TimerEvent&) { settled_ = true; }));
}

eng::GroupPtr ChooseMain::modeBox(const Mode& mode, int number, const eng::TouchHandler& handler) {
    auto& d = game_.engine.display;
    eng::Random& r = game_.engine.random;
    const std::vector<std::string> fonts = game_.gameconfig.getfont();
    eng::GroupPtr box = d.newGroup(group_.get());
    box->x = 100;
    box->y = 65.0f * static_cast<float>(number);
    box->rotation = tilt(r);
    box->id = "levelchoose";

    auto back = d.newRect(box.get(), 0, 0, 150, 35);
    // Declarators are evaluated left to right, so the draws keep their order; as arguments of
    // setFillColor() they would have no fixed one.
    const float red = shade(r), green = shade(r), blue = shade(r);
    back->setFillColor(red, green, blue);
    back->alpha = 0.8f;
    back->setStrokeColor(0.9f, 0.9f, 0.9f);
    back->strokeWidth = 1;
    // The icon covers the left end; the texts start beside it and end inside the frame.
    auto name = caption(d, box.get(), game_.engine.catalog.tr(mode.name), 0, -8, fonts[0], 18, kWhite);
    fitText(*name, -52, 72);
    auto about = caption(d, box.get(), game_.engine.catalog.tr(mode.description), 0, 8, fonts[2], 14, {0.9f, 0.9f, 0.9f, 1});
    fitText(*about, -42, 72);
    d.newImage(box.get(), "bigwhitebox.png", 160, 45);
    d.newImage(box.get(), mode.icon, 40, 40)->x = -75;
    box->setTouchHandler(handler);
    return box;
}

void ChooseMain::entrance(const eng::ObjectPtr& o) {
    auto& tl = game_.engine.timeline;
    eng::Random& r = game_.engine.random;
    // Later tilts are added to this starting angle, not to the current one, so the wobble does not
    // build up and the last step restores it. The scale runs 3, 0.8, 1.2, 0.9, 1.1, 1.
    const float origr = o->rotation;
    std::weak_ptr<eng::DisplayObject> weak = o;
    // Each step starts when the one before ends; a removed object ends the chain.
    auto step = [this, weak](double ms, float scale, float rotation, std::function<void()> next) {
        transitions_.add(game_.engine.timeline.to(weak.lock(), ms, {.rotation = rotation, .xScale = scale, .yScale = scale},
                                                  std::move(next)));
    };
    transitions_.add(tl.to(o, 200, {.xScale = 0.8f, .yScale = 0.8f}, [step, origr, &r] {
        step(200, 1.2f, origr + tilt(r), [step, origr, &r] {
            step(75, 0.9f, origr + tilt(r), [step, origr, &r] {
                step(100, 1.1f, origr + tilt(r), [step, origr] { step(50, 1, origr, nullptr); });
            });
        });
    }));
}

bool ChooseMain::touch(const eng::TouchEvent& e, const std::string& mode) {
    // The start of a press is dropped here as well, so a finger put down during the entrance and
    // lifted after it does not count as a tap.
    if (!settled_) return true;
    if (!pressEnded(game_.engine.input, e, 1.2f, true)) return true;
    const eng::ObjectPtr control = e.target;
    game_.keysound.select();
    const std::string id = control->id;
    if (id == "levelchoose") {
        // Captured by value: the parameter refers to a string held by the box's touch handler, and
        // free() removes the box before this action runs.
        leave([this, mode] { game_.levelchoose.show(mode, 1, "right"); });
    } else if (id == "home") {
        leave([this] { game_.mainscreen.show(); });
    } else if (id == "promote") {
        // pressEnded() brought the control to the front when the touch began; this puts it behind
        // its neighbours again.
        control->toBack();
        game_.promotions.exec(control);
    } else if (id == "closepromote") {
        game_.promotions.exec(control);
    }
    return true;
}

void ChooseMain::leave(std::function<void()> then) {
    // A second leave while one runs is tracked too, so the first one's
    // free() cancels it: only the first action runs.
    transitions_.add(game_.engine.timeline.to(group_, kLeaveMs, {.x = -480}, [this, then = std::move(then)] {
        free();
        then();
    }));
}

void ChooseMain::free() {
    auto& e = game_.engine;
    if (keyListener_) e.input.removeKeyListener(keyListener_);
    // Zero means no listener, which lets free() run repeatedly: leave() calls it, and so does the
    // next show().
    keyListener_ = 0;
    transitions_.cancelAll(e.timeline);
    game_.gameconfig.groupClean(group_);
    group_.reset();
}

}  // namespace bp
