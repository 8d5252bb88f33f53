/*
 * Builds the main menu, answers its taps and keys, and hands over to the mode selection. show()
 * first runs free(), then makes the menu group, gives the controls one shared touch handler and
 * starts the entrance. Taps reach touch(), which picks the action by the control's id, so an id
 * set in show() and its branch there must change together. Transitions and timers that capture the
 * screen are held in transitions_ or promoTimer_, so that free() can cancel them before the groups
 * go. The logo group stands apart: free() leaves it in place, and its flight out isn't tracked.
 */
#include "screens/mainscreen.hpp"

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "engine/log.hpp"
#include "promo/about.hpp"
#include "promo/howto.hpp"
#include "promo/promotions.hpp"
#include "screens/choosemain.hpp"
#include "screens/exitdialog.hpp"
#include "ui/controls.hpp"

namespace bp {

namespace {
constexpr float kCx = eng::kContentWidth / 2;
constexpr double kPromotionDelayMs = 5000;
constexpr double kEntranceMs = 1000;
constexpr double kPlayPopMs = 400;  // popdot's two steps
// The logos take 100 ms longer than the menu, so they are still flying when the end of the menu's
// slide frees it.
constexpr double kLeaveMs = 400, kLogosLeaveMs = 500, kPlaySlideMs = 500;
const eng::Color kWhite{1, 1, 1, 1};
}  // namespace

MainScreen::~MainScreen() {
    // The listener captures this, so it must not outlive the screen; 0 means none is registered.
    if (keyListener_) game_.engine.input.removeKeyListener(keyListener_);
}

eng::GroupPtr MainScreen::getLogoGroup() {
    if (!logo_) logo_ = game_.engine.display.newGroup();
    return logo_;
}

eng::ObjectPtr MainScreen::icon(const char* file, float x, float y) {
    // Needs menu_ to be made already, since the image becomes its child.
    auto i = game_.engine.display.newImage(menu_.get(), file, 25, 25);
    i->x = x;
    i->y = y;
    return i;
}

void MainScreen::show() {
    auto& e = game_.engine;
    auto& d = e.display;
    auto& tl = e.timeline;
    GameConfig& cfg = game_.gameconfig;
    const AppConfig& app = cfg.getAppConfig();

    Windmill& mill = cfg.returnwindmill();
    if (mill.timer) tl.resume(mill.timer);
    // Has to come before the listener and the groups are made: it removes the earlier showing's
    // listener, which would otherwise answer the same key a second time, and it would tear down
    // anything built before it.
    free();
    cfg.setEnv();
    promoTimer_ = {};
    keyListener_ = e.input.addKeyListener([this](const eng::KeyEvent& k) { return keyUp(k); });
    const Adjustments adj = cfg.getAdj();
    const std::vector<std::string> fonts = cfg.getfont();
    const eng::TouchHandler handler = [this](const eng::TouchEvent& t) { return touch(t); };

    menu_ = d.newGroup();
    // Play is the menu group's first object: the promotion card moves it by that place.
    play_ = d.newImage(menu_.get(), "playbtn.png", 90, 90);
    play_->x = kCx;
    play_->y = 320;
    play_->id = "menu";
    play_->setTouchHandler(handler);

    game_.promotions.refresh();
    promoTimer_ = tl.timer(kPromotionDelayMs, [this](const eng::TimerEvent&) {
        promoTimer_ = {};
        offerPromotion();
    });
    // Whatever musicstate says: the menu always has its music.
    game_.keysound.ambienceOn();

    like_ = d.newGroup(menu_.get());
    like_->x = 280 + adj.dot_x;
    like_->y = 32;
    like_->id = "fb";
    d.newImage(like_.get(), "fb.png", 27, 27)->y = -6;
    caption(d, like_.get(), game_.engine.catalog.tr("Like us!"), 0, 14, fonts[1], 10, {0, 0, 0.6f, 1}, false)->fitWidth = 70;
    like_->setTouchHandler(handler);

    eng::GroupPtr logos = getLogoGroup();
    // The flight out that leaveThroughPlay() starts isn't in transitions_, so free() hasn't
    // stopped it. Were the menu shown again within its 500 ms, it would go on pulling the logos to
    // y -600.
    tl.cancelTransitionsOf(logos.get());
    logos->scale(1);
    logos->alpha = 1;
    if (canscatter_) {
        logos->y = -10;
        cfg.popdown(transitions_, logos);
    }

    // The bottom panel: a random very dark fill, an outline of a random primary or grey.
    eng::Random& r = e.random;
    auto panel = d.newRect(menu_.get(), kCx, 428, 600, 100);
    // A draw of 7 gives 0.07. The draws are separate initialisers, so they run in the order red,
    // green, blue; as arguments of one call their order would be unspecified, and the same random
    // sequence could give another colour.
    const float red = static_cast<float>(r.random(5, 9)) / 100, green = static_cast<float>(r.random(5, 9)) / 100;
    const float blue = static_cast<float>(r.random(5, 9)) / 100;
    panel->setFillColor(red, green, blue);
    panel->alpha = 0.8f;
    panel->strokeWidth = 5;
    const float sr = static_cast<float>(r.random(0, 1)), sg = static_cast<float>(r.random(0, 1));
    const float sb = static_cast<float>(r.random(0, 1));
    panel->setStrokeColor(sr, sg, sb);
    for (float y : {380.0f, 475.0f}) {
        auto bar = d.newImage(menu_.get(), "bar2.png", 700, 8);
        bar->x = kCx;
        bar->y = y;
        // Of the two bars the one at 475 passes this test, so it lies turned half round against
        // the one at 380.
        if (y > 400) bar->rotation = 180;
    }

    auto more = caption(d, menu_.get(), game_.engine.catalog.tr("More Puzzles"), kCx + 80, 455, fonts[1], 16, kWhite);
    more->fitWidth = 130;
    more->id = "moregames";
    more->setTouchHandler(handler);
    // Placed from the caption's measured width, so a longer translation moves the icon left: a
    // width of 100 puts it at kCx + 80 - 50 - 15 = kCx + 15.
    auto moreIcon = icon("candya.png", more->x - more->width() / 2 - 15, 455);
    // Any value other than "T" hides both the caption and its icon; the entrance changes their
    // alpha but not this flag.
    more->isVisible = moreIcon->isVisible = app.showotherapp == "T";

    speakOn_ = d.newImage(menu_.get(), "speakon.png", 30, 30);
    speakOff_ = d.newImage(menu_.get(), "speakoff.png", 30, 30);
    // Both images lie on the same spot with the same id, and one of them is visible at a time;
    // touch() swaps them.
    for (const auto& s : {speakOn_, speakOff_}) {
        s->x = 70 + adj.menu_x;
        s->y = 22;
        s->id = "speaker";
        s->setTouchHandler(handler);
    }
    speakOn_->isVisible = app.soundstate == "on";
    speakOff_->isVisible = !speakOn_->isVisible;

    caption(d, menu_.get(), game_.engine.catalog.tr("Quorvane Presents"), kCx, 70, fonts[1], 12, {0.667f, 0.267f, 0, 1})->fitWidth = 200;

    auto about = caption(d, menu_.get(), game_.engine.catalog.tr("About"), 80 + adj.menu_x, 455, fonts[1], 16, kWhite);
    about->fitWidth = 100;
    about->id = "about";
    about->setTouchHandler(handler);
    auto aboutIcon = icon("candyb.png", about->x - 45, 455);

    auto exit = d.newImage(menu_.get(), "exit.png", 25, 27);
    exit->x = 30 + adj.menu_x;
    exit->y = 25;
    exit->id = "exit";
    exit->setTouchHandler(handler);

    // The language choice, under the top row: its name in the language in use.
    auto language = caption(d, menu_.get(), game_.engine.catalog.tr("Language"), 175, 24, fonts[1], 12, {0, 0, 0.6f, 1}, false);
    language->fitWidth = 80;
    language->id = "language";
    language->setTouchHandler(handler);

    auto howto = caption(d, menu_.get(), game_.engine.catalog.tr("How to Play"), kCx, 415, fonts[1], 16, kWhite);
    howto->fitWidth = 220;
    howto->id = "howto";
    howto->setTouchHandler(handler);
    auto howtoIcon = icon("candyf.png", kCx - 70, 415);

    // The entrance: the controls fade in, the panel fades down, Play pops.
    play_->scale(0.01f);
    // The element type is spelled out because the list mixes group and object pointers, from which
    // a bare braced list could not deduce one.
    for (const eng::ObjectPtr& o : std::initializer_list<eng::ObjectPtr>{
             like_, more, speakOn_, speakOff_, about, exit, howto, moreIcon, aboutIcon, howtoIcon}) {
        o->alpha = 0.01f;
        transitions_.add(tl.to(o, kEntranceMs, {.alpha = 1}));
    }
    // The panel starts at 0.8, so this dims it while the controls brighten.
    transitions_.add(tl.to(panel, kEntranceMs, {.alpha = 0.5f}));
    cfg.popdot(transitions_, play_);
    playPopping_ = true;
    // Tracked like the transitions, so it can't fire after free(); the next showing sets the flag
    // again and starts its own timer.
    transitions_.add(tl.timer(kPlayPopMs, [this](const eng::TimerEvent&) { playPopping_ = false; }));
}

// show() calls this before anything has been built, and the slide in leaveThroughPlay() calls it
// from its own end callback, so the steps must cope with null groups, empty handles and a tracked
// transition that is just finishing.
void MainScreen::free() {
    languages_.free();
    auto& e = game_.engine;
    if (keyListener_) e.input.removeKeyListener(keyListener_);
    // Cleared so that neither a second free() nor the destructor removes the listener again.
    keyListener_ = 0;
    // Goes before the groups are cleaned, as the transitions still act on objects inside them.
    transitions_.cancelAll(e.timeline);
    game_.gameconfig.groupClean(like_);
    // Held outside transitions_, so cancelAll() doesn't reach it.
    e.timeline.cancel(promoTimer_);
    promoTimer_ = {};
    game_.gameconfig.groupClean(menu_);
    // The next showing makes its groups anew, above whatever is shown by then.
    menu_.reset();
    like_.reset();
    play_.reset();
    speakOn_.reset();
    speakOff_.reset();
}

void MainScreen::offerPromotion() {
    Promotions& promo = game_.promotions;
    if (menu_ && promo.showInMainScreen()) {
        // A null card leaves Play in the middle. The card's taps come back to touch(), where
        // "closepromote" slides Play back to kCx.
        if (eng::GroupPtr card = promo.parseObj(*menu_, 100, 315, [this](const eng::TouchEvent& t) { return touch(t); })) {
            game_.gameconfig.popdot(transitions_, card);
            // Play makes room for the card.
            transitions_.add(game_.engine.timeline.to(menu_->child(0), kPlaySlideMs, {.x = kCx + 100}));
        }
    }
    // Runs whether or not a card was shown.
    promo.versionUpdate();
}

// Returns true on every path, so a touch on a menu control is always taken here.
bool MainScreen::touch(const eng::TouchEvent& e) {
    // A modal screen lies over the menu: the touch is taken and goes no further.
    if (game_.gameconfig.getAppConfig().modaled) return true;
    if (playPopping_ && e.target == play_) return true;
    if (!pressEnded(game_.engine.input, e, 1.4f)) return true;
    // A pointer of its own keeps the control alive while the action runs, even if that action
    // removes it from the menu.
    const eng::ObjectPtr control = e.target;
    KeySound& ks = game_.keysound;
    ks.select();
    const std::string id = control->id;
    if (id == "closepromote") {
        if (menu_ && menu_->numChildren() > 0)
            transitions_.add(game_.engine.timeline.to(menu_->child(0), kPlaySlideMs, {.x = kCx}));
        game_.promotions.exec(control);
    } else if (id == "promote") {
        game_.promotions.exec(control);
    } else if (id == "menu") {
        leaveThroughPlay(control);
    } else if (id == "speaker") {
        // mute() returns the state after the switch, so the images follow the sound and not a flag
        // kept here.
        const bool on = ks.mute() == "on";
        speakOn_->isVisible = on;
        speakOff_->isVisible = !on;
    } else if (id == "about") {
        ks.plank();
        game_.about.display();
    } else if (id == "howto") {
        ks.plank();
        game_.howto.show();
    } else if (id == "moregames") {
        openLink(true);
    } else if (id == "fb") {
        openLink(false);
    } else if (id == "exit") {
        game_.exitdialog.show();
    } else if (id == "language") {
        ks.plank();
        languages_.display();
    }
    return true;
}

void MainScreen::leaveThroughPlay(const eng::ObjectPtr& play) {
    auto& tl = game_.engine.timeline;
    play->id.clear();  // later taps on Play do nothing
    // Tracked, so a free() during the slide also cancels the move to the mode selection. At the
    // end the menu is freed first, which takes its key listener away before the next screen shows.
    transitions_.add(tl.to(menu_, kLeaveMs, {.x = -480}, [this] {
        free();
        game_.choosemain.show();
    }));
    canscatter_ = true;
    // Not tracked: the logos fly on after the menu is freed.
    eng::GroupPtr logos = getLogoGroup();
    // Stops a drop-in that is still running, which would otherwise work on the logos along with
    // the flight out.
    tl.cancelTransitionsOf(logos.get());
    tl.to(logos, kLogosLeaveMs, {.y = -600});
}

void MainScreen::openLink(bool otherApps) {
    const AppConfig& app = game_.gameconfig.getAppConfig();
    if (otherApps) openlink(game_, app.otherappurl, eng::N_("Internet connectivity is required to see other Games"));
    else openlink(game_, app.fbpage, eng::N_("Internet connectivity is required to go to App's FaceBook Page"));
}

// Other keys are reported as not handled. Back and menu are claimed in every state, even when
// nothing is done with them, as with the menu key while About is open.
bool MainScreen::keyUp(const eng::KeyEvent& k) {
    if (k.keyName != "back" && k.keyName != "menu") return false;
    // The press is claimed but acts on release, so one press gives one action.
    if (k.phase != eng::KeyEvent::Phase::Up) return true;
    const AppConfig& app = game_.gameconfig.getAppConfig();
    const bool back = k.keyName == "back";
    // With nothing over the menu both keys open the exit dialog, and with "exitbox" up both close
    // it, so repeated presses toggle it. The remaining windows answer to the back key alone.
    if (!app.modaled) {
        game_.exitdialog.show();
    } else if (app.modaledwindow == "exitbox") {
        game_.exitdialog.out();
    } else if (back && languages_.shown()) {
        game_.keysound.select();
        languages_.close();
    } else if (back && (game_.about.shown() || game_.howto.shown())) {
        // The back key closes About and How to Play as their close buttons do.
        game_.keysound.select();
        if (game_.about.shown()) game_.about.close();
        else game_.howto.close();
    }
    return true;
}

}  // namespace bp
