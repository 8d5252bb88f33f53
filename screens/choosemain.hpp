#pragma once
// The mode selection: five difficulty modes, each leading to its level selection.
#include <string>

#include "engine/display.hpp"
#include "engine/handle.hpp"

namespace bp {

class Game;

class ChooseMain {
public:
    explicit ChooseMain(Game& game) : game_(game) {}
    // Shows the screen, first freeing what an earlier showing left.
    void show();
    // Cancels everything the screen started and removes its groups.
    void free();
    bool shown() const { return shown_; }

private:
    Game& game_;
    eng::TrackedList tracked_;
    bool shown_ = false;
};

}  // namespace bp
