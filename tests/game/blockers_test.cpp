// Crates, icings, nets and bees: how a level lays them, and what removals,
// blasts and combinations next to them do.
#include "board/codes.hpp"
#include "tests/game/board_fixture.hpp"

namespace {

using board_testing::BoardTest;

class Blocker : public BoardTest {
protected:
    std::string imageOf(int column, int row) {
        const auto img = std::dynamic_pointer_cast<eng::Image>(cell(column, row).candy->image());
        return img ? img->file : "";
    }
    int pulpAt(int column, int row) { return level().layers.pulpTiles[static_cast<size_t>(at(column, row))].set; }
    // A pass of a chain (no swap) on the board as it stands.
    void pass() {
        status().nocurrentmove = true;
        level().matchit(false);
    }
    // Sets off the special in (column, row) as a pass that a blast started.
    void setOff(int column, int row) {
        level().marks.assign(static_cast<size_t>(grid().count()) + 1, bp::Mark::None);
        level().marks[static_cast<size_t>(at(column, row))] = bp::Mark::Gone;
        level().matchit(true);
    }
    int images(const eng::Group& g, const std::string& file) {
        int n = 0;
        for (const auto& c : g.children()) {
            const auto img = std::dynamic_pointer_cast<eng::Image>(c);
            n += img && img->file == file && !img->removed();
        }
        return n;
    }
};

TEST_F(Blocker, ALevelLaysEveryBlockerItLists) {
    for (int pos : {6, 7, 8, 11, 14, 16}) {
        SCOPED_TRACE("level " + std::to_string(pos));
        ASSERT_TRUE(level().jumpstart("3", pos));
        const bp::LevelRecord& r = *game().levels.at(pos);
        int pulp = 0;
        for (const auto& [c, layers] : r.jelly) pulp += layers;
        EXPECT_EQ(status().jellynumber, pulp + 4 * static_cast<int>(r.twirl.size()));
        EXPECT_EQ(status().netcount, static_cast<int>(r.lock.size()));
        EXPECT_EQ(status().wormnumber, static_cast<int>(r.worm.size()));
        auto image = [&](int i) {
            const auto img = std::dynamic_pointer_cast<eng::Image>(level().cell(i).candy->image());
            return img ? img->file : "";
        };
        for (int i : r.twirl) {
            const bp::Cell& c = level().cell(i);
            EXPECT_EQ(c.istwirl, "1");
            EXPECT_EQ(c.candy->istwirl, "1");
            EXPECT_EQ(c.ctypeid, "~");
            EXPECT_EQ(c.candy->ctypeid, "~");
            EXPECT_EQ(image(i), "twirl.png");
            EXPECT_FALSE(c.candy->group->hasTouchHandler());
            EXPECT_FLOAT_EQ(c.candy->group->rotation, 0);
        }
        for (int i : r.icing) {
            const bp::Cell& c = level().cell(i);
            EXPECT_EQ(c.isicing, "1");
            EXPECT_EQ(c.ctypeid, "~");
            EXPECT_EQ(image(i).rfind("icing", 0), 0u) << image(i);
            EXPECT_FALSE(c.candy->group->hasTouchHandler());
        }
        for (int i : r.lock) {
            const bp::Cell& c = level().cell(i);
            EXPECT_EQ(c.islock, "1");
            EXPECT_EQ(c.candy->islock, "1");
            ASSERT_TRUE(c.candy->net);
            EXPECT_EQ(images(*c.candy->group, "net.png"), 1);
            // The net stands upright on its leaning candy.
            EXPECT_FLOAT_EQ(c.candy->net->rotation + c.candy->group->rotation, 0);
            EXPECT_NE(c.ctypeid, "~");  // the candy keeps its kind
            EXPECT_FALSE(c.candy->group->hasTouchHandler());
        }
        for (int i : r.worm) {
            const bp::Cell& c = level().cell(i);
            EXPECT_EQ(c.isworm, 3);
            EXPECT_EQ(c.candy->isworm, 3);
            EXPECT_EQ(c.ctypeid, "~");
            EXPECT_EQ(image(i), "worm3.png");
            EXPECT_FALSE(c.candy->group->hasTouchHandler());
        }
    }
}

// However many runs touch it, a bee loses one layer a pass; the last one
// flies away and its cell empties.
TEST_F(Blocker, ABeeLosesOneLayerAPass) {
    struct Case {
        const char* what;
        const char* patch;  // the bee stands at column 2, row 3, with nothing to fall into under it
        int runs, left;
    } cases[] = {
        {"one run above", "a a a\n. W3 .\n. . .\n. . .", 1, 2},
        {"three runs around", ". b .\na b a\na b a\na W3 a\n. . .\n. . .", 3, 2},
        {"two layers", "a a a\n. W2 .\n. . .\n. . .", 1, 1},
        {"the last layer", "a a a\n. W1 .\n. . .\n. . .", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.patch);
        const bp::CandyPtr bee = cell(2, 3).candy;
        const int winding = playedCount("winding.mp3"), crack = playedCount("crack.mp3"),
                  swarm = playedCount("swarm.mp3");
        pass();
        EXPECT_EQ(status().cascaders, c.runs);
        EXPECT_EQ(cell(2, 3).isworm, c.left);
        EXPECT_EQ(bee->isworm, c.left);
        EXPECT_EQ(playedCount("winding.mp3") - winding, 1);
        if (c.left > 0) {
            // It stays, unmarked, still a blocker.
            EXPECT_EQ(level().marks[static_cast<size_t>(at(2, 3))], bp::Mark::None);
            EXPECT_EQ(cell(2, 3).ctypeid, "~");
            EXPECT_TRUE(cell(2, 3).isimmune);
            ASSERT_TRUE(settle());
            EXPECT_EQ(cell(2, 3).isworm, c.left);
            EXPECT_EQ(imageOf(2, 3), "worm" + std::to_string(c.left) + ".png");
            EXPECT_FLOAT_EQ(cell(2, 3).candy->group->xScale, 1);
            EXPECT_EQ(playedCount("crack.mp3") - crack, 1);
        } else {
            EXPECT_TRUE(isEmpty(2, 3));
            EXPECT_FALSE(bee->group->isVisible);
            EXPECT_EQ(playedCount("swarm.mp3") - swarm, 1);
            EXPECT_EQ(images(*level().layers.flash, "scarabfly.png"), 1);
            EXPECT_EQ(images(*level().layers.flash, "scarabshadow.png"), 1);
            ASSERT_TRUE(settle());
            EXPECT_EQ(cell(2, 3).isworm, 0);
            EXPECT_NE(cell(2, 3).ctypeid, "~");
            frames(200);  // the bee has left the screen
            EXPECT_EQ(images(*level().layers.flash, "scarabfly.png"), 0);
        }
    }
}

TEST_F(Blocker, ABeeLosingALayerAsItFallsEndsDrawnInItsNewCell) {
    // The run under the bee wears it, and the refill drops it three cells.
    start("W3\na\na\na");
    const bp::CandyPtr bee = cell(1, 4).candy;
    pass();
    ASSERT_TRUE(settle());
    const bp::Cell& now = cell(1, 1);
    EXPECT_EQ(now.isworm, 2);
    EXPECT_EQ(now.candy->isworm, 2);
    EXPECT_EQ(imageOf(1, 1), "worm2.png");
    EXPECT_NE(now.candy, bee);  // drawn anew with two layers
    frames(30);
    EXPECT_FLOAT_EQ(now.candy->group->x, now.x);
    EXPECT_FLOAT_EQ(now.candy->group->y, now.y);
    EXPECT_FLOAT_EQ(now.candy->group->xScale, 1);
    for (int k = 2; k <= 4; ++k) EXPECT_EQ(cell(1, k).isworm, 0) << k;
}

// A crate goes at the first hit and leaves pulp; an icing goes too and
// earns 100 for every removal next to it.
TEST_F(Blocker, CratesAndIcingsBreakNextToARun) {
    struct Case {
        const char* what;
        const char* patch;
        int column, row;  // the blocker
        long long points;
        int pulpLeft, bites;
    } cases[] = {
        // 3 x 50 for the run, 50 for the crate, 500 for its first layer of pulp.
        {"a crate over a run", ". X .\na a a", 2, 2, 150 + 50 + 500, 3, 3},
        {"an icing over a run", ". I .\na a a", 2, 2, 150 + 3 * 100 + 50, 0, 3},
        {"an icing by the run's end", ". . . I\na a a .", 4, 2, 150 + 100 + 50, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.patch);
        const int bites = playedCount("biteapple.mp3");
        const bp::CandyPtr blocker = cell(c.column, c.row).candy;
        pass();
        EXPECT_EQ(status().scorebuffer, c.points);
        EXPECT_EQ(pulpAt(c.column, c.row), c.pulpLeft);
        EXPECT_TRUE(isEmpty(c.column, c.row));
        EXPECT_EQ(cell(c.column, c.row).istwirl, "");
        EXPECT_EQ(cell(c.column, c.row).isicing, "");
        EXPECT_EQ(blocker->outtype, "twirl");
        EXPECT_EQ(playedCount("biteapple.mp3") - bites, c.bites);
        ASSERT_TRUE(settle());
        EXPECT_EQ(pulpAt(c.column, c.row), c.pulpLeft);
        EXPECT_TRUE(blocker->group->removed());
        EXPECT_NE(cell(c.column, c.row).ctypeid, "~");
    }
}

TEST_F(Blocker, ANettedCandyInARunKeepsItsPlaceAndKind) {
    start("a a# a");
    const bp::CandyPtr netted = cell(2, 1).candy;
    ASSERT_TRUE(netted->net);
    pass();
    EXPECT_TRUE(isEmpty(1, 1));
    EXPECT_TRUE(isEmpty(3, 1));
    EXPECT_EQ(cell(2, 1).candy, netted);
    EXPECT_EQ(cell(2, 1).ctypeid, "a");
    EXPECT_EQ(cell(2, 1).islock, "");
    EXPECT_EQ(playedCount("netout2.mp3"), 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(cell(2, 1).candy, netted);
    EXPECT_EQ(cell(2, 1).ctypeid, "a");
    EXPECT_FALSE(netted->net);
    EXPECT_EQ(images(*netted->group, "net.png"), 0);
    EXPECT_TRUE(netted->group->hasTouchHandler());  // free to swipe again
    EXPECT_EQ(status().scorebuffer, 100 + 150);
}

TEST_F(Blocker, ALineClearBreaksItsFirstCrateAndPassesTheOthers) {
    // The crates past the first have no removal beside them: holes and crates.
    start("A1h b X b - X - X -");
    const bp::CandyPtr second = cell(6, 1).candy, third = cell(8, 1).candy;
    setOff(1, 1);
    EXPECT_TRUE(isEmpty(3, 1));
    EXPECT_EQ(pulpAt(3, 1), 3);
    for (int col : {6, 8}) {
        EXPECT_EQ(cell(col, 1).istwirl, "1") << col;
        EXPECT_EQ(cell(col, 1).ctypeid, "~") << col;
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(cell(6, 1).candy, second);
    EXPECT_EQ(cell(8, 1).candy, third);
    EXPECT_EQ(pulpAt(6, 1), 0);
}

// Blasts never mark a bee; the removals around it wear it. Two vacuum
// candies mark every bee, but one beside a removal keeps what layers it has
// left, comes back from the pull, and a bee on its last layer goes.
TEST_F(Blocker, BlastsAndCombinationsWearBeesThroughTheRemovalsAroundThem) {
    {
        SCOPED_TRACE("a line clear through a bee");
        start("A1h b W3 b c d e f c");
        setOff(1, 1);
        EXPECT_EQ(cell(3, 1).isworm, 2);
        EXPECT_EQ(cell(3, 1).ctypeid, "~");
        ASSERT_TRUE(settle());
        EXPECT_EQ(imageOf(3, 1), "worm2.png");
    }
    {
        SCOPED_TRACE("two vacuum candies");
        start(". . . . . . W1\n"
              ". . . . . . .\n"
              ". . . . W3 . .\n"
              ". . . . . . .\n"
              "z z . . . . .");
        swipe(at(1, 1), "right");
        ASSERT_TRUE(combined());
        EXPECT_EQ(cell(5, 3).isworm, 2);
        EXPECT_EQ(cell(7, 5).isworm, 0);
        ASSERT_TRUE(settle());
        int bees = 0;
        for (int i = 1; i <= grid().count(); ++i) bees += level().cell(i).isworm > 0;
        EXPECT_EQ(bees, 1);
        // It fell with the refill; wherever it stands, it stands drawn right.
        for (int i = 1; i <= grid().count(); ++i) {
            const bp::Cell& c = level().cell(i);
            if (c.isworm == 0) continue;
            EXPECT_EQ(c.isworm, 2);
            frames(30);
            EXPECT_FLOAT_EQ(c.candy->group->x, c.x);
            EXPECT_FLOAT_EQ(c.candy->group->y, c.y);
            EXPECT_FLOAT_EQ(c.candy->group->xScale, 1);
        }
    }
}

TEST_F(Blocker, NothingIsSwipedIntoABlockerNorOutOfANet) {
    start(". X .\nI a W2\n. b# .");
    const bp::Cell& mid = cell(2, 2);
    EXPECT_FALSE(mid.canswipe_up);     // a crate
    EXPECT_FALSE(mid.canswipe_left);   // an icing
    EXPECT_FALSE(mid.canswipe_right);  // a bee
    EXPECT_FALSE(mid.canswipe_down);   // a net
    EXPECT_FALSE(cell(2, 1).canswipe_left);
    EXPECT_FALSE(cell(2, 1).candy->group->hasTouchHandler());
}

}  // namespace
