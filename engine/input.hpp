#pragma once
// Touches and device keys.
//
// A touch goes first to the object that holds the focus for that touch id, if
// any. Otherwise it goes to the objects under the point, front to back, until
// a handler returns true. An object with a handler is hit inside its bounds, a
// group through any of its visible children; hidden objects and objects at
// alpha 0 take no touch (alpha 0.01 still does). Global touch listeners come
// last. The focus for a touch ends with its Ended or Cancelled phase.
// A touch never reaches an object made after it began (see setMadeClock): a
// finger that went down on one screen does not press the next one, nor a
// dialog or alert that opened under it.
//
// Keys go to key listeners in the order they were added, until one returns
// true: "back" and "menu" (the device keys), and for keyboard and gamepad
// play "left", "right", "up", "down", "tab", "backtab", "enter" and "space"
// (see keyfocus.hpp for what the engine does with those no listener takes).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.hpp"

namespace eng {

struct KeyEvent {
    enum class Phase { Down, Up };
    std::string keyName;  // "back", "menu", an arrow, "tab", "backtab", "enter" or "space"
    Phase phase = Phase::Down;
};
using KeyHandler = std::function<bool(const KeyEvent&)>;

class Input {
public:
    // Roots are searched in the order given: the first is frontmost.
    void setRoots(std::vector<GroupPtr> roots) { roots_ = std::move(roots); }
    // While a modal root is set, touches reach only it (an alert on top).
    void setModalRoot(GroupPtr root) { modal_ = std::move(root); }
    // The roots a touch searches now: the modal root alone while one is set.
    bool modal() const { return static_cast<bool>(modal_); }
    std::vector<GroupPtr> searchedRoots() const { return modal_ ? std::vector<GroupPtr>{modal_} : roots_; }

    // Where the order of made objects stands now (Display::lastMade); without
    // one every object counts as older than every touch.
    void setMadeClock(std::function<uint64_t()> clock) { madeClock_ = std::move(clock); }

    // Gives the rest of a touch to one object; nullptr releases it.
    void setFocus(const ObjectPtr& object, long touchId = 0);
    ObjectPtr focus(long touchId = 0) const;

    // Delivers a touch at a content position. Returns true when handled.
    bool touch(TouchEvent::Phase phase, long touchId, float x, float y);

    int addTouchListener(TouchHandler h);
    void removeTouchListener(int id);
    int addKeyListener(KeyHandler h);
    void removeKeyListener(int id);
    // Returns whether a listener handled the key.
    bool key(const std::string& keyName, KeyEvent::Phase phase);

    // The app went to the background (the window lost the focus or was
    // minimised): every suspend listener hears it, in the order added.
    int addSuspendListener(std::function<void()> h);
    void removeSuspendListener(int id);
    void suspend();

    // The objects that a touch at this content point would reach, front to back.
    std::vector<ObjectPtr> hitTest(float x, float y) const;

private:
    struct Active {
        long id;
        float xStart, yStart;
        std::weak_ptr<DisplayObject> focus;
        uint64_t madeBefore = UINT64_MAX;  // objects made later than this are not the touch's
    };
    Active* active(long id);
    void collect(const ObjectPtr& o, const Transform& parent, Vec2 p, std::vector<ObjectPtr>& out) const;

    std::vector<GroupPtr> roots_;
    GroupPtr modal_;
    std::vector<Active> touches_;
    std::vector<std::pair<int, TouchHandler>> touchListeners_;
    std::vector<std::pair<int, KeyHandler>> keyListeners_;
    std::vector<std::pair<int, std::function<void()>>> suspendListeners_;
    std::function<uint64_t()> madeClock_;
    int nextId_ = 1;
};

}  // namespace eng
