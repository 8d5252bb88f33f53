#pragma once
// The scene graph. Every object is owned by its parent group (a shared_ptr in
// the parent's child list); anything else that refers to an object, such as a
// transition, a timer callback or the touch focus, holds a weak_ptr or checks
// `removed()`, so touching an object after it was removed is harmless.
//
// Positions are in content units (320 by 480). An object's x and y place its
// centre (the anchor point); a group's x and y translate its children, and its
// rotation and scale turn and scale them about the group's origin.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics.hpp"
#include "engine/types.hpp"

namespace eng {

class Group;
class DisplayObject;
using ObjectPtr = std::shared_ptr<DisplayObject>;
using GroupPtr = std::shared_ptr<Group>;

enum class ObjectKind { Group, Image, Text, Rect, RoundedRect, Circle, Line };

// Where an image file is looked up.
enum class BaseDir { Resource, Documents };

struct TouchEvent {
    enum class Phase { Began, Moved, Ended, Cancelled };
    Phase phase = Phase::Began;
    float x = 0, y = 0;            // content units
    float xStart = 0, yStart = 0;  // where this touch began
    long id = 0;                   // which finger (0 = mouse)
    ObjectPtr target;              // the object whose handler is being called
};
// Returns true when the touch is handled: propagation stops there.
using TouchHandler = std::function<bool(const TouchEvent&)>;

// A 2D affine transform: (x, y) -> (a*x + c*y + tx, b*x + d*y + ty).
struct Transform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Transform of(float x, float y, float rotationDeg, float xs, float ys);
    Transform then(const Transform& inner) const;  // this * inner
    Vec2 apply(Vec2 p) const;
    bool invert(Transform& out) const;
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    explicit DisplayObject(ObjectKind kind) : kind_(kind) {}
    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    float x = 0, y = 0;
    float rotation = 0;  // degrees, clockwise on screen
    float xScale = 1, yScale = 1;
    float alpha = 1;
    bool isVisible = true;

    // Fill colour of a shape, colour of a text, tint of an image.
    Color fill;
    // A vertical gradient replaces the fill of a shape when set.
    bool hasGradient = false;
    Color gradientTop, gradientBottom;
    Color stroke{0, 0, 0, 1};
    float strokeWidth = 0;

    // Free fields the game uses to mark controls and remember places.
    std::string id;
    float origx = 0, origy = 0;
    bool hasbutton = false;

    void setFillColor(float r, float g, float b, float a = 1) { fill = {r, g, b, a}; hasGradient = false; }
    void setGradient(Color top, Color bottom) { gradientTop = top; gradientBottom = bottom; hasGradient = true; }
    void setStrokeColor(float r, float g, float b, float a = 1) { stroke = {r, g, b, a}; }
    void scale(float s) { xScale = yScale = s; }

    ObjectKind kind() const { return kind_; }
    // The object's place in the order the display made objects in (0 for one
    // made outside it): a touch ignores what was made after it began.
    uint64_t made() const { return made_; }
    Group* parent() const { return parent_; }
    // True once the object (or an ancestor) was removed from the scene.
    bool removed() const { return removed_; }
    // Detaches the object from its parent and marks it and everything inside it removed.
    void removeSelf();
    void toFront();
    void toBack();

    void setTouchHandler(TouchHandler h) { touch_ = std::move(h); }
    void clearTouchHandler() { touch_ = nullptr; }
    bool hasTouchHandler() const { return static_cast<bool>(touch_); }
    bool callTouch(const TouchEvent& e) const { return touch_ ? touch_(e) : false; }

    Transform localTransform() const { return Transform::of(x, y, rotation, xScale, yScale); }
    // This object's local space to content units, through every ancestor.
    Transform contentTransform() const;
    Vec2 localToContent(float lx, float ly) const { return contentTransform().apply({lx, ly}); }
    Vec2 contentToLocal(float cx, float cy) const;

