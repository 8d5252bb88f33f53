/*
 * Lets arrows, Tab, Enter and Space work controls made for touch. A key going down rebuilds the
 * list of reachable controls from the display tree, finds the focused one in it, and then either
 * moves the focus and its ring or starts a touch through Input at the control's centre, which the
 * key's release ends. Display objects are held between keys by weak references only, so a screen
 * can be torn down without notice here. Opening a modal remembers the focus, and closing it puts
 * the focus back.
 */
#include "engine/keyfocus.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {

constexpr float kContentW = 320, kContentH = 480;
// A touch-taking object this much of the screen or more is a backdrop that
// swallows touches, not a control.
constexpr float kBackdropShare = 0.8f;
constexpr float kRowHeight = 16;  // centres this close in y read as one row
constexpr float kRingPad = 3, kRingStroke = 3;
// What is drawn at this opacity or less is not drawn at all (see Renderer).
constexpr float kUnseenAlpha = 0.01f;

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    void add(Vec2 q) {
        // The first point becomes the whole box; growing from the zeros would always pull in the
        // origin.
        if (!any) *this = {q.x, q.y, q.x, q.y, true};
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
};

// The object's bounds in the space that `t` maps its local space to.
void addBounds(const DisplayObject& o, const Transform& t, Box& b) {
    if (o.kind() == ObjectKind::Group) {
        for (const auto& c : static_cast<const Group&>(o).children())
            if (c->isVisible && c->alpha > 0) addBounds(*c, t.then(c->localTransform()), b);
        return;
    }
    const float hw = o.width() / 2, hh = o.height() / 2;
    // A leaf's local space has its centre at the origin. All four corners are mapped because a
    // turned object's extremes can be any of them.
    for (Vec2 p : {Vec2{-hw, -hh}, Vec2{hw, -hh}, Vec2{-hw, hh}, Vec2{hw, hh}}) b.add(t.apply(p));
}

}  // namespace

bool isKeyName(const std::string& name) {
    for (const char* k : {"back", "menu", "left", "right", "up", "down", "tab", "backtab", "enter", "space"})
        if (name == k) return true;
    return false;
}

void KeyFocus::skip(const GroupPtr& group) {
    // Dropping dead entries at each addition keeps the list from growing with every screen that
    // has gone.
    std::erase_if(skip_, [](const auto& w) { return w.expired(); });
    skip_.push_back(group);
}

bool KeyFocus::skipped(const DisplayObject& o) const {
    for (const auto& w : skip_)
        if (w.lock().get() == &o) return true;
    return false;
}

// Opacity multiplies down the tree: 0.1 inside 0.05 gives 0.005, too faint to offer. Returning
// early also leaves out everything below a skipped or hidden group.
void KeyFocus::collect(const ObjectPtr& o, float alpha, std::vector<Control>& out) const {
    alpha *= o->alpha;
    if (!o->isVisible || alpha <= kUnseenAlpha || skipped(*o)) return;
    if (o->kind() == ObjectKind::Group)
        for (const auto& c : static_cast<const Group&>(*o).children()) collect(c, alpha, out);
    if (!o->hasTouchHandler()) return;
    Box b;
    addBounds(*o, o->contentTransform(), b);
    // The limit is 0.8 * 320 * 480 = 122880: a 320 x 400 panel is left out, a 300 x 400 one stays.
    // A group with nothing visible in it has no box at all.
    if (!b.any || (b.x1 - b.x0) * (b.y1 - b.y0) >= kBackdropShare * kContentW * kContentH) return;
    const Control c{o, b.x0, b.y0, b.x1, b.y1};
    // Covered controls (a menu under a dialog) are not offered.
    const auto hits = input_.hitTest(c.cx(), c.cy());
    // Only the frontmost object at the centre counts, so a group whose centre lies on a child with
    // a handler gives way to that child. hitTest() knows nothing of skipped groups, which
    // therefore still cover what is under them.
    if (!hits.empty() && hits.front() == o) out.push_back(c);
}

