#pragma once
// The board model: plain data for the one level being played. Cells are
// numbered column by column from the bottom-left, from 1: up is +1, right is
// +rows. A Candy pairs its display group with the state that travels with it
// from cell to cell.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/codes.hpp"
#include "engine/display.hpp"
#include "engine/handle.hpp"

namespace bp {

// Aliases first: Candy and Cell have a field named `eng` (the ice-cream flag),
// which hides the engine's namespace inside them.
using Handle = eng::Handle;
using GroupPtr = eng::GroupPtr;
using ObjectPtr = eng::ObjectPtr;
using TrackedList = eng::TrackedList;

// One of the twinkling dots of a vacuum candy.
struct TwinkleDot {
    ObjectPtr dot;
    float step = 0, speed = 0;
};

struct Candy {
    GroupPtr group;  // first child: the main image; later ones: overlays (net, key, keyhole)
    ObjectPtr image() const { return group && group->numChildren() ? group->child(0) : nullptr; }

    // The eleven fields that travel with the candy into every cell it rests in.
    std::string ctypeid;
    Special special = Special::None;
    std::string eng, istwirl, isicing, islock, ismystery, iskeyhole, iskey;
    int isworm = 0;
    bool isimmune = false;

    int index = 0;
    WentOff wasspecial = WentOff::None;
    std::string outtype, direction;
    float addrotation = 0;
    float origx = 0, origy = 0;
    std::string theitem;          // a mystery candy's hidden outcome
    Handle lightuptimer;          // a vacuum candy's twinkle
    std::vector<TwinkleDot> dots;
    ObjectPtr net, key;           // overlays, when present
};
using CandyPtr = std::shared_ptr<Candy>;

struct Cell {
    int index = 0;
    float x = 0, y = 0;
    std::string ctypeid;
    Special special = Special::None;
    CandyPtr candy;
    std::string eng, istwirl, isicing, islock, iskey, iskeyhole, ismystery;
    int isworm = 0;
    bool isimmune = false;
    bool isBlackhole = false;
    bool currentmove = false;
    bool has_left = false, has_right = false, has_up = false, has_down = false;
    bool canlookdown = false, canlookleft = false;
    bool canswipe_left = false, canswipe_right = false, canswipe_up = false, canswipe_down = false;

    // Takes the eleven travelling fields from a candy that came to rest here.
    void takeFields(const Candy& c);
};

// A cell's tile in the pulp layer: the tile image, then the flash overlay.
struct PulpTile {
    GroupPtr group;
    int set = 0;  // dark-pulp layers left, 0 to 4
    ObjectPtr tile() const { return group->child(0); }
    ObjectPtr overlay() const { return group->child(1); }
};

struct KindRow {
    std::string kind;                   // "a" to "f"
    Mark special = Mark::Line;          // what a run of four of this kind leaves
    std::vector<std::string> patterns;  // the letter three, four and five times
};

struct LevelStatus {
    std::string levelmode = "1";
    std::string levelmodelabel = "Easy";
    int levelid = 0;
    std::string levelcaption;
    Status status = Status::None;
    bool swapping = false;
    int swapcount = 0;
    bool cascading = false;
    int cascadecount = 0, cascadedone = 0;
    bool gotmatch = false, cancascade = false;
    bool nocurrentmove = true;
    std::string lastdirection;
    int cascaders = 0;
    int matchpitch = 0;
    int matchsound = 0, matchsoundmax = 3;
    int jellysound = 0, jellysoundmax = 3;
    int wrapcount = 0, wrapmax = 3;
    long long score = 0, scorebuffer = 0;
    bool hasmovesleft = false, hastimer = false, hasscorecap = false;
    bool endwatchscore = false;
    int jellynumber = 0, jellycount = 0;
    int netcount = 0;
    int wormnumber = 0, wormcount = 0, wormmax = 3;
    int ingdone = 0;
    int keycount = 0, keyholecount = 0, currentkeyholeidx = 0;
    CandyPtr keyholeobj;
    float pulpalpha = 0.9f;
};

struct BoardLayout {
    int columns = 8, rows = 9;
    float width = 34, height = 34;
    float cwidth = 32, cheight = 32;
    float xindent = 35, yindent = 35;
    float ytopindent = 45;
    float xscore = 50, yscore = 15;
    std::vector<int> bottom;
    std::vector<std::string> mysteryitems;
};

struct CurrentLevel {
    std::string id;
    std::vector<int> blackhole;
    std::vector<std::pair<int, int>> jelly;
    std::vector<int> ing, twirl, icing, worm, lock, mystery;
    int keyhole = 0;
    std::vector<int> keys;
    int netnumber = 0;
    int movesleft = -1, expires = -1, scorecap = -1;
};

// The level's display groups. The board container holds, back to front, the
// frame, pulp and candy layers; the rest lie above it.
struct LevelLayers {
    GroupPtr container, frame, pulp, candy;
    GroupPtr flash, banner, hud, intro, endpopup;
    std::vector<PulpTile> pulpTiles;   // by cell index, 0 unused
    std::vector<ObjectPtr> frameTiles; // by cell index, 0 unused
};

// The board's five tracked lists, cancelled as their names say.
struct LevelLists {
    TrackedList boardTransitions;   // at every swipe and at teardown
    TrackedList popupTransitions;   // at teardown
    TrackedList boardTimers;        // at every swipe and at teardown
    TrackedList bannerTransitions;  // when a banner ends and at teardown
    TrackedList effectTimers;       // at teardown
};

// Index arithmetic of the board, with the top row mapped to `rows`.
struct Grid {
    int columns, rows;
    int count() const { return columns * rows; }
    int column(int i) const { return (i - 1) / rows + 1; }
    int row(int i) const { return (i - 1) % rows + 1; }
    int index(int column, int row) const { return (column - 1) * rows + row; }
};

}  // namespace bp
