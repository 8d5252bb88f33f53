// Ice creams brought down to the bottom row, keys opening the keyhole, and
// mystery candies opening into what they hide.
#include "board/codes.hpp"
#include "tests/game/board_fixture.hpp"

namespace {

using board_testing::BoardTest;

class Collectable : public BoardTest {
protected:
    std::string imageOf(const bp::Cell& c) {
        const auto img = std::dynamic_pointer_cast<eng::Image>(c.candy->image());
        return img ? img->file : "";
    }
    void pass() {
        status().nocurrentmove = true;
        level().matchit(false);
    }
    int flying(const std::string& prefix) {
        int n = 0;
        for (const auto& c : level().layers.flash->children())
            if (auto g = std::dynamic_pointer_cast<eng::Group>(c))
                if (g->numChildren())
                    if (auto img = std::dynamic_pointer_cast<eng::Image>(g->child(0))) n += img->file.rfind(prefix, 0) == 0;
        return n;
    }
    int count(bool (*what)(const bp::Cell&)) {
        int n = 0;
        for (int i = 1; i <= grid().count(); ++i) n += what(level().cell(i));
        return n;
    }
};

TEST_F(Collectable, ALevelLaysItsIceCreamsMysteryCandiesKeysAndKeyhole) {
    struct Case {
        int position;
        std::vector<std::string> items;  // what its mystery candies may hide
    } cases[] = {
        {5, {"1", "L", "w", "PIE", "PIE"}},
        {10, {"1", "L", "w", "PIE", "PIE"}},
        {12, {"1", "L", "w", "PIE", "PIE"}},
        {14, {"1", "L", "w", "PIE", "PIE", "CRATE", "LOCK"}},
        {16, {"1", "L", "w", "PIE", "PIE", "WORM"}},
        {17, {"1", "L", "w", "PIE", "PIE", "CRATE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.position));
        ASSERT_TRUE(level().jumpstart("3", c.position));
        const bp::LevelRecord& r = *game().levels.at(c.position);
        EXPECT_EQ(level().layout.mysteryitems, c.items);
        for (int i : r.ing) {
            const bp::Cell& cl = level().cell(i);
            EXPECT_EQ(cl.ctypeid, "*");
            EXPECT_EQ(cl.eng, "a");
            EXPECT_EQ(cl.candy->eng, "a");
            EXPECT_EQ(imageOf(cl).rfind("ing", 0), 0u);
            EXPECT_TRUE(cl.candy->group->hasTouchHandler());  // swiped like a candy
        }
        for (int i : r.mystery) {
            const bp::Cell& cl = level().cell(i);
            EXPECT_EQ(cl.ismystery, "m");
            EXPECT_EQ(cl.candy->ismystery, "m");
            EXPECT_EQ(imageOf(cl), "candy" + cl.ctypeid + "m.png");
            EXPECT_FLOAT_EQ(cl.candy->group->rotation, 0);
            EXPECT_NE(std::find(c.items.begin(), c.items.end(), cl.candy->theitem), c.items.end()) << cl.candy->theitem;
        }
        EXPECT_EQ(status().keycount, static_cast<int>(r.keys.size()));
        EXPECT_EQ(status().keyholecount, r.keys.empty() ? 0 : 1);
        for (int i : r.keys) {
            EXPECT_EQ(level().cell(i).iskey, "1");
            EXPECT_TRUE(level().cell(i).candy->key);
        }
        if (r.keyhole) {
            const bp::Cell& hole = level().cell(r.keyhole);
            EXPECT_EQ(status().currentkeyholeidx, r.keyhole);
            EXPECT_EQ(status().keyholeobj, hole.candy);
            EXPECT_EQ(hole.iskeyhole, hole.ctypeid);  // the kind beneath
            EXPECT_EQ(hole.candy->ctypeid, "~");
            EXPECT_FALSE(hole.candy->group->hasTouchHandler());
            EXPECT_EQ(hole.candy->group->numChildren(), 4u);  // candy, star, keyhole, hidden key
            EXPECT_FALSE(hole.candy->group->child(3)->isVisible);
        }
    }
}

TEST_F(Collectable, IceCreamsOnTheLowestCellOfTheirColumnAreCollectedAtTheEndOfAPass) {
    // Two on the bottom row, and one resting on a hole at the bottom of its
    // column; one higher up stays.
    start(". . . . . . a a a\n. . . * . . . . *\n. * . . * . . . -");
    const bp::CandyPtr first = cell(2, 1).candy, second = cell(5, 1).candy, third = cell(9, 2).candy;
    pass();
    EXPECT_EQ(status().ingdone, 3);
    EXPECT_TRUE(isEmpty(2, 1));
    EXPECT_TRUE(isEmpty(5, 1));
    EXPECT_TRUE(isEmpty(9, 2));
    EXPECT_EQ(cell(2, 1).eng, "");
    EXPECT_EQ(cell(9, 2).eng, "");
    EXPECT_EQ(cell(4, 2).eng, "a");
    EXPECT_EQ(status().scorebuffer, 150 + 3 * 1000);
    EXPECT_EQ(status().cascadecount, 3 + 3);  // the run's cells and the three ice creams
    EXPECT_EQ(playedCount("wrapper.mp3"), 3);
    EXPECT_EQ(flying("ing"), 3);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(cell(2, 1).ctypeid.empty());
    EXPECT_FALSE(cell(9, 2).ctypeid.empty());
    EXPECT_TRUE(cell(9, 1).isBlackhole);
    frames(60);  // the flights end
    for (const auto& ice : {first, second, third}) EXPECT_TRUE(ice->group->removed());
    EXPECT_EQ(flying("ing"), 0);
}

TEST_F(Collectable, AnIceCreamSwappedIntoAColumnOverAHoleIsCollected) {
    start(". . . . . a a * a\n. . . . . . . . -");
    swipe(at(8, 2), "right");
    ASSERT_TRUE(settle());
    EXPECT_EQ(status().ingdone, 1);
    EXPECT_EQ(count([](const bp::Cell& c) { return !c.eng.empty(); }), 0);
}

TEST_F(Collectable, AnIceCreamIsCollectedOnlyOnceAMoveHasMatched) {
    start(". *");
    status().cascaders = 0;  // no run, special or combination since the swipe
    level().matchit(false);
    EXPECT_EQ(status().ingdone, 0);
    EXPECT_EQ(cell(2, 1).eng, "a");
    // Brought down by a chain: it falls into the bottom row and the next pass collects it.
    start(". *\n. a\n. a\n. a");
    pass();
    EXPECT_EQ(status().ingdone, 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(status().ingdone, 1);
    EXPECT_EQ(count([](const bp::Cell& c) { return !c.eng.empty(); }), 0);
}

TEST_F(Collectable, TheLastKeyOpensTheKeyholeIntoAStarCandyOfTheBuriedKind) {
    struct Case {
        const char* what;
        bool together;
    } cases[] = {{"one key at a time", false}, {"both keys in one pass", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The keyhole over a d at column 5, row 6; keys on two a's.
        start(c.together ? ". . . . . . . . .\n. . . . @d . . . .\n. . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n"
                           "b! b b . . . . . .\na! a a . . . . . ."
                         : ". . . . . . . . .\n. . . . @d . . . .\n. . . . . . . . .\n. . . . . . . . .\n. . . . . . . . .\n"
                           "b! . . . . . . . .\na! a a . . . . . .");
        ASSERT_EQ(cell(1, 2).ctypeid, "b");
        const bp::Cell& hole = cell(5, 6);
        const bp::CandyPtr keyhole = hole.candy;
        EXPECT_EQ(status().keycount, 2);
        const int keys = playedCount("key.mp3");
        pass();
        if (!c.together) {
            // The first key arrives; its arrival is a step the chain waits for.
            for (int n = 0; n < 120 && playedCount("key.mp3") == keys; ++n) frame();
            EXPECT_EQ(playedCount("key.mp3") - keys, 1);
            ASSERT_TRUE(settle());
            EXPECT_EQ(status().keycount, 1);
            EXPECT_EQ(cell(5, 6).iskeyhole, "d");
            EXPECT_EQ(cell(5, 6).candy, keyhole);
            EXPECT_EQ(keyhole->ctypeid, "~");
            EXPECT_EQ(keyhole->group->numChildren(), 4u);
            EXPECT_FALSE(keyhole->group->child(3)->isVisible);  // the key shows only while it arrives
            EXPECT_FALSE(cell(5, 5).canswipe_up);
            // The second key: its carrier fell to row 1 with the refill; a run takes it.
            EXPECT_EQ(cell(1, 1).iskey, "1");
            std::string error;
            std::string keep;  // every cell as it stands but two beside the carrier
            for (int k = 11; k > 1; --k) keep += ". . . . . . . . .\n";
            keep += ". b b . . . . . .\n";
            ASSERT_TRUE(bp::layBoard(level(), keep, &error)) << error;
            EXPECT_EQ(status().keycount, 1);
            pass();
        }
        ASSERT_TRUE(settle());
        EXPECT_EQ(status().keycount, 0);
        EXPECT_EQ(playedCount("key.mp3") - keys, 2);
        // The keyhole has become the star candy of the kind it buried.
        const bp::Cell& star = cell(5, 6);
        EXPECT_EQ(star.candy, keyhole);
        EXPECT_EQ(star.iskeyhole, "");
        EXPECT_EQ(star.ctypeid, "d");
        EXPECT_EQ(keyhole->ctypeid, "d");
        EXPECT_EQ(star.special, bp::Special::Star);
        EXPECT_EQ(keyhole->special, bp::Special::Star);
        EXPECT_TRUE(keyhole->group->hasTouchHandler());
        EXPECT_EQ(keyhole->group->numChildren(), 2u);  // the candy and its star
        EXPECT_TRUE(cell(5, 5).canswipe_up);
        EXPECT_GE(playedCount("newpowerup.mp3"), 1);
        // The chain rests only once the star has settled over its candy.
        EXPECT_FLOAT_EQ(keyhole->group->child(1)->xScale, 1);
    }
}

// A mystery candy in a run opens into what it hides.
TEST_F(Collectable, AMysteryCandyOpensIntoItsOutcome) {
    struct Case {
        const char* outcome;
        const char* kind;     // of its cell afterwards; "" = emptied
        bp::Special special;
        int isworm;
        const char* flag;     // "twirl", "icing", "lock" or ""
        long long points;
    } cases[] = {
        {"1", "a", bp::Special::Line, 0, "", 100 + 100 + 1000},
        {"L", "a", bp::Special::Wrap, 0, "", 100 + 100 + 1000},
        {"w", "z", bp::Special::Vacuum, 0, "", 100 + 100 + 1000},
        {"x", "", bp::Special::None, 0, "", 100 + 100 + 50},
        {"WORM", "~", bp::Special::None, 3, "", 100 + 50},
        {"CRATE", "~", bp::Special::None, 0, "twirl", 100 + 50},
        {"PIE", "~", bp::Special::None, 0, "icing", 100 + 50},
        {"LOCK", "a", bp::Special::None, 0, "lock", 100 + 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        start(std::string("a?") + c.outcome + " a a");
        const int bees = status().wormnumber, nets = level().current.netnumber, pulp = status().jellynumber;
        pass();
        const bp::Cell& m = cell(1, 1);
        EXPECT_EQ(m.ctypeid, c.kind);
        EXPECT_EQ(m.special, c.special);
        EXPECT_EQ(m.ismystery, "");
        EXPECT_EQ(m.isworm, c.isworm);
        EXPECT_EQ(m.istwirl, c.flag == std::string("twirl") ? "1" : "");
        EXPECT_EQ(m.isicing, c.flag == std::string("icing") ? "1" : "");
        EXPECT_EQ(m.islock, c.flag == std::string("lock") ? "1" : "");
        EXPECT_EQ(status().wormnumber - bees, c.isworm ? 1 : 0);
        EXPECT_EQ(level().current.netnumber - nets, c.flag == std::string("lock") ? 1 : 0);
        EXPECT_EQ(status().jellynumber - pulp, c.flag == std::string("twirl") ? 4 : 0);
        EXPECT_EQ(status().scorebuffer, c.points);
        if (c.isworm) {
            EXPECT_EQ(imageOf(m), "worm3.png");
        }
        const bp::CandyPtr made = m.candy;
        ASSERT_TRUE(settle());
        // What it turned into has shown itself and settled at its own size;
        // a candy that hid nothing has gone.
        if (*c.kind) {
            EXPECT_FLOAT_EQ(made->group->xScale, 1);
        } else {
            EXPECT_TRUE(made->group->removed());
        }
        if (c.isworm || *c.flag == 't' || *c.flag == 'i') {
            EXPECT_EQ(m.candy, made);  // a blocker stays
        }
    }
}

TEST_F(Collectable, AMysteryCandyAtTheEndOfALevelHidesNothing) {
    start("a?WORM a a");
    status().status = bp::Status::Encore;
    const int bees = status().wormnumber;
    pass();
    status().status = bp::Status::Playing;
    EXPECT_TRUE(isEmpty(1, 1));
    EXPECT_EQ(cell(1, 1).isworm, 0);
    EXPECT_EQ(status().wormnumber, bees);
    ASSERT_TRUE(settle());
}

// Where a run leaves its special on a mystery candy, the candy's own outcome
// is made instead.
TEST_F(Collectable, AMysteryCandyAsARunsSpecialCellYieldsItsOwnOutcome) {
    {
        SCOPED_TRACE("a chain's row of four, its special on the left-most cell");
        start("a?L a a a");
        pass();
        EXPECT_EQ(cell(1, 1).special, bp::Special::Wrap);
        EXPECT_EQ(cell(1, 1).ctypeid, "a");
        EXPECT_EQ(cell(1, 1).candy->special, bp::Special::Wrap);
        for (int col = 2; col <= 4; ++col) EXPECT_TRUE(isEmpty(col, 1)) << col;
        ASSERT_TRUE(settle());
    }
    {
        SCOPED_TRACE("a swap's column of four, its special on the moved candy");
        start("a .\na .\nb a?w\na .");
        swipe(at(2, 2), "left");
        swapped();
        EXPECT_EQ(cell(1, 2).special, bp::Special::Vacuum);
        EXPECT_EQ(cell(1, 2).ctypeid, "z");
        ASSERT_TRUE(settle());
    }
}

}  // namespace
