#pragma once
// The exit dialog: a modal question whose yes ends the app and whose no closes it.
#include <string>

#include "engine/display.hpp"
#include "engine/handle.hpp"

namespace bp {

class Game;

class ExitDialog {
public:
    explicit ExitDialog(Game& game) : game_(game) {}
    // Shows the screen, first freeing what an earlier showing left.
    void show();
    // Closes the dialog and lifts the modal state.
    void out();
    // Cancels everything the screen started and removes its groups.
    void free();

private:
    Game& game_;
    eng::TrackedList tracked_;
};

}  // namespace bp
