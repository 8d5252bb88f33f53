/*
 * Builds display objects and hands them to their group. A maker sets up the new object's own
 * fields first and then calls place(), which stamps it with the next number of one counter shared
 * by all kinds of object and inserts it. The stage and overlay groups are created with the
 * Display; clear() empties them but keeps the groups themselves.
 */
#include "engine/display_factory.hpp"

namespace eng {

Display::Display() : stage_(std::make_shared<Group>()), overlay_(std::make_shared<Group>()) {}

void Display::place(Group* parent, const ObjectPtr& o) {
    // Raised before it is stored, so the first object gets 1 and lastMade() is 0 until something
    // is made.
    o->made_ = ++made_;
    (parent ? parent : stage_.get())->insert(o);
}

std::shared_ptr<Group> Display::newGroup(Group* parent) {
    auto g = std::make_shared<Group>();
    place(parent, g);
    return g;
}

std::shared_ptr<Image> Display::newImage(Group* parent, const std::string& file, float w, float h, BaseDir base) {
    auto i = std::make_shared<Image>(file, base, w, h);
    place(parent, i);
    return i;
}

std::shared_ptr<Shape> Display::newRect(Group* parent, float x, float y, float w, float h) {
    auto s = std::make_shared<Shape>(ObjectKind::Rect, w, h, 0);
    s->x = x;
    s->y = y;
    place(parent, s);
    return s;
}

std::shared_ptr<Shape> Display::newRoundedRect(Group* parent, float x, float y, float w, float h, float radius) {
    auto s = std::make_shared<Shape>(ObjectKind::RoundedRect, w, h, radius);
    s->x = x;
    s->y = y;
    place(parent, s);
    return s;
}

std::shared_ptr<Shape> Display::newCircle(Group* parent, float x, float y, float radius) {
    auto s = std::make_shared<Shape>(ObjectKind::Circle, 0, 0, radius);
    s->x = x;
    s->y = y;
    place(parent, s);
    return s;
}

std::shared_ptr<Line> Display::newLine(Group* parent, float x1, float y1, float x2, float y2) {
    auto l = std::make_shared<Line>();
    l->x = x1;
    l->y = y1;
    l->append(0, 0);
    // Points are relative to the object: a line from (10, 20) to (40, 60) sits at (10, 20) and
    // holds (0, 0) and (30, 40).
    l->append(x2 - x1, y2 - y1);
    place(parent, l);
    return l;
}

std::shared_ptr<Text> Display::newText(Group* parent, const TextOptions& o) {
    auto t = std::make_shared<Text>();
    t->text = o.text;
    t->x = o.x;
    t->y = o.y;
    t->font = o.font;
    t->fontSize = o.fontSize;
    t->boxWidth = o.width;
    t->boxHeight = o.height;
    t->align = o.align;
    // Takes the measurer set at this moment, so setMeasurer() has to come before the first text.
    t->measurer_ = measurer_;
    place(parent, t);
    return t;
}

std::shared_ptr<Text> Display::newEmbossedText(Group* parent, const TextOptions& o) {
    auto t = newText(parent, o);
    t->embossed = true;
    return t;
}

// The loops end because removeSelf() shrinks the group. made_ is not reset, so order numbers keep
// rising.
void Display::clear() {
    while (stage_->numChildren() > 0) stage_->child(stage_->numChildren() - 1)->removeSelf();
    while (overlay_->numChildren() > 0) overlay_->child(overlay_->numChildren() - 1)->removeSelf();
}

}  // namespace eng
