#pragma once
// The language choice: a modal panel over the main menu that lists the
// game's languages, each written in itself (and in its own script's font).
// Choosing one switches the texts, fonts and pictures (once its files are
// here: the browser fetches a language's fonts when it is chosen), keeps the
// choice in settings.json and draws the menu again in it. While it is open
// `modaled` is true (and `modaledwindow` "language"); its close button and
// the back key close it.
#include "engine/display.hpp"
#include "engine/handle.hpp"

namespace bp {

class Game;

class LanguageMenu {
public:
    explicit LanguageMenu(Game& game) : game_(game) {}

    // Tears down any earlier panel, builds it afresh and drops it in.
    void display();
    void free();
    bool shown() const { return static_cast<bool>(group_); }
    // Slides the panel away, as its close button and the back key do.
    void close();
    // For tests: the panel group (null while closed).
    const eng::GroupPtr& group() const { return group_; }

private:
    bool touch(const eng::TouchEvent& e);
    void choose(const std::string& code);

    Game& game_;
    eng::GroupPtr group_;
    eng::TrackedList transitions_;
    eng::Handle waiting_;  // for the chosen language's files
};

}  // namespace bp
