#pragma once
// What the board tells the one who runs the level around it (the level's
// flow), at the points of its own work where that one takes its turn. The
// board includes nothing of its caller; it calls these, which do nothing
// until someone takes them over.

namespace bp {

class LevelHooks {
public:
    // A count the heads-up display shows has changed.
    enum class Count { Moves, Pulp, IceCreams, Star };

    // Setting a level up: the board has been torn down and the level is
    // about to be built; its cells exist; the board is laid.
    virtual void levelstarting() {}
    virtual void cellsbuilt() {}
    virtual void boardlaid() {}
    // Tearing the level down: first, before any of the board's timers and
    // groups go; last, once its layers are made anew.
    virtual void teardownstarts() {}
    virtual void torndown() {}

    // A player's swipe has begun.
    virtual void swipestarted() {}
    // A full pass (no combination's, no encore's) marked nothing: the
    // board is at rest, and the level may have ended.
    virtual void passfoundnothing() {}
    // A pass marked nothing: the chain is over and the board goes quiet.
    virtual void boardquiet() {}
    virtual void countchanged(Count) {}

    virtual ~LevelHooks() = default;
};

}  // namespace bp
