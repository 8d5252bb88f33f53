#pragma once
// Keyboard and click-by-click play on the board: a ring over one cell that
// the arrows move, and a picked candy that Space, Enter or a click chooses
// and an arrow or a click on a neighbour swaps. It plays the board only
// through the level's operations (startswipe, canswipe) and its click hook.
#include <memory>
#include <string>

#include "board/model.hpp"
#include "engine/display.hpp"
#include "engine/input.hpp"

namespace bp {

class Game;

class KeyboardPlay {
public:
    explicit KeyboardPlay(Game& game);
    ~KeyboardPlay();
    KeyboardPlay(const KeyboardPlay&) = delete;
    KeyboardPlay& operator=(const KeyboardPlay&) = delete;

    // A new level's keyboard play: no ring, nothing picked, and a touch that
    // no control or candy takes drops the pick. stop ends it.
    void start();
    void stop();
    // True when the board took the key.
    bool boardkey(const eng::KeyEvent& e);
    // A click (a touch that hardly moved) on a candy at rest.
    void tapcandy(const CandyPtr& candy);
    void clearpick();
    int ringcell() const { return ringCell_; }
    CandyPtr picked() const { return picked_.lock(); }

private:
    void placemarks();
    // The direction from cell a to its neighbour b ("" when b is no neighbour).
    std::string towards(int a, int b) const;

    Game& game;
    int ringCell_ = 0;              // the cell under the keyboard's ring; 0 = no ring shown
    std::weak_ptr<Candy> picked_;   // the candy a key or a click picked
    eng::GroupPtr keyMarks_;        // the ring and the pick's mark, over the candies
    int pickTouchListener_ = 0;
};

}  // namespace bp