std::vector<KeyFocus::Control> KeyFocus::controls() const {
    std::vector<Control> out;
    const GroupPtr scope = scope_.lock();
    // A group's own alpha counts from the root down: a scope's parents too.
    auto inherited = [](const DisplayObject& o) {
        float a = 1;
        for (const Group* p = o.parent(); p; p = p->parent()) a *= p->isVisible ? p->alpha : 0;
        return a;
    };
    // A modal overrides the scope, and a scope that was removed or destroyed is ignored; both
    // cases search the roots Input uses.
    if (scope && !scope->removed() && !input_.modal()) collect(scope, inherited(*scope), out);
    else
        for (const auto& root : input_.searchedRoots())
            if (root) collect(root, 1, out);
    std::stable_sort(out.begin(), out.end(), [](const Control& a, const Control& b) {
        // Rows are fixed bands, which gives the sort the consistent order it requires; comparing
        // distances between centres would not. Centres at y 18 and 30 share band 1, while 33 falls
        // in band 2.
        const float ra = std::floor(a.cy() / kRowHeight), rb = std::floor(b.cy() / kRowHeight);
        return ra != rb ? ra < rb : a.cx() < b.cx();
    });
    return out;
}

ObjectPtr KeyFocus::focused() const {
    ObjectPtr f = focus_.lock();
    return f && !f->removed() ? f : nullptr;
}

void KeyFocus::clear() {
    if (ObjectPtr r = ring_.lock()) r->removeSelf();
    ring_.reset();
    focus_.reset();
}

