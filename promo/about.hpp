#pragma once
// The `about` module: a modal panel over the main menu with the game's name
// and version, the maker's line, web page and support address, and links to
// the maker's other apps, to rating this app and to the maker's Facebook
// and Twitter pages. Every link tests the connection at the tap and says in
// an alert what it needs when there is none. The panel may carry the
// Promotion card. While it is open `modaled` is true (and `modaledwindow`
// "about"), so the main menu and its back key do nothing; the close button
// is the only way out.
#include "engine/display.hpp"
#include "engine/handle.hpp"

namespace bp {

class Game;

class About {
public:
    explicit About(Game& game) : game_(game) {}

    // Tears down any earlier panel, builds the panel afresh and drops it in.
    void display();
    // Removes the panel with everything on it and cancels its transitions.
    void free();
    bool shown() const { return static_cast<bool>(group_); }
    // Slides the panel away, as its close button does (the back key too).
    void close();
    // For tests: the panel group (null while closed).
    const eng::GroupPtr& group() const { return group_; }

private:
    bool touch(const eng::TouchEvent& e);

    Game& game_;
    eng::GroupPtr group_;
    eng::ObjectPtr dim_;
    eng::TrackedList transitions_;
};

}  // namespace bp
