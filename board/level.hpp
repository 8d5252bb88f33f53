#pragma once
// The `level` module: the one board being played, its state (the board
// model, model.hpp) and its rules: setup, swap, match, specials,
// combinations, cascade, blockers and collectables, each concern's
// operations in their own .cpp file under board/. The flow around it
// (flow/level_flow.hpp) and the keyboard play are its callers; the board
// tells the flow what happens through `hooks` (level_hooks.hpp).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/level_hooks.hpp"
#include "board/levels.hpp"
#include "board/model.hpp"
#include "engine/display.hpp"
#include "engine/handle.hpp"
#include "engine/input.hpp"
#include "engine/timeline.hpp"

namespace bp {

class Game;

// What Level::newcandy draws a new candy as; a plain candy by default.
struct NewCandy {
    float dropHeight = 0;    // it starts this far above (x, y), to fall in
    Special special = Special::None;  // the special its image shows (line, wrap, star, vacuum)
    bool allowRuns = false;  // its kind may complete a run with its neighbours'
    bool icecream = false, crate = false, icing = false;
    int bee = 0;             // a bee with this many layers
};

class Level {
public:
    explicit Level(Game& game);
    ~Level();

    // Builds and starts a level: the mode "1" to "5" and the level's position
    // in the levels table, from 1. False (logged) when either is unknown.
    bool jumpstart(const std::string& mode, int position);
    // Tears the level down and puts the Level status back to its initial
    // values (teardown.cpp).
    void free();

    // Who runs the level around the board, told at each of its turns; null
    // gives them back to no one.
    void sethooks(LevelHooks* h) { hooks_ = h ? h : &nohooks_; }
    LevelHooks& hooks() { return *hooks_; }

    const LevelStatus& getlevelstatus() const { return status; }
    // Stops a candy from taking touches.
    void removeListener(eng::DisplayObject& candy);

    // The board's state: plain data that tests may read and set.
    LevelStatus status;
    BoardLayout layout;
    CurrentLevel current;
    std::vector<Cell> cells;      // index 0 unused: cells are numbered from 1
    std::vector<Mark> marks;
    std::vector<KindRow> kinds;
    LevelLayers layers;
    LevelLists lists;

    // Setup.
    // A new candy for cell i at (x, y). A cell without a kind draws one that
    // (unless allowRuns) makes no run; the candy's fields start empty.
    CandyPtr newcandy(int i, float x, float y, const NewCandy& what = {});
    // The reshuffle's: cell i's candy gives way to a new plain one, of a kind
    // that makes no run with the kinds standing now.
    CandyPtr renewcandy(int i);
    void buildpatterns();
    void placeholes();
    void pulplook(PulpTile& tile);
    void refreshcells();

    // The game state as JSON for scripted runs and bug reports.
    nlohmann::json dump() const;

    // The mode table.
    static std::string modeLabel(const std::string& mode);
    // A level limit adjusted for a mode: raised, lowered or removed; -1 stays -1.
    enum class Limit { Swaps, Time, Score };
    static int adjustForMode(const std::string& mode, Limit which, int value);
    // Whether a cell is on the outer ring of a 9 by 11 board, the only holes kept in mode "1".
    static bool onBorderRing(int cell);

    // Ice creams, icings, crates, nets, mystery candies, bees, keys and the keyhole.
    void placeobjects();

    // ---- Swipe and swap (swipe.cpp) ----
    // A player's swap of a candy with its neighbour towards "left", "right",
    // "down" or "up". The caller has checked the swipe flags.
    void startswipe(const CandyPtr& candy, const std::string& direction);
    // Tweens two candies into each other's place (150 ms) and exchanges them in
    // their cells; a player's swap then fires a combination or runs a
    // detection pass, and swaps back when that marks nothing.
    void swapit(const CandyPtr& first, const CandyPtr& second, bool playerSwap);
    // A successful swap: one swap less when the level limits them.
    void countmove();

    // ---- Detection pass (match.cpp) ----
    // One detection pass. With marksSet the Match mark array is used as it
    // stands (a combination or the end of a level filled it); otherwise runs
    // are searched first. Returns whether anything was marked or collected.
    bool matchit(bool marksSet);
    // The run search of a full pass on its own: fills `marks` from the column
    // and row scans and merges them, raising `cascaders` per marked line.
    void markruns();
    // Removes a candy with the animation its mark, `wasspecial` and `outtype`
    // call for (popcandy.cpp).
    void popcandy(const CandyPtr& candy, Mark mark);
    // Takes a candy off the board for good: twinkle stopped, listener removed.
    void destroycandy(const CandyPtr& candy);

    // ---- Specials (specials.cpp) ----
    // Sets off every special whose cell is marked "x", sweeping until none is left.
    void chainit();
    // A won level's encore: every special left is marked to go off in the
    // next pass (a vacuum candy explodes now). False when none is left.
    bool markspecialsleft();
    void clearrow(int i);
    // Marks the cells of a row or column, in order, as a line clear does.
    void blastline(const std::vector<int>& line, const std::string& outtype);
    void clearcolumn(int i);
    // One explosion of the wrap (or star) candy in cell i.
    void wrapit(int i);
    bool canblast(int i) const;
    void linkflash(const eng::DisplayObject& from, const eng::DisplayObject& to, const std::string& kind);
    void starburst(const CandyPtr& candy, const std::string& kind, float size);

