#pragma once
// The exit dialog: a small modal box over the main menu. "[ Quit Please ]"
// ends the app through the engine (the frame loop returns and everything
// closes in order; the settings and progress files are written as they
// change, so nothing is pending); "[ No ]" closes it. While it is open the
// App configuration's `modaled` is true and `modaledwindow` is "exitbox".
#include "engine/display.hpp"
#include "engine/input.hpp"

namespace bp {

class Game;

class ExitDialog {
public:
    explicit ExitDialog(Game& game) : game_(game) {}
    // Opens the dialog above everything shown so far, with a question drawn afresh.
    void show();
    // Closes the dialog and lifts the modal state.
    void out();
    // Removes the dialog group.
    void free();
    bool shown() const { return static_cast<bool>(group_); }
    const eng::GroupPtr& group() const { return group_; }

private:
    bool touch(const eng::TouchEvent& e);

    Game& game_;
    eng::GroupPtr group_;
};

}  // namespace bp
