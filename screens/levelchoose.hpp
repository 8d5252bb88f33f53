#pragma once
// The level selection: pages of level boxes for one mode; a tap on an unlocked box starts that level.
#include <string>

#include "engine/display.hpp"
#include "engine/handle.hpp"

namespace bp {

class Game;

class LevelChoose {
public:
    explicit LevelChoose(Game& game) : game_(game) {}
    // Shows the screen, first freeing what an earlier showing left.
    void show(const std::string& mode, int page, const std::string& direction);
    // Cancels everything the screen started and removes its groups.
    void free();

private:
    Game& game_;
    eng::TrackedList tracked_;
};

}  // namespace bp
