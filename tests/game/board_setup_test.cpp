/*
 * Builds a headless game and checks how jumpstart turns a level record and a mode into a board,
 * from the mode's adjusted limits to cells, holes, pulp, layout and status. The limit table is
 * tested through static functions alone; the other cases construct a Board, which runs startup,
 * then call jumpstart with a mode and a position and read the result from the Level. Cells are
 * numbered from 1, up each column and then on to the next, so a 9 by 11 board ends at cell 99.
 * Setting up again or calling free must leave nothing of the previous board behind.
 */
#include <gtest/gtest.h>

#include "app/game.hpp"
#include "app/keysound.hpp"
#include "app/startup.hpp"
#include "board/level.hpp"
#include "board/levels.hpp"
#include "board/model.hpp"
#include "tests/support/headless.hpp"

using bp::Level;
using testing_support::HeadlessEngine;

namespace {
// The members' order matters: they are destroyed in reverse, so the game goes before the options
// and the engine it was built from.
struct Board {
    HeadlessEngine h;
    eng::Options options;
    std::unique_ptr<bp::Game> game;
    explicit Board(uint64_t seed = 7) : h({.seed = seed}) {
        game = std::make_unique<bp::Game>(*h.engine, options);
        game->startup.main(true);
    }
    Level& level() { return game->level; }
};

// Whether three candies of one kind stand together in a column or a row.
bool hasReadyMadeRun(const Level& l) {
    const bp::Grid g = l.grid();
    // Anything but a single letter a to f gives an empty kind, so a hole ("-") neither starts nor
    // continues a run.
    auto kind = [&](int c, int k) -> std::string {
        const std::string& t = l.cell(g.index(c, k)).ctypeid;
        return t.size() == 1 && t[0] >= 'a' && t[0] <= 'f' ? t : "";
    };
    for (int c = 1; c <= g.columns; ++c)
        for (int k = 1; k <= g.rows; ++k) {
            const std::string t = kind(c, k);
            if (t.empty()) continue;
            // The bound is tested first, so kind() is not asked for a cell past the edge: with 11
            // rows, row 9 is the last that can start a column run.
            if (k + 2 <= g.rows && kind(c, k + 1) == t && kind(c, k + 2) == t) return true;
            if (c + 2 <= g.columns && kind(c + 1, k) == t && kind(c + 2, k) == t) return true;
        }
    return false;
}
}  // namespace

TEST(ModeTable, RaisesLowersAndRemovesLimitsRoundingDown) {
    using L = Level::Limit;
    // Fractions are cut, not rounded: 30 swaps raised by 15% are 34.5 and give 34, and 25 lowered
    // by 15% are 21.25 and give 21. Modes 1 and 2 drop a time limit altogether, and a value of -1,
    // no limit, stays -1 in every mode.
    struct Case { L which; int value; int want[5]; } cases[] = {
        {L::Swaps, 30, {36, 34, 30, 27, 25}},
        {L::Swaps, 25, {30, 28, 25, 22, 21}},
        {L::Score, 15000, {12000, 12750, 15000, 16500, 17250}},
        {L::Time, 180, {-1, -1, 180, 162, 153}},
        {L::Swaps, -1, {-1, -1, -1, -1, -1}},
        {L::Score, -1, {-1, -1, -1, -1, -1}},
        {L::Time, -1, {-1, -1, -1, -1, -1}},
    };
    for (const auto& c : cases)
        for (int m = 0; m < 5; ++m)
            EXPECT_EQ(Level::adjustForMode(std::to_string(m + 1), c.which, c.value), c.want[m])
                << "mode " << m + 1 << " value " << c.value;
    EXPECT_EQ(Level::modeLabel("1"), "Relax");
    EXPECT_EQ(Level::modeLabel("5"), "Expert");
}

TEST(Setup, EveryLevelInEveryModeStartsWithoutReadyMadeRunsAndFilled) {
    Board b;
    const int count = b.game->levels.count();
    // With an empty level table the loops below would check nothing and still pass.
    ASSERT_GE(count, 1);
    for (int seed = 1; seed <= 3; ++seed) {
        // The random stream is restarted once per seed, not per level, so the boards of a later
        // level can depend on the setups before it. Keep the loop order when reproducing a
        // failure.
        b.h->random.reseed(static_cast<uint64_t>(seed));
        for (int pos = 1; pos <= count; ++pos)
            for (const char* mode : {"1", "3", "5"}) {
                ASSERT_TRUE(b.level().jumpstart(mode, pos));
                const Level& l = b.level();
                EXPECT_FALSE(hasReadyMadeRun(l)) << "level " << pos << " mode " << mode << " seed " << seed;
                for (int i = 1; i <= l.grid().count(); ++i) {
                    const bp::Cell& c = l.cell(i);
                    EXPECT_FALSE(c.ctypeid.empty()) << "empty cell " << i;
                    // Holes are included: they too carry a candy object, with the type "-".
                    EXPECT_TRUE(c.candy) << "no candy in " << i;
                    EXPECT_EQ(c.isBlackhole, c.ctypeid == "-");
                }
            }
    }
}

