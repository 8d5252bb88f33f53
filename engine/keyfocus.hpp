#pragma once
// Keyboard and gamepad navigation over whatever the screen shows: the
// controls are the objects a tap would reach (visible, with a touch handler,
// the frontmost at their own centre, smaller than the screen, outside any
// group the game asked to skip). Tab and "backtab" (Shift+Tab) step through
// them in reading order, the arrows go to the nearest one that way, and Enter
// or Space presses the focused one as a tap at its centre would: the touch
// begins when the key goes down and ends when it comes up. A ring drawn
// around the focused control shows where the focus is; it lives beside the
// control in its group, so it slides and fades with it.
//
// Only keys that no key listener took come here (see Engine::key), so a
// screen with its own use for a key (the board's arrows) keeps it.
#include <memory>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "engine/display_factory.hpp"
#include "engine/input.hpp"

namespace eng {

// The names keys are reported and scripted by.
bool isKeyName(const std::string& name);

class KeyFocus {
public:
    KeyFocus(Input& input, Display& display) : input_(input), display_(display) {}

    // Handles a navigation key; true when it was one.
    bool key(const KeyEvent& e);
    // The focused control, or nullptr when there is none or it is gone.
    ObjectPtr focused() const;
    // Takes the focus and its ring away.
    void clear();
    // Objects under this group are never controls (a board of candies that
    // has its own keys).
    void skip(const GroupPtr& group);
    // While this group is on screen only its controls are offered: a dialog
    // over a screen that ignores touches meanwhile. Ends by itself when the
    // group is removed. A ring shown outside it moves into it, onto
    // `preferred` when given.
    void scope(const GroupPtr& group, const ObjectPtr& preferred = nullptr);
    // The control the first key goes to, and Enter or Space presses while no
    // ring is shown. Several may be named; the latest one on screen counts.
    void prefer(const ObjectPtr& control);
    // An alert took every touch (Input's modal root): the ring, if shown,
    // moves onto its `preferred` button. modalClosed gives the focus back.
    void modalOpened(const ObjectPtr& preferred);
    void modalClosed();

    // The controls on screen now, in reading order, with their centres.
    struct Control {
        ObjectPtr object;
        float x0, y0, x1, y1;  // content-space bounds
        float cx() const { return (x0 + x1) / 2; }
        float cy() const { return (y0 + y1) / 2; }
    };
    std::vector<Control> controls() const;

    // The touch id a key press uses.
    static constexpr long kTouchId = 1L << 30;

private:
    void focus(const Control& c);
    void collect(const ObjectPtr& o, float alpha, std::vector<Control>& out) const;
    // The preferred control on screen now, else the first one; null when none.
    const Control* landing(const std::vector<Control>& all, bool* preferred = nullptr) const;
    // The control that stands for the focused one: itself, or, when it was
    // hidden in place (a switch showing its other image), the control now
    // where it was in the same group.
    std::vector<Control>::const_iterator current(const std::vector<Control>& all) const;
    bool skipped(const DisplayObject& o) const;

    Input& input_;
    Display& display_;
    std::weak_ptr<DisplayObject> focus_;
    std::weak_ptr<DisplayObject> ring_;
    std::vector<std::weak_ptr<DisplayObject>> skip_;
    std::weak_ptr<DisplayObject> pressed_;
    std::weak_ptr<Group> scope_;
    std::vector<std::weak_ptr<DisplayObject>> preferred_;
    std::weak_ptr<DisplayObject> beforeModal_;  // the focus an open alert took
    float pressX_ = 0, pressY_ = 0;
    float focusX_ = 0, focusY_ = 0;  // the focused control's centre when it took the focus
};

}  // namespace eng
