#pragma once
// The `leveloptions` module: the pause panel of a level. It stops the level
// clock and blocks play, flips the four user settings, and offers the ways
// out of the level (home screen, mode selection, restart) and the maker's
// links. It drives the level only through the level's module operations.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/display.hpp"
#include "engine/handle.hpp"

namespace bp {

class Game;

class LevelOptions {
public:
    explicit LevelOptions(Game& game) : game_(game) {}
    ~LevelOptions();
    LevelOptions(const LevelOptions&) = delete;
    LevelOptions& operator=(const LevelOptions&) = delete;

    // Opens the panel over the level: the level clock stops, `dimmed` (the
    // level's settings button) goes to alpha 0.5 until the panel is resumed,
    // and the level's status becomes "options".
    void show(const eng::ObjectPtr& dimmed);
    // Cancels what the panel started, unhooks its buttons and empties the panel group.
    void free();
    // The back key: resumes the level, as the close button does.
    void back();
    // From show until the free that ends the panel (it stays open while it slides away).
    bool shown() const { return open_; }
    // The panel group: the backdrop, then the panel itself. Empty while closed.
    const eng::GroupPtr& group() const { return group_; }

private:
    void build();
    eng::ObjectPtr button(eng::Group* parent, const std::string& file, float size, const std::string& id);
    void label(eng::Group* parent, const std::string& text, float x, float y, float width);
    bool touch(const eng::TouchEvent& e);
    void act(const eng::ObjectPtr& control);
    void showswitch(const std::string& id, const std::string& state);
    void resume();
    void leave(const eng::ObjectPtr& pressed);
    // Hides the backdrop and lifts the panel away, then runs `then`.
    void liftaway(std::function<void()> then);

    Game& game_;
    eng::GroupPtr group_;
    eng::ObjectPtr backdrop_;
    eng::GroupPtr panel_;
    std::weak_ptr<eng::DisplayObject> dimmed_;
    struct SwitchImages {
        eng::ObjectPtr on, off;
    };
    std::map<std::string, SwitchImages> switches_;
    eng::TrackedList transitions_, timers_;
    bool open_ = false;
    bool closing_ = false;  // resumed or leaving: the panel takes no more presses
};

}  // namespace bp
