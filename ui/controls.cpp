/*
 * Turns touch events into presses, builds captions and dimming layers, and opens outside links
 * after a connection test. A press is judged across several calls: the focus set when a touch
 * begins is compared when it ends, so a control has to pass on both events. The two link functions
 * act inside the test's callback and share one offline alert.
 */
#include "ui/controls.hpp"

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "engine/log.hpp"

namespace bp {

bool pressEnded(eng::Input& input, const eng::TouchEvent& e, float grow, bool toFront) {
    const eng::ObjectPtr& control = e.target;
    if (!control) return false;
    using Phase = eng::TouchEvent::Phase;
    if (e.phase == Phase::Began) {
        if (toFront) control->toFront();
        input.setFocus(control, e.id);
        if (grow > 0) control->scale(grow);
        return false;
    }
    // Moves leave before the release below, so focus and scale last until the touch ends or is
    // cancelled.
    if (e.phase == Phase::Moved) return false;
    // A touch that began elsewhere and slid onto the control does not press it.
    const bool pressed = input.focus(e.id) == control;
    // The focus has to be read before this clears it, or no press would ever count. A cancelled
    // touch gets here too: it is tidied up the same way but returns false.
    input.setFocus(nullptr, e.id);
    if (grow > 0) control->scale(1);
    return pressed && e.phase == Phase::Ended;
}

std::shared_ptr<eng::Shape> dimmingLayer(eng::Display& display, eng::Timeline& timeline, eng::TrackedList& transitions,
                                        eng::Group* parent, float alpha, double ms) {
    auto dim = display.newRect(parent, eng::kContentWidth / 2, eng::kContentHeight / 2, eng::kContentWidth,
                               eng::kContentHeight);
    dim->setFillColor(0, 0, 0);
    dim->alpha = 0.01f;
    dim->setTouchHandler([](const eng::TouchEvent&) { return true; });
    // The fade starts from the 0.01 set above and runs to the caller's alpha.
    transitions.add(timeline.to(dim, ms, {.alpha = alpha}));
    return dim;
}

std::shared_ptr<eng::Text> caption(eng::Display& display, eng::Group* parent, const std::string& text, float x,
                                   float y, const std::string& font, float size, eng::Color colour, bool embossed) {
    eng::TextOptions o;
    o.text = text;
    o.x = x;
    o.y = y;
    o.font = font;
    o.fontSize = size;
    auto t = embossed ? display.newEmbossedText(parent, o) : display.newText(parent, o);
    t->fill = colour;
    return t;
}

void notifyOffline(Game& game, const char* offline) {
    const eng::Catalog& words = game.engine.catalog;
    game.engine.system.showAlert(words.tr("Notification"), words.tr(offline), {words.tr("OK")}, nullptr);
}

// The callback copies the url but holds only a reference to the game and the bare pointer to the
// offline text, so both must outlive the test; a string literal does.
void openlink(Game& game, const std::string& url, const char* offline) {
    game.gameconfig.testNetworkConnection([&game, url, offline](bool connected) {
        if (connected) game.engine.system.openURL(url);
        else notifyOffline(game, offline);
    });
}

void openratelink(Game& game, const char* offline) {
    game.gameconfig.testNetworkConnection([&game, offline](bool connected) {
        auto& sys = game.engine.system;
        const AppConfig& cfg = game.gameconfig.getAppConfig();
        if (!connected) {
            notifyOffline(game, offline);
            return;
        }
        // No store offers its own popup here: the store page takes its place.
        if (cfg.runningasNook == "T") eng::logOnce("rate-popup", "no native store popup: opening the store page");
        sys.openURL(cfg.rateurl);
    });
}

}  // namespace bp