    // ---- Combinations (combine.cpp) ----
    // Fires the combination of the candies in cells a (that the touched candy
    // left) and b (that it moved into), if they make one.
    bool combineit(int a, int b);

    // ---- Cascade and refill (cascade.cpp) ----
    // Installs the per-frame watch unless it is already on. A swap, a pass
    // and the encore call it; the watch takes itself off at rest.
    void cascadewatch();
    // Nothing is being resolved: no swap, no pass, no refill, no encore.
    bool atrest() const;
    // The watch's work for one frame: ends `cascading` when every step is
    // done and starts the refill once every removal has ended.
    void cascadewatchframe();
    void docascade();
    void stepdone();
    static constexpr double kFallMs = 150;
    static constexpr float kDropHeight = 400;

    // ---- Dark pulp (pulp.cpp) ----
    void pulpdown(int i);
    void pulpflash(PulpTile& tile);

    // ---- Blockers and collectables ----
    // Crates, icings, nets and bees (blockers.cpp, bees.cpp). With `destroy`
    // the cell's candy leaves the board first. A crate adds four layers to
    // `jellynumber`; a net adds one to `netcount`.
    void makecrate(int i, bool destroy);
    void makeicing(int i, bool destroy);
    void makenet(int i);
    void makebee(int i, bool destroy, int layers);
    // A crate, icing or bee next to a removal of the current pass; matchit has
    // marked its cell "x", which the blocker keeps or clears.
    void hitblocker(int i);
    // The bee of cell i flies away (it is hidden; its flight is an effect).
    void beefly(int i);
    // Ice creams (collectables.cpp): one in cell i; the collection of those
    // on the bottom row at the end of a pass, a counted step each.
    void makeingredient(int i, bool destroy);
    void collecticecreams();
    // Keys and the keyhole (keyhole.cpp). showkey plays a key's arrival at the
    // keyhole; the last key opens it into the star candy.
    void makekey(int i);
    void makekeyhole(int i);
    void showkey();
    void openkeyhole(const CandyPtr& keyhole);
    // The star candy has left the board: its objective is met, once.
    void closestar();
    // Mystery candies (mystery.cpp): every cell of the level's list, or one
    // cell with its outcome drawn from `mysteryitems`; opening may change marks[i].
    void placemystery();
    void makemystery(int i);
    void openmystery(int i);
    // The keyhole's overlays, and the keyhole whose key arrival is running.
    struct KeyholeParts {
        std::weak_ptr<eng::DisplayObject> star, hole, key;
        std::weak_ptr<Candy> arriving;
    } keyholeparts;

    // What the board tells the one who plays it by key and click
    // (flow/keyboard.cpp): a click (a touch that hardly moved) on a candy at
    // rest, and a swipe that begins.
    std::function<void(const CandyPtr&)> onclick;
    std::function<void()> onswipe;
    // Whether the candy of cell i may be swapped towards "left", "right",
    // "down" or "up" (the swipe flags).
    bool canswipe(int i, const std::string& direction) const;

    Game& game;

    Grid grid() const { return {layout.columns, layout.rows}; }
    Cell& cell(int i) { return cells[static_cast<size_t>(i)]; }
    const Cell& cell(int i) const { return cells[static_cast<size_t>(i)]; }

private:
    void buildCells(const LevelRecord& record);
    void makeLayers();
    void placeLayers();
    void attachTouch(const CandyPtr& candy);
    void ontouchcandy(const CandyPtr& candy, const eng::TouchEvent& e);
    void twinkle(Candy& candy);
    Handle cascadeWatcher_;
    LevelHooks nohooks_;
    LevelHooks* hooks_ = &nohooks_;

    // Swipe and swap.
    std::weak_ptr<Candy> touched_;  // the candy a touch began on
    float touchX_ = 0, touchY_ = 0;
    CandyPtr swapFirst_, swapSecond_;  // the latest swap: candy now in A, candy now in B
    void exchange(int a, int b, bool playerSwap);

    // Detection pass.
    // Where a run of four or more may leave its special: a cell index, or 0.
    int placespecial(const std::vector<int>& line, int first, int length) const;
    void resolvemarks();
    void makespecial(int i, Mark mark);
    void hitneighbours();
    void balancesteps();
    std::vector<char> resolved_;  // cells the current pass resolved
    std::vector<char> removing_;  // cells whose candy's removal will clear their "x"
    // Takes the key off a candy that leaves the board.
    void takekey(Candy& candy);

    // Combinations.
    void vacuumpair(int a, int b);
    void vacuumspecial(int v, int other, Special special);
    void vacuumkind(int v, int other);
    void spendvacuum(int v, Candy& vacuum);

    // Animations that must not outlive a move go in the board lists, which a
    // swipe cancels. Effects that remove themselves (bursts, flashes, pulp
    // flakes) stay out of them, or a swipe would freeze them on screen.
    Handle boardTimer(double ms, std::function<void()> fn);
    Handle boardTween(const ObjectPtr& o, double ms, const eng::Tween& t, std::function<void()> done = nullptr);
};

}  // namespace bp
