/*
 * Shows a modal panel of app details and links, and acts on taps in it. display() clears any
 * earlier panel, builds everything into one group and gives each tappable object an id and the
 * same handler; touch() then picks the action from that id. close() slides the group away, and
 * only when the slide ends does it clear the modal state and call free().
 */
#include "promo/about.hpp"

#include <cmath>

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "promo/promotions.hpp"
#include "ui/controls.hpp"

namespace bp {

namespace {
constexpr float kCx = eng::kContentWidth / 2, kCy = eng::kContentHeight / 2;
constexpr float kPanelW = 300, kPanelH = 400;
constexpr float kTop = kCy - kPanelH / 2;
// The close button on the panel's top-right corner, drawn just inside the screen's edge.
constexpr float kCloseW = 25, kCloseX = kCx + kPanelW / 2 - kCloseW / 2 - 2;
constexpr double kDimMs = 500, kCloseMs = 200;
const eng::Color kWhite{1, 1, 1, 1};

void whiteLine(eng::Display& d, eng::Group* g, float y) {
    auto line = d.newLine(g, kCx - kPanelW / 2 + 10, y, kCx + kPanelW / 2 - 10, y);
    line->setStrokeColor(1, 1, 1);
    line->strokeWidth = 1;
}
}  // namespace

void About::display() {
    free();
    auto& e = game_.engine;
    auto& d = e.display;
    GameConfig& cfg = game_.gameconfig;
    AppConfig& app = cfg.getAppConfig();
    const std::vector<std::string> fonts = cfg.getfont();
    const eng::TouchHandler handler = [this](const eng::TouchEvent& t) { return touch(t); };

    group_ = d.newGroup();
    dim_ = dimmingLayer(d, e.timeline, transitions_, group_.get(), 0.8f, kDimMs);

    auto panel = d.newRect(group_.get(), kCx, kCy, kPanelW, kPanelH);
    panel->setFillColor(0.35f, 0.35f, 0.38f);
    panel->setStrokeColor(1, 1, 1);
    panel->strokeWidth = 2;
    panel->alpha = 0.95f;
    // These two stay set until the slide in close() has ended, so the game still counts as modal
    // while the panel is leaving.
    app.modaled = true;
    app.modaledwindow = "about";

    auto line = [&](const std::string& s, float y, const std::string& font, float size, const char* id) {
        auto t = caption(d, group_.get(), s, kCx, y, font, size, kWhite);
        // A long link line (a long title or address) is narrowed to stay on the panel.
        // (Its size, not its scale: a press scales it and lets it go back to 1.)
        if (const float w = t->width(); w > kPanelW - 20) t->fontSize = std::floor(t->fontSize * (kPanelW - 20) / w);
        // Without an id the line is plain text and gets no handler, as with the title and the
        // support address.
        if (id) {
            t->id = id;
            t->setTouchHandler(handler);
        }
        return t;
    };
    const eng::Catalog& words = e.catalog;
    line(app.title + " v" + app.appversion, kTop + 28, fonts[1], 14, nullptr);
    line(app.company, kTop + 48, fonts[1], 12, nullptr);
    line(words.tr("Exercise your brain!"), kTop + 65, fonts[1], 10, nullptr);
    whiteLine(d, group_.get(), kTop + 80);
    line(eng::fill(words.tr("Dev Page : %s"), {app.url}), kTop + 102, fonts[0], 16, "website");
    line(eng::fill(words.tr("Support : %s"), {app.email}), kTop + 127, fonts[0], 16, nullptr);
    // The line is built either way and only hidden when its flag is not "T", so the fixed
    // positions of the other lines hold.
    line(words.tr("[Check out other challenging Puzzles Apps by Quorvane]"), kTop + 160, fonts[2], 18, "otherapp")->isVisible =
        app.showotherapp == "T";
    line(eng::fill(words.tr("[Review and rate %s]"), {app.title}), kTop + 190, fonts[2], 18, "rate")->isVisible =
        app.showratelink == "T";

    // The bottom row is placed up from the panel's lower edge, at kTop + 372, so it follows
    // kPanelH if that changes.
    const float rowY = kTop + kPanelH - 28;
    whiteLine(d, group_.get(), rowY - 25);
    auto like = line(words.tr("Like us."), rowY, fonts[2], 16, "fb");
    like->fitWidth = 90;
    like->x = kCx - 95;
    auto icon = [&](const char* file, float x, float w, float h, const char* id) {
        auto i = d.newImage(group_.get(), file, w, h);
        i->x = x;
        i->y = rowY;
        i->id = id;
        i->setTouchHandler(handler);
    };
    // This shares its id with the caption beside it, as the last icon does with the developer page
    // line, so each pair opens the same link.
    icon("fb.png", kCx - 40, 30, 30, "fb");
    icon("twit.png", kCx + 5, 30, 30, "twit");
    icon("quorvane2.png", kCx + 85, 100, 33, "website");

    auto exit = d.newImage(group_.get(), "exit.png", kCloseW, 27);
    exit->x = kCloseX;
    exit->y = kTop;
    exit->id = "mainmenu";
    exit->setFillColor(1, 0.84f, 0);  // gold
    exit->setTouchHandler(handler);

    cfg.popdown(transitions_, group_);
    // A ring shown on the menu moves onto the close button.
    game_.engine.keyfocus.scope(group_, exit);
    Promotions& promo = game_.promotions;
    // The card takes the panel's own handler, so its taps arrive in touch() too; a null card is
    // simply not shown.
    if (promo.showInEndlevelChoose())
        if (eng::GroupPtr card = promo.parseObj(*group_, kCx, 320, handler)) cfg.popdot(transitions_, card);
}

void About::free() {
    // The animations work on the group's objects, so they are cancelled before the group is
    // cleaned and let go.
    transitions_.cancelAll(game_.engine.timeline);
    game_.gameconfig.groupClean(group_);
    group_.reset();
    dim_.reset();
}

bool About::touch(const eng::TouchEvent& e) {
    // Until the press has ended there is nothing to do, but the event is still reported as
    // handled, as on every path here.
    if (!pressEnded(game_.engine.input, e, 1.4f)) return true;
    game_.keysound.select();
    const std::string id = e.target->id;
    const AppConfig& app = game_.gameconfig.getAppConfig();
    if (id == "mainmenu") {
        close();
    } else if (id == "fb") {
        openlink(game_, app.fbpage, eng::N_("Internet connectivity is required to go to App's FaceBook Page"));
    } else if (id == "website") {
        openlink(game_, app.url, eng::N_("Internet connectivity is required to go to App's Website"));
    } else if (id == "otherapp") {
        openlink(game_, app.otherappurl, eng::N_("Internet connectivity is required to see Quorvane' Apps"));
    } else if (id == "rate") {
        openratelink(game_);
    } else if (id == "twit") {
        openlink(game_, app.tpage, eng::N_("Internet connectivity is required to go to App's Twitter Page"));
    } else if (id == "promote" || id == "closepromote") {
        // The promotions code gets the tapped object itself, since it tells these two ids apart on
        // its own side.
        game_.promotions.exec(e.target);
    }
    return true;
}

void About::close() {
    // With no group there is no panel to close, so calling this before display() or after free()
    // does nothing.
    if (!group_ || group_->id == "closing") return;
    group_->id = "closing";  // a second tap while it slides does nothing
    // The dimming goes at once instead of lasting through the 200 ms slide.
    if (dim_) dim_->isVisible = false;
    transitions_.add(game_.engine.timeline.to(group_, kCloseMs, {.y = -600}, [this] {
        AppConfig& app = game_.gameconfig.getAppConfig();
        app.modaled = false;
        app.modaledwindow.clear();
        free();
    }));
}

}  // namespace bp