    // The size the object occupies in its own space (before its scale), centred on its origin.
    virtual float width() const { return 0; }
    virtual float height() const { return 0; }
    // Whether a point in the object's local space lies on it.
    virtual bool containsLocal(Vec2 p) const;

private:
    friend class Group;
    void markRemoved();
    ObjectKind kind_;
    friend class Display;
    Group* parent_ = nullptr;
    bool removed_ = false;
    uint64_t made_ = 0;
    TouchHandler touch_;
};

class Group : public DisplayObject {
public:
    Group() : DisplayObject(ObjectKind::Group) {}
    // Appends (on top), taking the object out of any other group first.
    void insert(const ObjectPtr& child);
    // Inserts at a position from the back (0 = rearmost), clamped to the child count.
    void insertAt(size_t index, const ObjectPtr& child);
    // Detaches a child without marking it removed (for moving it elsewhere).
    void detach(DisplayObject* child);
    size_t numChildren() const { return children_.size(); }
    const ObjectPtr& child(size_t i) const { return children_[i]; }
    const std::vector<ObjectPtr>& children() const { return children_; }
    int indexOf(const DisplayObject* child) const;

    // The bounds of the visible children, in the group's space.
    float width() const override;
    float height() const override;
    bool containsLocal(Vec2 p) const override;  // through any visible child

private:
    friend class DisplayObject;
    std::vector<ObjectPtr> children_;
};

class Image : public DisplayObject {
public:
    Image(std::string file, BaseDir base, float w, float h)
        : DisplayObject(ObjectKind::Image), file(std::move(file)), base(base), w(w), h(h) {}
    std::string file;
    BaseDir base;
    float w, h;
    float width() const override { return w; }
    float height() const override { return h; }
};

class Shape : public DisplayObject {
public:
    Shape(ObjectKind kind, float w, float h, float radius)
        : DisplayObject(kind), w(w), h(h), radius(radius) {}
    float w, h;
    float radius;  // the corner radius of a rounded rectangle; the radius of a circle
    float width() const override { return kind() == ObjectKind::Circle ? radius * 2 : w; }
    float height() const override { return kind() == ObjectKind::Circle ? radius * 2 : h; }
    bool containsLocal(Vec2 p) const override;
};

// A polyline through points given relative to the object's x and y.
class Line : public DisplayObject {
public:
    Line() : DisplayObject(ObjectKind::Line) { strokeWidth = 1; stroke = {1, 1, 1, 1}; }
    std::vector<Vec2> points;
    void append(float px, float py) { points.push_back({px, py}); }
    float width() const override;
    float height() const override;
    bool containsLocal(Vec2 p) const override;
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The size of the laid-out text in content units.
    virtual Vec2 measure(const class Text& text) = 0;
};

class Text : public DisplayObject {
public:
    Text() : DisplayObject(ObjectKind::Text) {}
    std::string text;
    std::string font;        // a font name the engine's font table knows, or a file
    float fontSize = 12;
    float boxWidth = 0;      // 0 = no text box: one line (or lines at '\n') as wide as needed
    float boxHeight = 0;     // 0 = as high as the wrapped text
    // The room a caption has, for texts whose length depends on the language.
    // A text on one line (boxWidth 0) wider than fitWidth is drawn smaller,
    // down to minFontSize (0: 70% of fontSize); still too wide, it wraps at
    // fitWidth at that size when fitHeight leaves room for the lines (and
    // stays on one line, shrunk to fit, where it does not). A text box
    // (boxWidth) whose wrapped lines are taller than fitHeight is drawn
    // smaller until they fit, past the floor if need be (to half its size),
    // so it never overlaps what lies below. 0: no limit.
    float fitWidth = 0;
    float fitHeight = 0;
    float minFontSize = 0;
    TextAlign align = TextAlign::Center;
    bool embossed = false;

    float width() const override;
    float height() const override;

private:
    friend class Display;
    TextMeasurer* measurer_ = nullptr;
};

}  // namespace eng
