/*
 * Holds the geometry and the tree editing of the scene graph. Points go from an object's own space
 * to its parent's through localTransform, and contentTransform chains these steps up to the root;
 * hit tests go the other way through invert. A group's list owns its children while each child
 * keeps a plain pointer back, so insertAt and detach change both together, and reordering and
 * removal are built on them.
 */
#include "engine/display.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

Transform Transform::of(float x, float y, float rotationDeg, float xs, float ys) {
    // Unturned (most objects, every frame): the same numbers without the library call.
    if (rotationDeg == 0) return {xs, 0, 0, ys, x, y};
    const float r = rotationDeg * 3.14159265358979f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    // Scale first, then rotate, then translate. y points down, so a positive
    // angle turns clockwise on screen.
    return {cs * xs, sn * xs, -sn * ys, cs * ys, x, y};
}

// Composes so that m acts on a point first and this transform second. A parent at x 10 with scale
// 2 and a child at x 3 give tx = 2 * 3 + 10 = 16.
Transform Transform::then(const Transform& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
}

Vec2 Transform::apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

// Fails when the determinant is almost zero, as with a scale of 0, and then leaves out untouched.
// out must be another object than this one, since its fields are written while a to d are still
// being read.
bool Transform::invert(Transform& out) const {
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    const float id = 1.0f / det;
    out.a = d * id;
    out.b = -b * id;
    out.c = -c * id;
    out.d = a * id;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

void DisplayObject::markRemoved() {
    removed_ = true;
    touch_ = nullptr;
    if (kind_ == ObjectKind::Group) {
        for (auto& c : static_cast<Group*>(this)->children_) c->markRemoved();
    }
}

void DisplayObject::removeSelf() {
    // Keep ourselves alive while the parent lets go of us.
    auto keep = shared_from_this();
    if (parent_) parent_->detach(this);
    markRemoved();
}

void DisplayObject::toFront() {
    if (!parent_) return;
    // Holds the object through the detach, since the parent's list may own the last pointer to it.
    auto keep = shared_from_this();
    Group* p = parent_;
    p->detach(this);
    p->insert(keep);
}

void DisplayObject::toBack() {
    if (!parent_) return;
    auto keep = shared_from_this();
    Group* p = parent_;
    p->detach(this);
    p->insertAt(0, keep);
}

Transform DisplayObject::contentTransform() const {
    Transform t = localTransform();
    for (const Group* p = parent_; p; p = p->parent()) t = p->localTransform().then(t);
    return t;
}

Vec2 DisplayObject::contentToLocal(float cx, float cy) const {
    Transform inv;
    // A flattened object has no inverse; the far-off point makes ordinary bounds tests miss.
    if (!contentTransform().invert(inv)) return {1e9f, 1e9f};
    return inv.apply({cx, cy});
}

bool DisplayObject::containsLocal(Vec2 p) const {
    const float hw = width() / 2, hh = height() / 2;
    return p.x >= -hw && p.x <= hw && p.y >= -hh && p.y <= hh;
}

void Group::insert(const ObjectPtr& child) { insertAt(children_.size(), child); }

void Group::insertAt(size_t index, const ObjectPtr& child) {
    if (!child || child.get() == this) return;
    // The old place is given up before the index is clamped, so the index counts the list without
    // the child. Moving A in A, B, C to index 3 clamps to 2 and gives B, C, A.
    if (child->parent_) child->parent_->detach(child.get());
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<long>(index), child);
    child->parent_ = this;
}

void Group::detach(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const ObjectPtr& c) { return c.get() == child; });
    if (it == children_.end()) return;
    (*it)->parent_ = nullptr;
    // This may destroy the child, so its parent_ is cleared above and callers that still need the
    // child hold their own pointer.
    children_.erase(it);
}

int Group::indexOf(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

namespace {
// Bounds of a group's visible children in the group's own space.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    void add(Vec2 q) {
        // The first point sets all four edges; otherwise the box would stretch to the origin, and
        // points from 50 to 70 would measure 70 wide instead of 20.
        if (!any) {
            *this = {q.x, q.y, q.x, q.y, true};
            return;
        }
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
};
Box childBounds(const Group& g) {
    Box b;
    for (const auto& c : g.children()) {
        if (!c->isVisible) continue;
        const Transform t = c->localTransform();
        const float hw = c->width() / 2, hh = c->height() / 2;
        if (c->kind() == ObjectKind::Group) {
            // A group's box is not centred on its origin: use its children.
            const Box inner = childBounds(static_cast<const Group&>(*c));
            if (!inner.any) continue;
            const Vec2 corners[4] = {{inner.x0, inner.y0}, {inner.x1, inner.y0}, {inner.x0, inner.y1}, {inner.x1, inner.y1}};
            for (auto p : corners) b.add(t.apply(p));
            continue;
        }
        const Vec2 corners[4] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
        for (auto p : corners) b.add(t.apply(p));
    }
    return b;
}
}  // namespace

float Group::width() const {
    const Box b = childBounds(*this);
    return b.any ? b.x1 - b.x0 : 0;
}

float Group::height() const {
    const Box b = childBounds(*this);
    return b.any ? b.y1 - b.y0 : 0;
}

bool Group::containsLocal(Vec2 p) const {
    for (const auto& c : children_) {
        // Children that cannot be seen take no hits, nor does one scaled to nothing, which the
        // inverse below rejects.
        if (!c->isVisible || c->alpha <= 0) continue;
        Transform inv;
        if (!c->localTransform().invert(inv)) continue;
        if (c->containsLocal(inv.apply(p))) return true;
    }
    return false;
}

bool Shape::containsLocal(Vec2 p) const {
    if (kind() == ObjectKind::Circle) return p.x * p.x + p.y * p.y <= radius * radius;
    return DisplayObject::containsLocal(p);
}

namespace {
Box pointBounds(const std::vector<Vec2>& pts) {
    Box b;
    for (auto p : pts) b.add(p);
    return b;
}
}  // namespace

float Line::width() const {
    const Box b = pointBounds(points);
    return b.x1 - b.x0 + strokeWidth;
}

float Line::height() const {
    const Box b = pointBounds(points);
    return b.y1 - b.y0 + strokeWidth;
}

bool Line::containsLocal(Vec2 p) const {
    // Points are relative to the line's origin, not centred on it.
    const Box b = pointBounds(points);
    const float pad = strokeWidth / 2;
    // Hits are tested against the padded bounding box, not the segments; b.any keeps a line
    // without points from being hit at its origin.
    return b.any && p.x >= b.x0 - pad && p.x <= b.x1 + pad && p.y >= b.y0 - pad && p.y <= b.y1 + pad;
}

float Text::width() const {
    if (boxWidth > 0) return boxWidth;
    return measurer_ ? measurer_->measure(*this).x : 0;
}

float Text::height() const {
    if (boxHeight > 0) return boxHeight;
    return measurer_ ? measurer_->measure(*this).y : 0;
}

}  // namespace eng
