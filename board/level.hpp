#pragma once
// The `level` module: the one board being played and the flow around it.
// Its state is the board model (model.hpp); each concern's operations live in
// their own .cpp file under board/ and flow/.
#include <memory>
#include <string>
#include <vector>

#include "board/levels.hpp"
#include "board/model.hpp"
#include "engine/display.hpp"
#include "engine/handle.hpp"

namespace bp {

class Game;

class Level {
public:
    explicit Level(Game& game);
    ~Level();

    // Builds and starts a level: the mode "1" to "5" and the level's position
    // in the levels table, from 1. False (logged) when either is unknown.
    bool jumpstart(const std::string& mode, int position);
    // Tears the level down and puts the Level status back to its initial values.
    void free();

    LevelStatus& getlevelstatus() { return status; }
    // Stops a candy from taking touches.
    void removeListener(eng::DisplayObject& candy);
    // The level's groups in their fixed order (see levelGroups in model.hpp).
    std::vector<eng::GroupPtr> getlevelgroups() const;
    void pausetime();
    void resumetime();

    // The board's state: plain data that tests may read and set.
    LevelStatus status;
    BoardLayout layout;
    CurrentLevel current;
    std::vector<Cell> cells;      // index 0 unused: cells are numbered from 1
    std::vector<std::string> marks;
    std::vector<KindRow> kinds;
    LevelLayers layers;
    LevelLists lists;

    // Setup.
    CandyPtr newcandy(int i, float x, float y, float dropHeight, const std::string& special, bool allowRuns,
                      const std::string& ingredient, const std::string& crate, const std::string& icing, int bee);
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

    // Operations that other concerns of the level fill in.
    void buildhud();
    void keypress();
    void cascadewatch();
    void showintro();
    void startplay();
    void refreshPulpBox();
    // Ice creams, icings, crates, nets, mystery candies, bees, keys and the keyhole.
    void placeobjects();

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
    int keyListener_ = 0;
    Handle cascadeWatcher_;
};

}  // namespace bp
