/*
 * Builds the backdrop shared by the screens, preloads images and sounds, then either jumps to the
 * finished state or plays the splash as a chain of timers and transitions. In the splash, main
 * fades the captions out and the backdrop in, the end of that fade starts logoPhase, and its last
 * timer calls finish, which opens the main menu. Pending splash steps are tracked in transitions_
 * and timers_, so that finish can cancel them together. The flying insect's timer is kept out of
 * those lists and ends itself.
 */
#include "app/startup.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "screens/mainscreen.hpp"

namespace bp {

// The size is repeated in the header's extern declaration, and main walks the whole array. With
// fewer names than 44 the last entries would be null pointers passed to newImage.
const char* const kPreloadedImages[44] = {
    "bar2.png",    "bar3.png",    "candya.png",  "candya1.png",       "candya2.png",   "candyb.png",
    "candyb1.png", "candyb2.png", "candyc.png",  "candyc1.png",       "candyc2.png",   "candyd.png",
    "candyd1.png", "candyd2.png", "candye.png",  "candye1.png",       "candye2.png",   "candyf.png",
    "candyf1.png", "candyf2.png", "candyam.png", "candybm.png",       "candycm.png",   "candydm.png",
    "candyem.png", "candyfm.png", "jelly2.png",  "twirl.png",         "ing1.png",      "ing2.png",
    "ing3.png",    "ing4.png",    "colored_stars.png", "snow.png",    "icing.png",     "candyz.png",
    "net.png",     "spark.png",   "smoke.png",   "scarabfly.png",     "scarabshadow.png", "worm3.png",
    "worm2.png",   "worm1.png"};

namespace {
// "https://www.example.org/" -> "WWW.EXAMPLE.ORG"
std::string shownAddress(std::string url) {
    for (const char* scheme : {"https://", "http://"})
        if (url.rfind(scheme, 0) == 0) url = url.substr(std::string(scheme).size());
    while (!url.empty() && url.back() == '/') url.pop_back();
    // The lambda takes unsigned char because std::toupper is undefined for the negative values a
    // plain char can hold.
    std::transform(url.begin(), url.end(), url.begin(), [](unsigned char c) { return std::toupper(c); });
    return url;
}
}  // namespace

void Startup::main(bool skipSplash) {
    auto& e = game_.engine;
    auto& d = e.display;
    auto& cfg = game_.gameconfig;
    constexpr float cx = eng::kContentWidth / 2, cy = eng::kContentHeight / 2;

    // The backdrop lies behind every screen, whenever that screen's groups were made.
    backdrop_ = d.newGroup();
    backdrop_->toBack();
    eng::GroupPtr logos = game_.mainscreen.getLogoGroup();
    // The 1 by 1 images belong to the backdrop group, which this object holds, so they outlast the
    // splash.
    for (const char* name : kPreloadedImages) d.newImage(backdrop_.get(), name, 1, 1);

    background_ = d.newImage(backdrop_.get(), "bg2.jpg", 360, 570);
    background_->x = cx;
    background_->y = cy;
    windmill_ = d.newImage(backdrop_.get(), "windmill.png", 150, 150);
    windmill_->x = 245;
    windmill_->y = 120;
    background_->alpha = windmill_->alpha = 0.01f;
    // The order matters: the windmill goes behind the preloaded images first, then the background
    // goes behind the windmill. Swapped, the background would cover it.
    windmill_->toBack();
    background_->toBack();

    // The callback holds the windmill weakly, so the repeating timer does not itself keep the
    // image alive.
    std::weak_ptr<eng::DisplayObject> mill = windmill_;
    Windmill w{windmill_, e.timeline.timer(
                              10,
                              [mill](const eng::TimerEvent&) {
                                  if (auto m = mill.lock()) m->rotation += 1;
                              },
                              0)};
    cfg.setwindmill(w);
    // Stopped as soon as it is made; in the splash, showSubtitle gets the handle back from the
    // config and resumes it.
    e.timeline.pause(w.timer);

    game_.keysound.preloadDefaults();

    if (skipSplash) {
        background_->alpha = windmill_->alpha = 1;
        // The logos are in place, flown off as if the player had left the
        // menu through Play: going home drops them in like after any level.
        placeLogos(true);
        game_.mainscreen.setCanscatter();
        logos->y = -600;
        cfg.openSettings();
        game_.keysound.ambience();
        // captions_ has not been made on this path, so captions() returns a null pointer. Unlike
        // finish, this branch does not show the main menu.
        finished_ = true;
        return;
    }

    const std::vector<std::string> fonts = cfg.getfont();
    captions_ = d.newGroup();
    // Each a line from its left end to the screen's edge; a font that draws
    // it wider (another script's) draws it smaller.
    constexpr float kAddressLeft = cx + 30 - 160, kQuoteLeft = cx + 55 - 200;
    // x is the middle of the text box, so a left edge L needs x = (L + width) / 2 and a box of
    // width - L. If the content were 320 wide, L would be 160 + 30 - 160 = 30, giving a box 290
    // wide centred on 175, from 30 to 320.
    auto address = d.newText(captions_.get(), {shownAddress(cfg.getAppConfig().url) + " MMXIV",
                                               (kAddressLeft + eng::kContentWidth) / 2, cy - 5, fonts[0], 25,
                                               eng::kContentWidth - kAddressLeft, 100, eng::TextAlign::Left});
    address->fitHeight = 40;
    auto quote = d.newText(captions_.get(), {game_.engine.catalog.tr("\"Gadgewick in his secret laboratory.\""),
                                             (kQuoteLeft + eng::kContentWidth) / 2, cy + 25, fonts[1], 12,
                                             eng::kContentWidth - kQuoteLeft, 100, eng::TextAlign::Left});
    quote->fitHeight = 20;
    quote->setFillColor(0.8f, 0.8f, 0.8f);

    // The splash adds up to five seconds: one with the captions, one for this cross-fade, and
    // three in logoPhase before finish.
    timers_.add(e.timeline.timer(1000, [this](const eng::TimerEvent&) {
        auto& tl = game_.engine.timeline;
        transitions_.add(tl.to(captions_, 1000, {.alpha = 0.01f}));
        // One of the three equal fades carries the completion callback, so logoPhase starts once.
        transitions_.add(tl.to(background_, 1000, {.alpha = 1}, [this] { logoPhase(); }));
        transitions_.add(tl.to(windmill_, 1000, {.alpha = 1}));
    }));
}

void Startup::placeLogos(bool visible) {
    auto& d = game_.engine.display;
    eng::GroupPtr logos = game_.mainscreen.getLogoGroup();
    // Each call adds a new pair of images to the logo group, so it must run once per start-up;
    // main's skip branch and logoPhase each call it, and a run takes one of the two.
    title_ = d.newImage(logos.get(), "title.png", 200, 146);
    title_->x = 100;
    title_->y = 150;
    subtitle_ = d.newImage(logos.get(), "dezovidadera.png", 200, 41);
    subtitle_->x = 150;
    subtitle_->y = 220;
    title_->isVisible = subtitle_->isVisible = visible;
}

void Startup::logoPhase() {
    auto& e = game_.engine;
    placeLogos(false);

    const float x0 = static_cast<float>(e.random.random(100, 200));
    // The four delays count from the same moment, not from each other. x0 is captured by value
    // because the local is gone when the timer fires.
    timers_.add(e.timeline.timer(1, [this, x0](const eng::TimerEvent&) { insectFlight(x0, 600); }));
    timers_.add(e.timeline.timer(1500, [this](const eng::TimerEvent&) {
        title_->isVisible = true;
        game_.gameconfig.popdown(transitions_, title_);
    }));
    timers_.add(e.timeline.timer(2000, [this](const eng::TimerEvent&) { showSubtitle(); }));
    timers_.add(e.timeline.timer(3000, [this](const eng::TimerEvent&) { finish(); }));
}

void Startup::showSubtitle() {
    subtitle_->isVisible = true;
    // The windmill starts turning as the subtitle appears, two seconds into the logo phase.
    game_.engine.timeline.resume(game_.gameconfig.returnwindmill().timer);
    game_.gameconfig.popdown(transitions_, subtitle_);
}

void Startup::finish() {
    auto& tl = game_.engine.timeline;
    // Cancelled before the captions are cleaned away, so that no tracked step goes on working on a
    // removed group.
    transitions_.cancelAll(tl);
    timers_.cancelAll(tl);
    game_.gameconfig.groupClean(captions_);
    captions_.reset();
    game_.gameconfig.openSettings();
    game_.keysound.ambience();
    // Set before show(), so code run by the menu's opening already sees finished() as true.
    finished_ = true;
    game_.mainscreen.show();
}

void Startup::insectFlight(float x0, float y0) {
    auto& e = game_.engine;
    game_.keysound.swarm();
    // On the stage itself, not in a screen's group: it keeps flying over the menu.
    auto insect = e.display.newImage(nullptr, "scarabfly.png", 40, 40);
    struct Flight {
        float ry, rx, w, angle = 0, speed = 0.13f, baseline;
    };
    Flight f;
    f.ry = static_cast<float>(e.random.random(25, 50));
    f.rx = static_cast<float>(e.random.random(25, 50));
    // The angle step is 0.05 to 0.10 radians a tick, a full circle in about 126 to 63 ticks; the
    // coin toss below picks the direction.
    f.w = static_cast<float>(e.random.random(5, 10)) / 100.0f;
    if (e.random.random(1, 2) == 1) f.w = -f.w;
    // The cosine is close to 1 on the first tick, so taking ry off here starts the path near y0:
    // with y0 600 and ry 40 the baseline is 560, and the first y is just under 600.
    f.baseline = y0 - f.ry;
    insect->x = x0 - f.rx;
    insect->y = y0 - f.ry;
    // Shared so that the changing flight values outlive this call and carry over from tick to
    // tick.
    auto flight = std::make_shared<Flight>(f);
    std::weak_ptr<eng::DisplayObject> weak = insect;
    auto* timeline = &e.timeline;
    // The handle is not added to timers_, so finish leaves the flight running. The callback
    // captures the timeline, not this object.
    e.timeline.timer(
        1,
        [flight, weak, x0, timeline](const eng::TimerEvent& ev) {
            // The image may have been removed elsewhere; the timer repeats without a count, so it
            // has to cancel itself here too.
            auto o = weak.lock();
            if (!o || o->removed()) {
                timeline->cancel(ev.handle);
                return;
            }
            Flight& fl = *flight;
            // The climb speeds up: the baseline rises 0.26 on the first tick, 0.39 on the second,
            // and about 670 in all after 100 ticks, when the scale has grown by 2.
            fl.speed += 0.13f;
            fl.baseline -= fl.speed;
            o->xScale += 0.02f;
            o->yScale += 0.02f;
            fl.angle += fl.w;
            o->x = x0 + std::sin(fl.angle) * fl.rx;
            o->y = fl.baseline + std::cos(fl.angle) * fl.ry;
            fl.ry -= 0.02f;
            // y grows downwards, so this is well above the top edge. The timer is cancelled along
            // with the image's removal, which ends the flight.
            if (o->y <= -100) {
                timeline->cancel(ev.handle);
                o->removeSelf();
            }
        },
        0);
}

}  // namespace bp
