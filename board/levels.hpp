#pragma once
// The levels table: the game's level definitions, read once from the resource
// folder and kept for the run. A level is addressed by its position in the
// table, from 1. The table is the game's own data, but it is still checked
// when it is read: a table that fails the check is logged once and the game
// runs with no levels (every jumpstart is then refused) rather than building
// a board from a record it cannot trust.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bp {

class Game;

// One level as the designers write it. Cells are numbered column by column
// from the bottom-left, from 1 (up is +1, right is +rows).
struct LevelRecord {
    std::string id;                               // the caption shown in the heads-up display
    int columns = 9, rows = 11;                   // "boardsize"
    int tilewidth = 33, tileheight = 33;          // "tilesize", in screen units
    std::vector<int> blackhole;                   // holes
    std::vector<std::pair<int, int>> jelly;       // dark pulp: {cell, layers 1..3}
    std::vector<int> ing, twirl, icing, lock, mystery, worm;  // ice creams, crates, icings, nets, mystery candies, bees
    int keyhole = 0;                              // the keyhole's cell; 0 = none
    std::vector<int> keys;                        // cells whose candies carry keys
    int movesleft = -1, expires = -1, scorecap = -1;  // swaps, seconds, score; -1 = none
};

class Levels {
public:
    // Reads "levels/levels_table.json" from the resource folder.
    explicit Levels(Game& game);

    const std::vector<LevelRecord>& list() const { return table_; }
    // The level at a 1-based position; nullptr when there is none. Past the
    // table it is a generated level once one was made for that position.
    const LevelRecord* at(int position) const;
    // A generated level for a position past the table (see levelgen/maker.hpp).
    void addMade(int position, LevelRecord record) { made_[position] = std::move(record); }
    int count() const { return static_cast<int>(table_.size()); }
    // Puts a table of one's own in place of the one read at start-up (tools
    // and tests that play a smaller or a trial table).
    void replaceTable(std::vector<LevelRecord> table) { table_ = std::move(table); }

    // Reads a table from JSON text: an array of level objects, each with every
    // member ("id", "boardsize", "tilesize", "blackhole", "jelly", "ing",
    // "twirl", "icing", "lock", "mystery", "worm", "key", "movesleft",
    // "expires", "scorecap"); other members (a designer's "note") are ignored.
    // Beyond form and type it checks what would make a board that cannot be
    // built or played: a board of 3..20 by 3..20 cells, cells on the board and
    // listed once per list, pulp of 1..3 layers, a hole holding nothing else,
    // at most one of crate, icing, bee, ice cream and keyhole per cell and none
    // of them under a net or a mystery candy, no net on a mystery candy, keys
    // only on plain candies and never without a keyhole (nor a keyhole without
    // keys), ice creams above the bottom row of a column whose bottom cell is
    // no hole, limits of -1 or at least 1, unique non-empty ids; and that the
    // level can be finished at all (checkReach, board/level_reach.hpp).
    // On success fills `out` and returns true; on failure leaves `out` empty,
    // returns false and puts a reason naming the level and member in `error`.
    static bool parse(const std::string& text, std::vector<LevelRecord>& out, std::string* error);
    // The number of levels in the table of a resource folder, read before any
    // engine exists (the command line is checked against it); 0 when unreadable.
    static int countIn(const std::string& resourceDir);

    Game& game;

private:
    std::vector<LevelRecord> table_;
    std::map<int, LevelRecord> made_;
};

}  // namespace bp
