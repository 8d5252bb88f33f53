/*
 * Routes touches and keys to handlers. Began creates a record for the touch id with its start
 * point and the made clock's reading; later phases look it up, and Ended or Cancelled drops it
 * once the handlers have run. The record's focus decides whether touch() calls one object or goes
 * through hitTest() and then the listeners. Listener lists are copied before they are walked, so
 * one removed during a pass may still be called in that pass.
 */
#include "engine/input.hpp"

#include <algorithm>

namespace eng {

Input::Active* Input::active(long id) {
    for (auto& a : touches_)
        if (a.id == id) return &a;
    return nullptr;
}

void Input::setFocus(const ObjectPtr& object, long touchId) {
    Active* a = active(touchId);
    if (!a) {
        // Releasing an unknown touch needs no record. Setting a focus makes one, but a Began that
        // follows replaces it, and the focus with it.
        if (!object) return;
        touches_.push_back({touchId, 0, 0, {}});
        a = &touches_.back();
    }
    // Only a weak reference is kept, so the focus does not keep the object alive; a null object
    // empties it and the touch goes back to hit testing.
    a->focus = object;
}

ObjectPtr Input::focus(long touchId) const {
    for (const auto& a : touches_)
        if (a.id == touchId) return a.focus.lock();
    return nullptr;
}

void Input::collect(const ObjectPtr& o, const Transform& parent, Vec2 p, std::vector<ObjectPtr>& out) const {
    if (!o->isVisible || o->alpha <= 0) return;
    const Transform t = parent.then(o->localTransform());
    if (o->kind() == ObjectKind::Group) {
        const auto& kids = static_cast<const Group&>(*o).children();
        // Last child first, and all children before the group itself, so a child's handler is
        // asked before its group's.
        for (size_t i = kids.size(); i-- > 0;) collect(kids[i], t, p, out);
    }
    if (!o->hasTouchHandler()) return;
    Transform inv;
    // The point is taken back into the object's own space, so turned or scaled objects are tested
    // exactly; a transform without an inverse cannot be hit.
    if (t.invert(inv) && o->containsLocal(inv.apply(p))) out.push_back(o);
}

std::vector<ObjectPtr> Input::hitTest(float x, float y) const {
    std::vector<ObjectPtr> out;
    if (modal_) {
        collect(modal_, Transform{}, {x, y}, out);
        return out;
    }
    for (const auto& r : roots_) collect(r, Transform{}, {x, y}, out);
    return out;
}

bool Input::touch(TouchEvent::Phase phase, long touchId, float x, float y) {
    if (phase == TouchEvent::Phase::Began) {
        // A new touch with the same id replaces a stale one that never ended.
        touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [&](const Active& a) { return a.id == touchId; }),
                       touches_.end());
        // Without a clock the limit is the largest value, so the age test below never turns an
        // object away.
        touches_.push_back({touchId, x, y, {}, madeClock_ ? madeClock_() : UINT64_MAX});
    }
    Active* a = active(touchId);
    if (!a) return false;  // a move or end of a touch we never saw begin
    TouchEvent ev;
    ev.phase = phase;
    ev.x = x;
    ev.y = y;
    ev.xStart = a->xStart;
    ev.yStart = a->yStart;
    ev.id = touchId;
    const bool ending = phase == TouchEvent::Phase::Ended || phase == TouchEvent::Phase::Cancelled;

    bool handled = false;
    // Read before any handler runs: a handler that takes the focus during Began gets the later
    // phases, not this one again. An object removed but still alive holds on to the touch without
    // being called; a destroyed one counts as no focus.
    const bool hadFocus = !a->focus.expired();
    if (hadFocus) {
        ObjectPtr f = a->focus.lock();
        if (f && !f->removed()) {
            ev.target = f;
            handled = f->callTouch(ev);
        }
        // The focused object gets the rest of the touch, handled or not.
    } else {
        for (const auto& o : hitTest(x, y)) {
            if (o->removed()) continue;  // an earlier handler removed it
            if (o->made() > a->madeBefore) continue;  // shown after the touch began
            ev.target = o;
            if (o->callTouch(ev)) {
                handled = true;
                break;
            }
        }
        if (!handled) {
            ev.target = nullptr;
            auto listeners = touchListeners_;  // a listener may remove itself
            for (const auto& [id, h] : listeners)
                if (h(ev)) {
                    handled = true;
                    break;
                }
        }
    }
    if (ending) {
        touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [&](const Active& t) { return t.id == touchId; }),
                       touches_.end());
    }
    return handled;
}

int Input::addTouchListener(TouchHandler h) {
    touchListeners_.push_back({nextId_, std::move(h)});
    // The three kinds of listener draw on one counter, so an id is never shared between them, and
    // 0 is never given out.
    return nextId_++;
}

void Input::removeTouchListener(int id) {
    std::erase_if(touchListeners_, [&](const auto& p) { return p.first == id; });
}

int Input::addKeyListener(KeyHandler h) {
    keyListeners_.push_back({nextId_, std::move(h)});
    return nextId_++;
}

void Input::removeKeyListener(int id) {
    std::erase_if(keyListeners_, [&](const auto& p) { return p.first == id; });
}

bool Input::key(const std::string& keyName, KeyEvent::Phase phase) {
    const KeyEvent ev{keyName, phase};
    auto listeners = keyListeners_;  // a listener may add or remove listeners
    for (const auto& [id, h] : listeners)
        if (h(ev)) return true;
    return false;
}

int Input::addSuspendListener(std::function<void()> h) {
    suspendListeners_.push_back({nextId_, std::move(h)});
    return nextId_++;
}

void Input::removeSuspendListener(int id) {
    std::erase_if(suspendListeners_, [&](const auto& p) { return p.first == id; });
}

void Input::suspend() {
    auto listeners = suspendListeners_;  // a listener may remove itself
    for (const auto& [id, h] : listeners) h();
}

}  // namespace eng
