// Presses and outside links of the level's controls.
#include "flow/controls.hpp"

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "engine/log.hpp"

namespace bp {

bool pressended(eng::Input& input, const eng::TouchEvent& e) {
    const eng::ObjectPtr b = e.target;
    if (!b) return false;
    if (e.phase == eng::TouchEvent::Phase::Began) {
        input.setFocus(b, e.id);
        b->scale(1.2f);
        return false;
    }
    if (e.phase == eng::TouchEvent::Phase::Moved) return false;
    // Only a touch that began on the control acts on it, wherever it ends.
    const bool pressed = input.focus(e.id) == b;
    input.setFocus(nullptr, e.id);
    b->scale(1);
    return pressed && e.phase == eng::TouchEvent::Phase::Ended;
}

void openlink(Game& game, const std::string& url, const std::string& offline) {
    game.gameconfig.testNetworkConnection([&game, url, offline](bool connected) {
        auto& sys = game.engine.system;
        if (connected) sys.openURL(url);
        else sys.showAlert("Notification", offline, {"OK"}, nullptr);
    });
}

void openratelink(Game& game, const std::string& offline) {
    game.gameconfig.testNetworkConnection([&game, offline](bool connected) {
        auto& sys = game.engine.system;
        const AppConfig& cfg = game.gameconfig.getAppConfig();
        if (!connected) {
            sys.showAlert("Notification", offline, {"OK"}, nullptr);
            return;
        }
        // No store offers its own popup here: the store page takes its place.
        if (cfg.runningasNook == "T") eng::logOnce("rate-popup", "no native store popup: opening the store page");
        sys.openURL(cfg.rateurl);
    });
}

}  // namespace bp
