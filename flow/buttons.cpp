// The level's one touch handler for its buttons: the settings button, the
// intro's resume button, the end popups' buttons, the rate row and the
// Promotion card on the intro and the level-complete popup; and the
// way a button leaves the level.
#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "board/level.hpp"
#include "flow/flow_state.hpp"
#include "promo/promotions.hpp"
#include "screens/choosemain.hpp"
#include "screens/mainscreen.hpp"
#include "ui/controls.hpp"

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
    // The handler consumes every touch it receives.
    if (pressEnded(game.engine.input, e, 1.2f) && !game.flow.leaving) buttonaction(e.target);
    return true;
}

bool Level::endpopupback() {
    if (game.flow.leaving || (status.status != Status::Gameover && status.status != Status::Completed)) return false;
    // The popup's own way to the level screen, once its buttons are shown.
    for (const auto& c : layers.endpopup->children())
        if (c->id == "level" && c->isVisible) {
            buttonaction(c);
            return true;
        }
    return false;
}

void Level::buttonaction(const eng::ObjectPtr& b) {
    auto& ks = game.keysound;
    const std::string id = b->id;
    const std::string mode = status.levelmode;
    const int position = status.levelid;
    if (id == "settings") {
        // Dimmed while the pause panel is open.
        if (b->alpha > 0.5f && status.status == Status::Playing) {
            ks.select();
            openoptions();
        }
    } else if (id == "promote" || id == "closepromote") {
        // The card's parts act on their own: open the promoted app, or go.
        game.promotions.exec(b);
    } else if (id == "objective_close") {
        ks.select();
        b->id.clear();  // the intro closes once, however often it is tapped
        closeintro();
    } else if (id == "fb") {
        openlink(game, game.gameconfig.getAppConfig().fbpage,
                 eng::N_("Internet connectivity is required to go to App's FaceBook Page"));
    } else if (id == "review") {
        ks.select();
        openratelink(game);
    } else if (id == "restart") {
        ks.select();
        leavelevel([this, mode, position] { jumpstart(mode, position); });
    } else if (id == "nextlevel") {
        ks.select();
        leavelevel([this, mode, position] { jumpstart(mode, position + 1); });
    } else if (id == "home") {
        ks.select();
        leavelevel([this] {
            this->free();
            game.mainscreen.show();
        });
    } else if (id == "level") {
        ks.select();
        leavelevel([this] {
            this->free();
            game.choosemain.show();
        });
    }
}

void Level::leavelevel(std::function<void()> then) {
    game.flow.leaving = true;
    auto& tl = game.engine.timeline;
    lists.popupTransitions.add(tl.to(layers.container, kLeaveMs, {.y = -600}));
    lists.popupTransitions.add(tl.to(layers.endpopup, kLeaveMs, {.y = 800}));
    lists.popupTransitions.add(tl.to(game.flow.boxes.settings, kLeaveMs, {.y = 800}));
    lists.popupTransitions.add(tl.to(layers.hud, kLeaveMs, {.y = 800}, std::move(then)));
}

}  // namespace bp