TEST(Setup, BuildsTheLevelRecordIntoTheBoard) {
    Board b;
    const bp::LevelRecord* r = b.game->levels.at(1);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(b.level().jumpstart("3", 1));
    const Level& l = b.level();
    EXPECT_EQ(l.status.status, bp::Status::Playing);
    EXPECT_EQ(l.status.levelmode, "3");
    EXPECT_EQ(l.status.levelmodelabel, "Medium");
    EXPECT_EQ(l.status.levelid, 1);
    EXPECT_EQ(l.status.levelcaption, r->id);
    EXPECT_EQ(l.current.movesleft, r->movesleft);
    EXPECT_EQ(l.layout.columns * l.layout.rows, 99);
    EXPECT_EQ(l.layout.xindent, r->tilewidth + 1);
    EXPECT_EQ(l.layout.cwidth, r->tilewidth - 2);
    // The first cell of each column, 11 apart because a column has 11 rows.
    EXPECT_EQ(l.layout.bottom, (std::vector<int>{1, 12, 23, 34, 45, 56, 67, 78, 89}));
    // Cell 1 is the bottom-left, drawn lowest; cell 11 the top of the first column.
    EXPECT_GT(l.cell(1).y, l.cell(11).y);
    EXPECT_LT(l.cell(1).x, l.cell(12).x);
    EXPECT_FLOAT_EQ(l.cell(12).x, 2 * l.layout.xindent - 2);
    // Edge flags on the board's sides.
    EXPECT_FALSE(l.cell(1).has_left);
    EXPECT_FALSE(l.cell(1).has_down);
    EXPECT_FALSE(l.cell(11).has_up);
    EXPECT_FALSE(l.cell(99).has_right);
    // Looking takes two cells in that direction: cell 2 has one cell below it, cell 3 has two.
    // Likewise cell 22 tops the second column, with one column to its left, and cell 23 starts the
    // third.
    EXPECT_FALSE(l.cell(2).canlookdown);
    EXPECT_TRUE(l.cell(3).canlookdown);
    EXPECT_FALSE(l.cell(22).canlookleft);
    EXPECT_TRUE(l.cell(23).canlookleft);
    // The board is centred across the screen, 45 units below the middle,
    // once the intro has let it drop from 600 above.
    EXPECT_FLOAT_EQ(l.layers.container->y, -600);
    // Cell 50 is column 5, row 6, the middle of the board. The container's offset is taken out
    // below because the board still hangs at -600.
    const eng::Vec2 mid = l.cell(50).candy->group->localToContent(0, 0);
    EXPECT_NEAR(mid.x, 160, 1);
    EXPECT_NEAR(mid.y - l.layers.container->y, 240 + 45, 1);
}

TEST(Setup, HolesFollowTheBorderRingRuleOnlyInRelaxMode) {
    Board b;
    // Find a level with holes both on the ring and inside it.
    int pos = 0;
    for (int p = 1; p <= b.game->levels.count() && !pos; ++p) {
        const auto& holes = b.game->levels.at(p)->blackhole;
        const bool ring = std::any_of(holes.begin(), holes.end(), Level::onBorderRing);
        const bool inner = std::any_of(holes.begin(), holes.end(), [](int i) { return !Level::onBorderRing(i); });
        if (ring && inner) pos = p;
    }
    ASSERT_NE(pos, 0) << "the table should hold a level with ring and inner holes";
    const auto holes = b.game->levels.at(pos)->blackhole;
    for (const char* mode : {"1", "3"}) {
        ASSERT_TRUE(b.level().jumpstart(mode, pos));
        for (int i : holes) {
            // Mode 1 keeps the holes on the ring and makes the inner ones ordinary cells; mode 3
            // keeps all of them.
            const bool want = std::string(mode) != "1" || Level::onBorderRing(i);
            const bp::Cell& c = b.level().cell(i);
            EXPECT_EQ(c.isBlackhole, want) << "mode " << mode << " cell " << i;
            if (want) {
                EXPECT_EQ(c.ctypeid, "-");
                // A hole's objects still exist: the candy takes no touch, and the pulp and frame
                // tiles are faded to 0.01 rather than removed.
                EXPECT_FALSE(c.candy->group->hasTouchHandler());
                EXPECT_FLOAT_EQ(b.level().layers.pulpTiles[static_cast<size_t>(i)].group->alpha, 0.01f);
                EXPECT_FLOAT_EQ(b.level().layers.frameTiles[static_cast<size_t>(i)]->alpha, 0.01f);
            }
        }
    }
}

