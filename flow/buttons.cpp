// The level's one touch handler for its buttons: the settings button, the
// intro's resume button, the end popups' buttons and the rate row.
#include "app/game.hpp"
#include "board/level.hpp"
#include "engine/log.hpp"

namespace bp {

namespace {
constexpr double kLeaveMs = 300;
}  // namespace

void Level::makebutton(const eng::ObjectPtr& button, const std::string& id) {
    button->id = id;
    // Marked so that teardown takes the handler off before the button goes.
    button->hasbutton = true;
    button->setTouchHandler([this](const eng::TouchEvent& e) { return buttontouch(e); });
}

bool Level::buttontouch(const eng::TouchEvent& e) {
    const eng::ObjectPtr b = e.target;
    if (!b) return true;
    auto& input = game.engine.input;
    if (e.phase == eng::TouchEvent::Phase::Began) {
        input.setFocus(b, e.id);
        b->scale(1.2f);
        return true;
    }
    if (e.phase == eng::TouchEvent::Phase::Moved) return true;
    // Only a touch that began on the button acts on it.
    const bool pressed = input.focus(e.id) == b;
    input.setFocus(nullptr, e.id);
    b->scale(1);
    if (!pressed || e.phase == eng::TouchEvent::Phase::Cancelled || flow.leaving) return true;

    auto& ks = game.keysound;
    const std::string id = b->id;
    const std::string mode = status.levelmode;
    const int position = status.levelid;
    if (id == "settings") {
        if (b->alpha > 0.5f && status.status == "playing") {
            ks.select();
            // The pause panel opens here.
        }
    } else if (id == "objective_close") {
        ks.select();
        b->id.clear();  // the intro closes once, however often it is tapped
        closeintro();
    } else if (id == "fb") {
        game.gameconfig.testNetworkConnection([this](bool connected) {
            auto& sys = game.engine.system;
            if (connected) sys.openURL(game.gameconfig.getAppConfig().fbpage);
            else sys.showAlert("Notification", "Internet connectivity is required to go to App's FaceBook Page", {"OK"}, nullptr);
        });
    } else if (id == "review") {
        ks.select();
        game.gameconfig.testNetworkConnection([this](bool connected) {
            auto& sys = game.engine.system;
            const auto& cfg = game.gameconfig.getAppConfig();
            if (!connected) {
                sys.showAlert("Notification", "Internet connectivity is required to Rate and Review App", {"OK"}, nullptr);
            } else {
                // No store offers its own rate popup here: the store page takes its place.
                if (cfg.runningasNook == "T") eng::logOnce("rate-popup", "no native rate popup: opening the store page");
                sys.openURL(cfg.rateurl);
            }
        });
    } else if (id == "restart") {
        ks.select();
        leavelevel([this, mode, position] { jumpstart(mode, position); });
    } else if (id == "nextlevel") {
        ks.select();
        leavelevel([this, mode, position] { jumpstart(mode, position + 1); });
    } else if (id == "home" || id == "level") {
        // The mode selection takes over the "level" button when it comes.
        ks.select();
        leavelevel([this] {
            this->free();
            game.mainscreen.show();
        });
    }
    return true;
}

void Level::leavelevel(std::function<void()> then) {
    flow.leaving = true;
    auto& tl = game.engine.timeline;
    lists.popupTransitions.add(tl.to(layers.container, kLeaveMs, {.y = -600}));
    lists.popupTransitions.add(tl.to(layers.endpopup, kLeaveMs, {.y = 800}));
    lists.popupTransitions.add(tl.to(flow.boxes.settings, kLeaveMs, {.y = 800}));
    lists.popupTransitions.add(tl.to(layers.hud, kLeaveMs, {.y = 800}, std::move(then)));
}

}  // namespace bp
