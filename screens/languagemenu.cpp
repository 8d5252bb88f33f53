/*
 * Lists the languages in a modal panel and switches the game to the one tapped. display() builds
 * the rows and stores each code in its row's id, from which touch() recovers it for choose().
 * choose() waits until the language's files are present, then switches, saves, frees the panel and
 * shows the main menu. free() is the common end of both paths: it stops the tweens and the wait
 * and lifts the modal state.
 */
#include "screens/languagemenu.hpp"

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "app/language.hpp"
#include "ui/controls.hpp"
#include "engine/when_here.hpp"
#include "screens/mainscreen.hpp"

namespace bp {

namespace {
constexpr float kCx = eng::kContentWidth / 2, kCy = eng::kContentHeight / 2;
constexpr float kPanelW = 260, kPanelH = 420, kTop = kCy - kPanelH / 2;
// Row centres lie 72, 106, 140 and so on below the panel's top. The tenth is at 378 of 420; an
// eleventh, at 412, would crowd the bottom edge.
constexpr float kRowH = 34, kFirstRow = kTop + 72;
constexpr float kCloseW = 25;
constexpr double kDimMs = 300, kCloseMs = 200;
const eng::Color kWhite{1, 1, 1, 1}, kChosen{1, 0.84f, 0, 1};
}  // namespace

void LanguageMenu::display() {
    // Must come before the flags are set below, because free() clears them when an earlier panel
    // is still there.
    free();
    auto& e = game_.engine;
    auto& d = e.display;
    GameConfig& cfg = game_.gameconfig;
    AppConfig& app = cfg.getAppConfig();
    const std::vector<std::string> fonts = cfg.getfont();
    const eng::TouchHandler handler = [this](const eng::TouchEvent& t) { return touch(t); };

    group_ = d.newGroup();
    dimmingLayer(d, e.timeline, transitions_, group_.get(), 0.7f, kDimMs);
    auto panel = d.newRoundedRect(group_.get(), kCx, kCy, kPanelW, kPanelH, 10);
    panel->setFillColor(0.2f, 0.12f, 0.3f);
    panel->setStrokeColor(1, 1, 1);
    panel->strokeWidth = 2;
    panel->alpha = 0.95f;
    app.modaled = true;
    app.modaledwindow = "language";

    auto title = caption(d, group_.get(), e.catalog.tr("Language"), kCx, kTop + 30, fonts[0], 22, kWhite);
    // The title is centred, so the button's width is left out on both sides: 260 - 50 - 20 = 190.
    title->fitWidth = kPanelW - 2 * kCloseW - 20;

    eng::ObjectPtr chosen;
    float y = kFirstRow;
    for (const Language& l : languages()) {
        // Each name in its own script's text font, whatever the language in use.
        const std::string font = fontFiles(e.files, l.code)[1];
        const bool current = e.catalog.language() == l.code;
        auto row = caption(d, group_.get(), l.name, kCx, y, font, 18, current ? kChosen : kWhite, false);
        row->id = std::string("lang:") + l.code;
        row->fitWidth = kPanelW - 30;
        row->setTouchHandler(handler);
        if (current) chosen = row;
        y += kRowH;
    }

    auto exit = d.newImage(group_.get(), "exit.png", kCloseW, kCloseW);
    exit->x = kCx + kPanelW / 2 - kCloseW / 2 - 6;
    exit->y = kTop + kCloseW / 2 + 6;
    exit->id = "close";
    exit->setTouchHandler(handler);

    cfg.popdown(transitions_, group_);
    // chosen stays null when the catalog's language is not in the list; the focus then starts on
    // the close button.
    e.keyfocus.scope(group_, chosen ? chosen : exit);
}

void LanguageMenu::free() {
    transitions_.cancelAll(game_.engine.timeline);
    game_.engine.timeline.cancel(waiting_);
    waiting_ = {};
    // free() also runs when no panel is open, at the start of display(). Without this test it
    // would then wipe a modal state set by another window.
    if (group_) {
        AppConfig& app = game_.gameconfig.getAppConfig();
        app.modaled = false;
        app.modaledwindow.clear();
    }
    game_.gameconfig.groupClean(group_);
    group_.reset();
}

bool LanguageMenu::touch(const eng::TouchEvent& e) {
    if (!pressEnded(game_.engine.input, e, 1.2f)) return true;
    game_.keysound.select();
    const std::string id = e.target->id;
    if (id == "close") close();
    else if (id.rfind("lang:", 0) == 0) choose(id.substr(5));
    return true;
}

void LanguageMenu::choose(const std::string& code) {
    auto& e = game_.engine;
    // A second choice replaces the first, so only the language tapped last is applied.
    e.timeline.cancel(waiting_);
    // Marked at once, while its files may still be coming.
    for (const eng::ObjectPtr& c : group_->children())
        if (c->kind() == eng::ObjectKind::Text && c->id.rfind("lang:", 0) == 0)
            static_cast<eng::Text&>(*c).fill = c->id == "lang:" + code ? kChosen : kWhite;
    // The browser fetches a language's fonts only when it is chosen: the
    // panel stays until they are in (on the desktop, not at all).
    waiting_ = eng::whenHere(e.timeline, e.files, languageFiles(e.files, code), [this, code] {
        waiting_ = {};
        // Tapping the language already in use skips the switch and the save, but still closes the
        // panel and redraws the menu.
        if (code != game_.engine.catalog.language()) {
            useLanguage(game_, code);
            game_.gameconfig.saveLanguage(code);
        }
        free();
        // The menu again, lettered in the new language.
        game_.mainscreen.show();
    });
}

void LanguageMenu::close() {
    // The id doubles as a flag that stops a second slide from starting. If the slide ends while a
    // choice is still waiting for its files, free() cancels that choice.
    if (!group_ || group_->id == "closing") return;
    group_->id = "closing";
    transitions_.add(game_.engine.timeline.to(group_, kCloseMs, {.y = -600}, [this] { free(); }));
}

}  // namespace bp
