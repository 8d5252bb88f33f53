// Specials going off: line clears, wrap explosions and what they pass over.
#include "board/codes.hpp"
#include "tests/game/board_fixture.hpp"

namespace {

using board_testing::BoardTest;

class BoardSpecials : public BoardTest {
protected:
    // Sets off the special in (column, row) as a pass that a blast started.
    void setOff(int column, int row) {
        level().marks.assign(static_cast<size_t>(grid().count()) + 1, bp::Mark::None);
        level().marks[static_cast<size_t>(at(column, row))] = bp::Mark::Gone;
        level().matchit(true);
    }
    void makeCrate(int column, int row) {
        bp::Cell& c = cell(column, row);
        c.istwirl = c.candy->istwirl = bp::code::on;
        c.ctypeid = c.candy->ctypeid = bp::code::blocker;
    }
};

TEST_F(BoardSpecials, ALineClearLeavesHolesIceCreamsAndVacuumCandiesAndFreesNets) {
    struct Case {
        bool row;  // a row clear through the line candy's row, or a column clear down column 1
        const char* patch;
        int column, row_;                        // the line candy
        int netColumn, netRow;                   // a netted candy in its line
        std::vector<std::pair<int, int>> kept;   // cells of its line that keep their kind
    } cases[] = {
        // Row 2: an ice cream on the bottom row would be collected at the end of the pass.
        {true, "A1h c - * z d b e f\n. . . . . . . . .", 1, 2, 7, 2, {{3, 2}, {4, 2}, {5, 2}, {7, 2}}},
        {false, "c\n-\n*\nz\nd\nA1v\nb\ne\nf\nc\nd", 1, 6, 1, 4, {{1, 10}, {1, 9}, {1, 8}, {1, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row ? "row" : "column");
        start(c.patch);
        bp::Cell& netted = cell(c.netColumn, c.netRow);
        netted.islock = netted.candy->islock = bp::code::on;
        setOff(c.column, c.row_);
        int gone = 0;
        for (int p = 1; p <= (c.row ? 9 : 11); ++p) {
            const int col = c.row ? p : 1, row = c.row ? c.row_ : p;
            bool keeps = false;
            for (const auto& k : c.kept) keeps = keeps || (k.first == col && k.second == row);
            EXPECT_EQ(isEmpty(col, row), !keeps) << col << "," << row;
            gone += isEmpty(col, row);
        }
        EXPECT_EQ(emptied(), gone);  // nothing beyond its line
        EXPECT_EQ(netted.islock, "");
        EXPECT_EQ(status().scorebuffer, gone * 50 + 1000);
        ASSERT_TRUE(settle());
    }
}

TEST_F(BoardSpecials, ALineClearBreaksOnlyItsFirstCrate) {
    start();
    makeCrate(3, 4);
    makeCrate(7, 4);
    makeCrate(5, 2);
    makeCrate(5, 9);
    auto& marks = level().marks;
    marks.assign(static_cast<size_t>(grid().count()) + 1, bp::Mark::None);
    level().clearrow(at(1, 4));
    EXPECT_EQ(marks[static_cast<size_t>(at(3, 4))], bp::Mark::Gone);  // from the left
    EXPECT_EQ(marks[static_cast<size_t>(at(7, 4))], bp::Mark::None);
    EXPECT_EQ(marks[static_cast<size_t>(at(8, 4))], bp::Mark::Gone);  // candies past it still go
    marks.assign(static_cast<size_t>(grid().count()) + 1, bp::Mark::None);
    level().clearcolumn(at(5, 1));
    EXPECT_EQ(marks[static_cast<size_t>(at(5, 9))], bp::Mark::Gone);  // from the top
    EXPECT_EQ(marks[static_cast<size_t>(at(5, 2))], bp::Mark::None);
    EXPECT_EQ(marks[static_cast<size_t>(at(5, 1))], bp::Mark::Gone);
}

TEST_F(BoardSpecials, AWrapCandyExplodesTwiceAcrossTwoPasses) {
    start("A2 . .");
    const bp::CandyPtr wrap = cell(1, 1).candy;
    bp::PulpTile& pulp = level().layers.pulpTiles[static_cast<size_t>(at(1, 1))];
    pulp.set = 2;
    setOff(1, 1);
    // The first explosion: its three neighbours in the corner go, it stays,
    // and takes a layer of the pulp under it.
    EXPECT_EQ(emptied(), 3);
    EXPECT_EQ(pulp.set, 1);
    for (auto [c, k] : {std::pair{1, 2}, {2, 1}, {2, 2}}) EXPECT_TRUE(isEmpty(c, k));
    EXPECT_EQ(cell(1, 1).special, bp::Special::Exploded);
    EXPECT_EQ(cell(1, 1).ctypeid, "a");
    EXPECT_EQ(cell(1, 1).candy, wrap);
    EXPECT_EQ(status().scorebuffer, 150 + 500);  // three candies and the pulp layer
    // The next pass, after the refill, sets it off again.
    for (int n = 0; n < 120 && wrap->wasspecial == bp::WentOff::None; ++n) frame();
    ASSERT_EQ(wrap->wasspecial, bp::WentOff::Wrap);
    for (auto [c, k] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}}) EXPECT_TRUE(isEmpty(c, k));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(wrap->group->removed());
    EXPECT_NE(cell(1, 1).candy, wrap);
    EXPECT_EQ(pulp.set, 0);  // and its second explosion the last
}

TEST_F(BoardSpecials, ASpecialCaughtInABlastGoesOffInTheSamePass) {
    // The row clear catches a column line candy and a wrap candy.
    start("A1h . . B1v . C2 . . .");
    setOff(1, 1);
    for (int k = 1; k <= 11; ++k) EXPECT_TRUE(isEmpty(4, k)) << "column 4, row " << k;
    EXPECT_EQ(cell(6, 1).special, bp::Special::Exploded);  // exploded once, stays for the next pass
    for (auto [c, k] : {std::pair{5, 2}, {6, 2}, {7, 2}}) EXPECT_TRUE(isEmpty(c, k));
    EXPECT_EQ(status().cascaders, 3);
    EXPECT_EQ(status().scorebuffer, (9 + 11 - 1 + 3 - 1) * 50 + 2 * 1000);
    const bp::CandyPtr wrap = cell(6, 1).candy;
    ASSERT_TRUE(settle());
    EXPECT_EQ(wrap->wasspecial, bp::WentOff::Wrap);
    EXPECT_TRUE(wrap->group->removed());
}

TEST_F(BoardSpecials, ASpecialABlastCatchesEarlierInSweepOrderGoesOffToo) {
    // The sweep runs from the bottom row up: the column clear at row 5
    // catches a row line candy on row 1, already swept past, and a wrap
    // candy at the row's start.
    start(". . . . A1v\n. . . . .\n. . . . .\n. . . . .\nC2 . . . B1h");
    setOff(5, 5);
    for (int c = 1; c <= 9; ++c) EXPECT_TRUE(isEmpty(c, 1) || c == 1) << "row 1, column " << c;
    EXPECT_EQ(cell(1, 1).special, bp::Special::Exploded);
    EXPECT_TRUE(isEmpty(2, 2));  // the wrap candy's explosion
    ASSERT_TRUE(settle());
}

TEST_F(BoardSpecials, CanBlastSparesWhatNoBlastTouches) {
    start("- * z A2 a A1v");
    bp::Level& l = level();
    struct Case {
        const char* what;
        int column, row;
        bool blast;
    } cases[] = {
        {"hole", 1, 1, false}, {"ice cream", 2, 1, false}, {"vacuum candy", 3, 1, false},
        {"wrap candy", 4, 1, true}, {"candy", 5, 1, true}, {"line candy", 6, 1, true},
    };
    for (const auto& c : cases) EXPECT_EQ(l.canblast(at(c.column, c.row)), c.blast) << c.what;
    cell(5, 1).special = bp::Special::Exploded;
    EXPECT_FALSE(l.canblast(at(5, 1))) << "a wrap candy that went off once";
    cell(7, 1).isworm = 2;
    EXPECT_FALSE(l.canblast(at(7, 1))) << "bee";
    cell(8, 1).iskeyhole = std::string(1, 'a');
    EXPECT_FALSE(l.canblast(at(8, 1))) << "keyhole";
    makeCrate(9, 1);
    EXPECT_TRUE(l.canblast(at(9, 1))) << "crate";
    cell(9, 2).islock = bp::code::on;
    EXPECT_TRUE(l.canblast(at(9, 2))) << "netted candy";
}

}  // namespace
