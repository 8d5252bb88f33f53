/*
 * Builds two scenes for drawing: a fixed one that varies fill, stroke, gradient, scale, rotation,
 * alpha and text layout, and one of any size whose objects are kept moving. Both are laid out by
 * plain arithmetic with no random draw, so the same arguments give the same scene each time.
 */
#include "tests/support/showcase.hpp"

namespace testing_support {

using namespace eng;

GroupPtr buildShowcase(Engine& e) {
    auto& d = e.display;
    auto g = d.newGroup();
    Group* p = g.get();
    auto bg = d.newImage(p, "bg2.jpg", 360, 570);
    bg->x = 160;
    bg->y = 240;
    auto rect = d.newRect(p, 60, 60, 80, 50);
    rect->setFillColor(0.9f, 0.2f, 0.2f);
    rect->strokeWidth = 3;
    rect->setStrokeColor(1, 1, 1);
    auto grad = d.newRoundedRect(p, 160, 60, 90, 50, 12);
    grad->setGradient({1, 0.9f, 0.3f, 1}, {0.9f, 0.4f, 0.1f, 1});
    grad->strokeWidth = 2;
    grad->setStrokeColor(0.3f, 0.1f, 0, 1);
    auto circle = d.newCircle(p, 260, 60, 28);
    circle->setFillColor(0.2f, 0.5f, 1.0f, 0.8f);
    circle->strokeWidth = 4;
    circle->setStrokeColor(0, 0, 0.3f);
    auto line = d.newLine(p, 20, 110, 300, 130);
    line->strokeWidth = 3;
    line->stroke = {0.1f, 0.8f, 0.2f, 1};
    // A third point, which makes the line bend downwards at its right end.
    line->append(300, 160);
    auto rotated = d.newRect(p, 60, 170, 60, 20);
    rotated->rotation = 30;
    rotated->setFillColor(0.5f, 0.2f, 0.8f);
    auto scaled = d.newImage(p, "candya.png", 34, 34);
    scaled->x = 150;
    scaled->y = 180;
    scaled->xScale = 1.6f;
    scaled->yScale = 0.8f;
    auto tinted = d.newImage(p, "candyb.png", 34, 34);
    tinted->x = 210;
    tinted->y = 180;
    tinted->setFillColor(0.4f, 1, 0.4f);
    auto faded = d.newImage(p, "candyc.png", 34, 34);
    faded->x = 260;
    faded->y = 180;
    faded->alpha = 0.4f;
    // The file name is meant not to exist, so the scene also covers an image that cannot be
    // loaded.
    auto missing = d.newImage(p, "no-such-image.png", 34, 34);
    missing->x = 290;
    missing->y = 230;
    // Large enough to be plain to see in the picture if invisible objects were ever drawn.
    auto hidden = d.newRect(p, 160, 240, 300, 300);
    hidden->isVisible = false;
    auto plain = d.newText(p, {"Plain text", 80, 240, "slab", 20});
    plain->setFillColor(0.1f, 0.1f, 0.1f);
    auto emb = d.newEmbossedText(p, {"Embossed", 220, 240, "slab", 22});
    emb->setFillColor(1, 0.85f, 0.2f);
    auto boxed = d.newText(p, {"A text box that wraps its words inside the width it is given.", 160, 320, "hand", 16,
                               260, 80, TextAlign::Left});
    boxed->setFillColor(0.05f, 0.05f, 0.3f);
    auto right = d.newText(p, {"right aligned", 160, 390, "condensed", 16, 260, 30, TextAlign::Right});
    right->setFillColor(0.5f, 0, 0);
    // Panel and label both sit at the group's own origin, so the group's position and rotation
    // carry them together.
    auto inner = d.newGroup(p);
    inner->x = 160;
    inner->y = 440;
    inner->rotation = -8;
    auto panel = d.newRoundedRect(inner.get(), 0, 0, 200, 40, 8);
    panel->setFillColor(1, 1, 1, 0.85f);
    auto label = d.newText(inner.get(), {"a turned group", 0, 0, "hand", 18});
    label->setFillColor(0.2f, 0.2f, 0.2f);
    return g;
}

// Needs at least one object when transitions are asked for, because the target is picked modulo
// the object count.
GroupPtr buildBusyScene(Engine& e, int objects, int transitions) {
    auto g = e.display.newGroup();
    std::vector<ObjectPtr> all;
    for (int i = 0; i < objects; ++i) {
        // The steps scatter objects without randomness and keep x in 20 to 299 and y in 20 to 459.
        // For i = 9, x is 20 + 333 % 280 = 73 and y is 20 + 477 % 440 = 57.
        const float x = static_cast<float>(20 + (i * 37) % 280), y = static_cast<float>(20 + (i * 53) % 440);
        ObjectPtr o;
        switch (i % 4) {
            case 0: o = e.display.newImage(g.get(), "candya.png", 34, 34); break;
            case 1: o = e.display.newRoundedRect(g.get(), 0, 0, 30, 30, 6); break;
            case 2: o = e.display.newCircle(g.get(), 0, 0, 14); break;
            default: o = e.display.newImage(g.get(), "candyd.png", 34, 34); break;
        }
        o->x = x;
        o->y = y;
        all.push_back(o);
    }
    for (int i = 0; i < transitions; ++i) {
        // Wraps round when there are more transitions than objects: with 3 objects, 5 transitions
        // go to 0, 1, 2, 0 and 1, so some objects carry several at once.
        const auto& o = all[static_cast<size_t>(i) % all.size()];
        // The duration is so long that the transitions go on running and the load per frame stays
        // even.
        e.timeline.to(o, 1e9, {.x = o->x + 50, .rotation = 360, .alpha = 0.5f});
    }
    return g;
}

}  // namespace testing_support