void KeyFocus::focus(const Control& c) {
    clear();
    focus_ = c.object;
    // The centre is kept in content space so that current() can find a control that took this
    // one's place.
    focusX_ = c.cx();
    focusY_ = c.cy();
    Group* parent = c.object->parent();
    if (!parent) return;
    // The ring sits on top of the control's group, in that group's space.
    Box b;
    // Only the control's own transform is applied, because the ring becomes a child of the same
    // parent and gets the outer transforms from it.
    addBounds(*c.object, c.object->localTransform(), b);
    auto ring = display_.newRoundedRect(parent, (b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2, b.x1 - b.x0 + 2 * kRingPad,
                                        b.y1 - b.y0 + 2 * kRingPad, 8);
    ring->setFillColor(1, 1, 1, 0);
    ring->setStrokeColor(1.0f, 0.82f, 0.1f);
    ring->strokeWidth = kRingStroke;
    ring_ = ring;
}

// The newest preference that is on offer wins. The result points into `all`, so the list must
// outlive it.
const KeyFocus::Control* KeyFocus::landing(const std::vector<Control>& all, bool* preferred) const {
    if (preferred) *preferred = true;
    for (auto p = preferred_.rbegin(); p != preferred_.rend(); ++p)
        if (ObjectPtr o = p->lock())
            for (const Control& c : all)
                if (c.object == o) return &c;
    if (preferred) *preferred = false;
    return all.empty() ? nullptr : &all.front();
}

std::vector<KeyFocus::Control>::const_iterator KeyFocus::current(const std::vector<Control>& all) const {
    const ObjectPtr f = focus_.lock();
    if (!f) return all.end();
    auto at = std::find_if(all.begin(), all.end(), [&](const Control& c) { return c.object == f; });
    if (at != all.end() || f->removed()) return at;
    // The focused object still exists but is not on offer, so a sibling whose box holds the old
    // centre takes over: with the centre at (130, 215), one spanning 100 to 160 by 200 to 230
    // matches.
    return std::find_if(all.begin(), all.end(), [&](const Control& c) {
        return c.object->parent() == f->parent() && c.x0 <= focusX_ && focusX_ <= c.x1 && c.y0 <= focusY_ &&
               focusY_ <= c.y1;
    });
}

void KeyFocus::prefer(const ObjectPtr& control) {
    std::erase_if(preferred_, [](const auto& w) { return w.expired(); });
    preferred_.push_back(control);
}

void KeyFocus::scope(const GroupPtr& group, const ObjectPtr& preferred) {
    scope_ = group;
    if (preferred) prefer(preferred);
    const ObjectPtr f = focused();
    // With no focus shown, a new scope does not bring one up; that waits for the first key. A
    // focus already inside the group stays where it is.
    if (!f || !group) return;
    for (const DisplayObject* o = f.get(); o; o = o->parent())
        if (o == group.get()) return;
    const std::vector<Control> all = controls();
    if (const Control* c = landing(all)) focus(*c);
}

// Input must already have the modal root, since controls() searches what Input searches now. The
// old focus is stored even when null, so that closing then restores nothing.
void KeyFocus::modalOpened(const ObjectPtr& preferred) {
    const ObjectPtr f = focused();
    beforeModal_ = f;
    if (preferred) prefer(preferred);
    if (!f) return;
    const std::vector<Control> all = controls();
    if (const Control* c = landing(all)) focus(*c);
    else clear();
}

void KeyFocus::modalClosed() {
    const ObjectPtr back = beforeModal_.lock();
    beforeModal_.reset();
    if (!back) return;
    clear();
    // The modal root must be gone from Input by now, or the old control is not in the list and the
    // focus stays cleared.
    for (const Control& c : controls())
        if (c.object == back) return focus(c);
}

bool KeyFocus::key(const KeyEvent& e) {
    const std::string& k = e.keyName;
    const bool press = k == "enter" || k == "space";
    const bool move = k == "left" || k == "right" || k == "up" || k == "down" || k == "tab" || k == "backtab";
    if (!press && !move) return false;
    if (e.phase == KeyEvent::Phase::Up) {
        if (press) {
            if (ObjectPtr p = pressed_.lock()) {
                // Forgotten before the touch is sent, so a handler that leads back here cannot end
                // the same press twice. The stored point is used even if the control has moved
                // since.
                pressed_.reset();
                input_.touch(TouchEvent::Phase::Ended, kTouchId, pressX_, pressY_);
            }
        }
        return true;
    }
    const std::vector<Control> all = controls();
    auto at = current(all);
    if (at == all.end()) {
        // No focus yet (or it left the screen): the first key shows it on the
        // preferred control, or the first; Enter or Space presses the preferred one.
        if (ObjectPtr r = ring_.lock()) r->removeSelf();
        bool preferred = false;
        const Control* land = landing(all, &preferred);
        if (!land) return true;
        focus(*land);
        // Without a preferred control, Enter or Space only shows the focus, so nothing is pressed
        // that the player had not seen marked.
        if (!press || !preferred) return true;
        at = all.begin() + (land - all.data());
    }
    if (press) {
        pressed_ = at->object;
        pressX_ = at->cx();
        pressY_ = at->cy();
        input_.touch(TouchEvent::Phase::Began, kTouchId, pressX_, pressY_);
        return true;
    }
    if (k == "tab" || k == "backtab") {
        const long n = static_cast<long>(all.size());
        // Both ways wrap round: of 4 controls, Tab from 3 gives 4 % 4 = 0 and Backtab from 0 gives
        // 3 % 4 = 3. Adding n - 1 instead of taking 1 away avoids a negative index.
        const long i = (at - all.begin() + (k == "tab" ? 1 : n - 1)) % n;
        focus(all[static_cast<size_t>(i)]);
        return true;
    }
    // The nearest control that way, a step aside counting three times a step straight on.
    const float dirX = k == "left" ? -1.0f : k == "right" ? 1.0f : 0.0f;
    const float dirY = k == "up" ? -1.0f : k == "down" ? 1.0f : 0.0f;
    // Left and right keep to the row when they can; then anything within
    // about 60 degrees of the way.
    const bool sideways = dirX != 0;
    for (const int pass : {0, 1}) {
        if (pass == 0 && !sideways) continue;
        const Control* best = nullptr;
        float bestScore = std::numeric_limits<float>::max();
        for (const Control& c : all) {
            const float dx = c.cx() - at->cx(), dy = c.cy() - at->cy();
            const float ahead = dx * dirX + dy * dirY;
            const float aside = std::fabs(dirX != 0 ? dy : dx);
            // The first test also rules out the current control, whose distance ahead is 0. The
            // last allows 70 aside for 40 ahead, but not 90.
            if (ahead <= kRowHeight / 2 || (pass == 0 && aside >= kRowHeight) || 2 * ahead < aside) continue;
            // For Down, a control 100 straight below scores 10000 and beats one 60 below and 30
            // aside, at 3600 + 8100 = 11700.
            const float score = ahead * ahead + 9 * aside * aside;
            if (score < bestScore) bestScore = score, best = &c;
        }
        if (best) {
            focus(*best);
            break;
        }
    }
    // The key counts as handled even when nothing lies that way and the focus stays put.
    return true;
}

}  // namespace eng
