#pragma once
// The mode selection: five difficulty modes in tilted boxes of random
// colours that bounce in together, each leading to its level selection, and
// a home button back to the main menu.
#include <functional>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "engine/handle.hpp"
#include "engine/input.hpp"

namespace bp {

class Game;

class ChooseMain {
public:
    explicit ChooseMain(Game& game) : game_(game) {}
    ~ChooseMain();
    ChooseMain(const ChooseMain&) = delete;
    ChooseMain& operator=(const ChooseMain&) = delete;

    // Builds and shows the screen (first freeing what an earlier showing
    // left) and plays the jingle; the boxes settle after 625 ms.
    void show();
    // Removes the key handler, cancels every tracked transition and removes the screen.
    void free();
    bool shown() const { return static_cast<bool>(group_); }

    struct Mode {
        const char* key;
        const char* name;
        const char* description;
        const char* icon;
    };
    static const std::vector<Mode>& modes();

    // The screen group: the home button, the five mode boxes (top to
    // bottom) and, when there is one, the promotion card.
    const eng::GroupPtr& group() const { return group_; }

private:
    eng::GroupPtr modeBox(const Mode& mode, int number, const eng::TouchHandler& handler);
    void entrance(const eng::ObjectPtr& o);
    bool touch(const eng::TouchEvent& e, const std::string& mode);
    // Slides the screen away, then frees it and runs `then`.
    void leave(std::function<void()> then);

    Game& game_;
    eng::GroupPtr group_;
    eng::TrackedList transitions_;
    // False during the entrance: the boxes, still growing and turning into
    // place, take no tap (a double tap on Play must not open what passes
    // under the finger).
    bool settled_ = false;
    int keyListener_ = 0;
};

}  // namespace bp
