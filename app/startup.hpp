#pragma once
// The start-up: preloads images and sounds, lays the backdrop (background and
// turning windmill) that every screen is drawn over, plays the five-second
// splash and hands over to the main menu.
#include <string>

#include "engine/display.hpp"
#include "engine/handle.hpp"

namespace bp {

class Game;

// The 44 board and effect images kept resident for the whole run.
extern const char* const kPreloadedImages[44];

class Startup {
public:
    explicit Startup(Game& game) : game_(game) {}
    // The whole start-up, timed from this call. With skipSplash the backdrop
    // comes up at once and nothing waits (a jump straight to a level); the
    // logos are in the menu's logo group either way.
    void main(bool skipSplash = false);

    const eng::GroupPtr& backdrop() const { return backdrop_; }
    const eng::ObjectPtr& background() const { return background_; }
    const eng::GroupPtr& captions() const { return captions_; }
    // The splash has handed over to the main menu.
    bool finished() const { return finished_; }

private:
    // The title and subtitle, in the main menu's logo group at their places.
    void placeLogos(bool visible);
    void logoPhase();
    void showSubtitle();
    void finish();
    void insectFlight(float x0, float y0);

    Game& game_;
    eng::GroupPtr backdrop_, captions_;
    eng::ObjectPtr background_, windmill_, title_, subtitle_;
    eng::TrackedList transitions_, timers_;
    bool finished_ = false;
};

}  // namespace bp
