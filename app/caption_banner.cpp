// The caption banner: a tilted, brightly coloured bar that drops onto the
// middle of the screen with a spoken caption, sways and leaves upwards.
#include <memory>

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"

namespace bp {
namespace {

constexpr float kContentCentreX = 160;
constexpr float kContentCentreY = 240;
// Height at which the banner waits before its drop and to which it leaves; all three parts of the
// path use group positions, so the pieces inside keep their own offsets.
constexpr float kOffTop = -50;

// Taking one draw from another of the same range centres the tilt on zero: 7 and 4 give 3, 4 and 7
// give -3. The first draw has its own statement because C++ does not fix the order in which the
// operands of a subtraction are evaluated.
float randomTilt(eng::Random& r) {
    const int a = r.random(1, 10);
    return static_cast<float>(a - r.random(1, 10));
}

}  // namespace

eng::GroupPtr KeySound::makeCaptionBanner(eng::Group* parent, const std::string& caption) {
    eng::Display& d = game_.engine.display;
    eng::Random& r = game_.engine.random;
    eng::GroupPtr g = d.newGroup(parent);

    auto bar = d.newRoundedRect(g.get(), 0, 0, 320, 30, 5);
    const int red = r.random(50, 150), green = r.random(50, 150), blue = r.random(50, 150);
    bar->setFillColor(red / 255.0f, green / 255.0f, blue / 255.0f);
    bar->alpha = 0.8f;
    bar->setStrokeColor(0, 0, 0);
    bar->strokeWidth = 3;

    // A white strip with the bar image on it, above and (turned over) below.
    auto strip = [&](float stripY, float imageY, float rotation) {
        auto white = d.newRect(g.get(), 0, stripY, 320, 13);
        white->setFillColor(1, 1, 1);
        white->alpha = 0.7f;
        auto image = d.newImage(g.get(), "bar2.png", 320, 10);
        image->y = imageY;
        image->rotation = rotation;
    };
    strip(-16, -15, 0);
    strip(20, 21, 180);

    eng::TextOptions t;
    t.text = game_.engine.catalog.tr(caption.c_str());
    t.font = game_.gameconfig.getfont()[0];
    t.fontSize = 25;
    auto text = d.newText(g.get(), t);
    text->fitWidth = 290;  // the bar, less its tilt's reach
    text->setFillColor(1, 1, 1);
    return g;
}

// Chains three transitions, 1.5 seconds in all: 300 ms down to y 240, 1000 ms to y 230 with a
// fresh tilt, then 200 ms back up to y -50 while straightening. Each call has its own group and
// list, so banners that overlap do not cancel each other.
void KeySound::showCaptionBanner(const std::string& caption) {
    eng::Timeline& tl = game_.engine.timeline;
    eng::Random& r = game_.engine.random;
    eng::GroupPtr g = makeCaptionBanner(nullptr, caption);
    g->x = kContentCentreX;
    g->rotation = randomTilt(r);
    g->y = kOffTop;

    // The banner's own transitions, cancelled when it is taken down.
    auto list = std::make_shared<eng::TrackedList>();
    // The callbacks outlast this call, so they hold weak references and lock them again at each
    // step; a banner or module that has gone ends the chain.
    std::weak_ptr<eng::DisplayObject> weak = g;
    std::weak_ptr<KeySound*> self = self_;
    // The timeline and random source belong to the engine, so capturing them by reference stays
    // valid after this function returns. The list is a local, so it is captured as a shared
    // pointer.
    auto leave = [&tl, &r, list, weak, self] {
        auto banner = weak.lock();
        auto alive = self.lock();
        if (!banner || !alive) return;
        list->add(tl.to(banner, 1000, {.y = kContentCentreY - 10, .rotation = randomTilt(r)}, [&tl, list, weak, self] {
            auto banner = weak.lock();
            if (!banner || !self.lock()) return;
            list->add(tl.to(banner, 200, {.y = kOffTop, .rotation = 0}, [&tl, list, weak, self] {
                auto alive = self.lock();
                if (!alive) return;
                (*alive)->game_.gameconfig.groupClean(weak.lock());
                list->cancelAll(tl);
            }));
        }));
    };
    list->add(tl.to(g, 300, {.y = kContentCentreY}, leave));
}

}  // namespace bp