TEST(Setup, DarkPulpIsLaidAndCounted) {
    Board b;
    int pos = 0;
    for (int p = 1; p <= b.game->levels.count() && !pos; ++p)
        if (!b.game->levels.at(p)->jelly.empty()) pos = p;
    ASSERT_NE(pos, 0);
    ASSERT_TRUE(b.level().jumpstart("3", pos));
    int layers = 0;
    // Pairs of a cell index and its number of pulp layers.
    for (const auto& [i, n] : b.game->levels.at(pos)->jelly) {
        layers += n;
        EXPECT_EQ(b.level().layers.pulpTiles[static_cast<size_t>(i)].set, n);
        EXPECT_FLOAT_EQ(b.level().layers.pulpTiles[static_cast<size_t>(i)].group->alpha, 1);
    }
    EXPECT_GE(b.level().status.jellynumber, layers);  // crates add four each
}

TEST(PulpLook, DarkensWithTheLayersLeft) {
    Board b;
    ASSERT_TRUE(b.level().jumpstart("3", 1));
    bp::PulpTile& t = b.level().layers.pulpTiles[5];
    // A smaller tint is darker. Zero and negative counts both give the bare look. One tile goes
    // through all the cases, so each call must also undo what the previous look set.
    struct Case { int set; float tint, alpha, overlay; } cases[] = {
        {3, 0.1f, 1, 0.2f}, {2, 0.3f, 1, 0.2f}, {1, 0.55f, 1, 0.2f}, {0, 1, 0.9f, 0}, {-1, 1, 0.9f, 0}};
    for (const auto& c : cases) {
        t.set = c.set;
        b.level().pulplook(t);
        EXPECT_FLOAT_EQ(t.tile()->fill.r, c.tint) << c.set;
        EXPECT_FLOAT_EQ(t.group->alpha, c.alpha) << c.set;
        EXPECT_FLOAT_EQ(t.overlay()->alpha, c.overlay) << c.set;
    }
}

TEST(Setup, ARestartBuildsAFreshBoardAndFreeResetsTheStatus) {
    Board b;
    ASSERT_TRUE(b.level().jumpstart("3", 1));
    std::string first;
    for (int i = 1; i <= 99; ++i) first += b.level().cell(i).ctypeid;
    auto oldCandy = b.level().cell(1).candy->group;
    ASSERT_TRUE(b.level().jumpstart("3", 1));
    std::string second;
    for (int i = 1; i <= 99; ++i) second += b.level().cell(i).ctypeid;
    // The random stream runs on between the two setups, so the same level and mode are filled
    // differently.
    EXPECT_NE(first, second);
    EXPECT_TRUE(oldCandy->removed());

    // Four effects still playing: the count starts afresh all the same.
    b.h.audioLog->setLength("select.mp3", 1000);
    b.game->keysound.preloadDefaults();
    for (int i = 0; i < 4; ++i) b.game->keysound.select();
    ASSERT_GE(b.game->keysound.numchannels(), 4);
    b.level().free();
    const bp::LevelStatus fresh;
    EXPECT_EQ(b.level().status.status, bp::Status::None);
    EXPECT_EQ(b.level().status.wormmax, 3);
    EXPECT_EQ(b.level().status.scorebuffer, 0);
    EXPECT_EQ(b.level().status.levelmodelabel, fresh.levelmodelabel);
    EXPECT_TRUE(b.level().cells.empty());
    EXPECT_EQ(b.game->keysound.numchannels(), 0);
}

TEST(Setup, UnknownModeOrPositionIsRefused) {
    Board b;
    // Modes run from "1" to "5" and positions from 1 to the table's count; these are the values
    // just outside.
    EXPECT_FALSE(b.level().jumpstart("6", 1));
    EXPECT_FALSE(b.level().jumpstart("3", 0));
    EXPECT_FALSE(b.level().jumpstart("3", b.game->levels.count() + 1));
}

TEST(Setup, TheDumpListsEveryCellAndTheStatus) {
    Board b;
    ASSERT_TRUE(b.level().jumpstart("3", 1));
    const nlohmann::json j = b.level().dump();
    ASSERT_EQ(j["cells"].size(), 99u);
    // The JSON array counts from 0 but the cells from 1, so element 98 is cell 99.
    EXPECT_EQ(j["cells"][0]["index"], 1);
    EXPECT_EQ(j["status"]["status"], "playing");
    EXPECT_TRUE(j["cells"][98].contains("pulp"));
}
