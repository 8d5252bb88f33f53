/*
 * Shows a question with two answers in a modal box and acts on the one that is tapped. show()
 * raises the modal state, builds the group, pops it in and confines the keyboard focus to it. Both
 * answers share one handler, and touch() tells them apart by id: one asks the engine to exit, the
 * other closes the box through out().
 */
#include "screens/exitdialog.hpp"

#include "app/game.hpp"
#include "app/gameconfig.hpp"
#include "app/keysound.hpp"
#include "ui/controls.hpp"

namespace bp {

namespace {
const eng::Color kWhite{1, 1, 1, 1};
}  // namespace

void ExitDialog::show() {
    AppConfig& app = game_.gameconfig.getAppConfig();
    // Setting the flags before free() works because free() here removes only the group and leaves
    // the modal state alone.
    app.modaled = true;
    app.modaledwindow = "exitbox";
    free();
    auto& d = game_.engine.display;
    const std::vector<std::string> fonts = game_.gameconfig.getfont();

    // Built round the content centre, so the pop grows it from the middle.
    group_ = d.newGroup();
    group_->x = eng::kContentWidth / 2;
    group_->y = eng::kContentHeight / 2;
    auto box = d.newRect(group_.get(), 0, 0, 280, 150);
    box->setGradient({0.58f, 0.58f, 0.58f, 1}, {0, 0, 0, 1});
    box->strokeWidth = 1;
    box->setStrokeColor(0.47f, 0.41f, 0.27f);
    const eng::Catalog& words = game_.engine.catalog;
    const char* question = game_.engine.random.random(1, 2) == 1 ? words.tr("Oh! Come on quit already ?") : words.tr("Are you sure ?");
    caption(d, group_.get(), question, 0, -30, fonts[1], 14, kWhite, false)->fitWidth = 270;
    caption(d, group_.get(), eng::fill(words.tr("Quit %s ?"), {app.title}), 0, -5, fonts[1], 12, kWhite, false)->fitWidth = 270;
    // Children are placed relative to the content centre, so subtracting half the width turns the
    // content positions 30 and 290 into group positions.
    auto rule = d.newLine(group_.get(), 30 - eng::kContentWidth / 2, 20, 290 - eng::kContentWidth / 2, 20);
    rule->setStrokeColor(0.39f, 0.39f, 0.39f);
    const eng::TouchHandler handler = [this](const eng::TouchEvent& t) { return touch(t); };
    auto quit = caption(d, group_.get(), words.tr("[ Quit Please ]"), 100 - eng::kContentWidth / 2, 45, fonts[1], 14, kWhite, false);
    quit->fitWidth = 140;
    quit->id = "OK";
    quit->setTouchHandler(handler);
    auto no = caption(d, group_.get(), words.tr("[ No ]"), 250 - eng::kContentWidth / 2, 45, fonts[1], 14, kWhite, false);
    no->fitWidth = 110;
    no->id = "CANCEL";
    no->setTouchHandler(handler);
    game_.gameconfig.popGroupTemp(group_, 0);
    // The menu under the dialog takes no touch meanwhile, nor the keyboard's focus.
    // A ring shown on the menu moves onto "[ No ]", the answer that keeps the game.
    game_.engine.keyfocus.scope(group_, no);
}

bool ExitDialog::touch(const eng::TouchEvent& e) {
    // Other phases are consumed without effect, and so is a touch that has no target.
    if (e.phase != eng::TouchEvent::Phase::Ended || !e.target) return true;
    game_.keysound.select();
    if (e.target->id == "OK") {
        game_.engine.system.requestExit();
    } else if (e.target->id == "CANCEL") {
        game_.gameconfig.getAppConfig().modaled = false;
        out();
    }
    return true;
}

// Use this rather than free() to close the dialog: free() alone would leave modaled set with no
// box on the screen.
void ExitDialog::out() {
    AppConfig& app = game_.gameconfig.getAppConfig();
    app.modaled = false;
    app.modaledwindow.clear();
    free();
}

void ExitDialog::free() {
    game_.gameconfig.groupClean(group_);
    // shown() tests this pointer, so the reset is what marks the dialog as closed.
    group_.reset();
}

}  // namespace bp
