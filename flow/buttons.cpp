// The level's one touch handler for its buttons: the settings button, the
// intro's resume button, the end popups' buttons, the rate row and the
// Promotion card on the intro and the level-complete popup; and the
// way a button leaves the level.
#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "board/level.hpp"
#include "flow/level_flow.hpp"
#include "promo/promotions.hpp"
#include "screens/choosemain.hpp"
#include "screens/mainscreen.hpp"
#include "ui/controls.hpp"

namespace bp {

namespace {
constexpr double kLeaveMs = 300;
}  // namespace

void LevelFlow::makebutton(const eng::ObjectPtr& button, const std::string& id) {
    button->id = id;
    // Marked so that teardown takes the handler off before the button goes.
    button->hasbutton = true;
    button->setTouchHandler([this](const eng::TouchEvent& e) { return buttontouch(e); });
}

bool LevelFlow::buttontouch(const eng::TouchEvent& e) {
    // The handler consumes every touch it receives.
    if (pressEnded(game.engine.input, e, 1.2f) && !state.leaving) buttonaction(e.target);
    return true;
}

bool LevelFlow::endpopupback() {
    if (state.leaving || (level.status.status != Status::Gameover && level.status.status != Status::Completed)) return false;
    // The popup's own way to the level screen, once its buttons are shown.
    for (const auto& c : level.layers.endpopup->children())
        if (c->id == "level" && c->isVisible) {
            buttonaction(c);
            return true;
        }
    return false;
}

void LevelFlow::buttonaction(const eng::ObjectPtr& b) {
    auto& ks = game.keysound;
    const std::string id = b->id;
    const std::string mode = level.status.levelmode;
    const int position = level.status.levelid;
    if (id == "settings") {
        // Dimmed while the pause panel is open.
        if (b->alpha > 0.5f && level.status.status == Status::Playing) {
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
        leavelevel([this, mode, position] { level.jumpstart(mode, position); });
    } else if (id == "nextlevel") {
        ks.select();
        leavelevel([this, mode, position] { level.jumpstart(mode, position + 1); });
    } else if (id == "home") {
        ks.select();
        leavelevel([this] {
            level.free();
            game.mainscreen.show();
        });
    } else if (id == "level") {
        ks.select();
        leavelevel([this] {
            level.free();
            game.choosemain.show();
        });
    }
}

void LevelFlow::leavelevel(std::function<void()> then) {
    state.leaving = true;
    auto& tl = game.engine.timeline;
    level.lists.popupTransitions.add(tl.to(level.layers.container, kLeaveMs, {.y = -600}));
    level.lists.popupTransitions.add(tl.to(level.layers.endpopup, kLeaveMs, {.y = 800}));
    level.lists.popupTransitions.add(tl.to(state.boxes.settings, kLeaveMs, {.y = 800}));
    level.lists.popupTransitions.add(tl.to(level.layers.hud, kLeaveMs, {.y = 800}, std::move(then)));
}

}  // namespace bp
