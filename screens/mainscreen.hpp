#pragma once
// The main menu. Its logo group outlives every showing: the splash drops the
// title logos into it, and the menu keeps them.
#include "engine/display.hpp"
#include "engine/handle.hpp"

namespace bp {

class Game;

class MainScreen {
public:
    explicit MainScreen(Game& game) : game_(game) {}
    // Made on first use, so it lies above the backdrop made before it.
    eng::GroupPtr getLogoGroup();
    // Shows the menu (first freeing what an earlier showing left).
    void show();
    void free();
    bool shown() const { return shown_; }

private:
    Game& game_;
    eng::GroupPtr logo_;
    eng::TrackedList tracked_;
    bool shown_ = false;
};

}  // namespace bp
