// The level generator: every candidate loads as a table's level would, a
// seed always makes the same record, the calendar behind the daily puzzle,
// and calibration settling a level near its target win rate.
#include <set>

#include <gtest/gtest.h>

#include "bot/autoplay.hpp"
#include "levelgen/briefs.hpp"
#include "levelgen/calibrate.hpp"
#include "levelgen/generator.hpp"
#include "tests/support/headless.hpp"

namespace {

using namespace bp::levelgen;

int columnOf(int cell) { return (cell - 1) / 11 + 1; }
int rowOf(int cell) { return (cell - 1) % 11 + 1; }
int mirrorOf(int cell) { return (9 - columnOf(cell)) * 11 + rowOf(cell); }

TEST(LevelGenerator, EveryCandidateLoadsAndIsMirrored) {
    // Briefs across the whole range, breathers among them, several attempts each.
    std::set<std::string> kinds;
    for (int n = 0; n < 400; ++n) {
        Brief b;
        b.seed = 1000 + static_cast<uint64_t>(n);
        b.difficulty = n % 101;
        b.breather = n % 9 == 0;
        const bp::LevelRecord r = makeCandidate(b, n % 3);
        const std::string where = "seed " + std::to_string(b.seed);
        ASSERT_EQ(checkRecord(r), "") << where << ": " << recordJson(r).dump();
        EXPECT_EQ(r.columns * r.rows, 99) << where;
        EXPECT_GE(r.movesleft, 1) << where;
        EXPECT_GE(r.scorecap, 1) << where;
        EXPECT_EQ(r.expires, -1) << where << ": generated levels have no clock";
        // The board is its own mirror image about the middle column.
        const std::set<int> holes(r.blackhole.begin(), r.blackhole.end());
        for (int c : holes) EXPECT_TRUE(holes.count(mirrorOf(c))) << where << ": hole " << c << " has no mirror";
        if (b.breather) {
            EXPECT_TRUE(scoreOnly(r)) << where << ": a breather asks only for a score";
        } else {
            EXPECT_FALSE(scoreOnly(r)) << where << ": " << recordJson(r).dump();
        }
        if (!r.jelly.empty()) kinds.insert("pulp");
        if (!r.twirl.empty()) kinds.insert("crates");
        if (!r.icing.empty()) kinds.insert("icings");
        if (!r.lock.empty()) kinds.insert("nets");
        if (!r.worm.empty()) kinds.insert("bees");
        if (!r.ing.empty()) kinds.insert("ice creams");
        if (!r.keys.empty()) kinds.insert("keys");
        if (!r.mystery.empty()) kinds.insert("mystery");
        if (!r.blackhole.empty()) kinds.insert("holes");
    }
    EXPECT_EQ(kinds.size(), 9u) << "between them the candidates use every thing the designed levels teach";
}

TEST(LevelGenerator, ASeedAlwaysMakesTheSameRecord) {
    Brief b;
    b.seed = 4242;
    b.difficulty = 70;
    const std::string once = recordJson(makeCandidate(b, 0)).dump();
    EXPECT_EQ(recordJson(makeCandidate(b, 0)).dump(), once);
    EXPECT_NE(recordJson(makeCandidate(b, 1)).dump(), once) << "another attempt is another level";
    b.seed = 4243;
    EXPECT_NE(recordJson(makeCandidate(b, 0)).dump(), once);
    // Pinned: a change here changes every player's daily puzzles and levels
    // past the table; make it only on purpose.
    EXPECT_EQ(recordJson(makeCandidate(dailyBrief({2027, 1, 4}), 0)).dump(),
              R"({"blackhole":[30,31,36,37,41,58,59,63,74,75],"boardsize":[9,11],"expires":-1,"icing":[],"id":"Jan 4",)"
              R"("ing":[],"jelly":[[1,1],[3,1],[5,1],[7,1],[9,1],[13,1],[15,1],[17,1],[19,1],[23,1],[25,1],[27,1],)"
              R"([29,1],[35,2],[39,2],[45,2],[47,2],[49,2],[51,2],[53,2],[57,2],[61,2],[67,1],[69,1],[71,1],[73,1],)"
              R"([79,1],[81,1],[83,1],[85,1],[89,1],[91,1],[93,1],[95,1],[97,1]],"key":[[],[]],"lock":[],)"
              R"("movesleft":25,"mystery":[],"scorecap":4000,"tilesize":[33,33],"twirl":[40,42,47,62,64],"worm":[]})");
}

TEST(LevelGenerator, RecordsReadBackAsTheTableReadsThem) {
    Brief b;
    b.seed = 77;
    b.difficulty = 90;
    const bp::LevelRecord r = makeCandidate(b, 0);
    std::vector<bp::LevelRecord> back;
    std::string error;
    ASSERT_TRUE(bp::Levels::parse(nlohmann::json::array({recordJson(r)}).dump(), back, &error)) << error;
    EXPECT_EQ(recordJson(back.at(0)), recordJson(r));
}

TEST(DailyCalendar, DaysCountAndReadBack) {
    struct Case {
        Day day;
        long epoch;
        const char* key;
    };
    const Case cases[] = {
        {{1970, 1, 1}, 0, "1970-01-01"},      {{1969, 12, 31}, -1, "1969-12-31"},
        {{2000, 2, 29}, 11016, "2000-02-29"}, {{2000, 3, 1}, 11017, "2000-03-01"},
        {{2027, 1, 3}, 20821, "2027-01-03"},  {{2100, 3, 1}, 47541, "2100-03-01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(daysSinceEpoch(c.day), c.epoch) << c.key;
        EXPECT_EQ(dayFromEpoch(c.epoch), c.day) << c.key;
        EXPECT_EQ(dayKey(c.day), c.key);
        Day back;
        ASSERT_TRUE(parseDay(c.key, back)) << c.key;
        EXPECT_EQ(back, c.day) << c.key;
    }
    for (const char* bad : {"2027-02-29", "2100-02-29", "2027-13-01", "2027-00-10", "2027-1-03", "27-01-03x", ""}) {
        Day d;
        EXPECT_FALSE(parseDay(bad, d)) << bad;
    }
    // The UTC day of a moment: midnight starts it, a second before is the day before.
    EXPECT_EQ(dayOfUnixTime(20821LL * 86400), (Day{2027, 1, 3}));
    EXPECT_EQ(dayOfUnixTime(20821LL * 86400 - 1), (Day{2027, 1, 2}));
    EXPECT_EQ(dayOfUnixTime(-1), (Day{1969, 12, 31}));
    EXPECT_EQ(dayCaption({2027, 1, 3}), "Jan 3");
}

TEST(LevelBriefs, DailyAndPastTheTable) {
    // Each day its own puzzle; the same day always the same.
    std::set<uint64_t> seeds;
    for (long d = 0; d < 60; ++d) {
        const Day day = dayFromEpoch(20820 + d);
        EXPECT_EQ(dailyBrief(day).seed, dailyBrief(day).seed);
        seeds.insert(dailyBrief(day).seed);
        EXPECT_EQ(dailyBrief(day).id, dayCaption(day));
    }
    EXPECT_EQ(seeds.size(), 60u);
    // Past the table the aim falls slowly and never below 40%; every sixth is a breather.
    int last = 100;
    for (int p = 61; p <= 400; ++p) {
        const Brief b = positionBrief(p, 60);
        EXPECT_EQ(b.id, std::to_string(p));
        EXPECT_EQ(b.breather, (p - 60) % 6 == 0) << p;
        if (b.breather) {
            EXPECT_GE(b.targetPercent, 80) << p;
            continue;
        }
        EXPECT_LE(b.targetPercent, last) << p;
        EXPECT_GE(b.targetPercent, 40) << p;
        last = b.targetPercent;
    }
    EXPECT_LE(positionBrief(61, 60).difficulty, positionBrief(200, 60).difficulty);
}

TEST(LevelCalibration, SettlesNearTheTargetAndTheSameEachTime) {
    const Brief b = positionBrief(61, 60);
    Calibration c(testing_support::assetsDir(), b);
    int steps = 0, lastPercent = 0;
    while (!c.step()) {
        ++steps;
        EXPECT_GE(c.percent(), c.attempts() > 1 ? 0 : lastPercent) << "progress moves forward within a candidate";
        lastPercent = c.percent();
    }
    EXPECT_EQ(c.percent(), 100);
    EXPECT_EQ(checkRecord(c.level()), "");
    EXPECT_NEAR(c.expectedPercent(), b.targetPercent, 5) << recordJson(c.level()).dump();
    EXPECT_EQ(steps + 1, c.games());
    // Played again from the start, the same games make the same level.
    int expected = 0;
    EXPECT_EQ(recordJson(generate(testing_support::assetsDir(), b, &expected)).dump(), recordJson(c.level()).dump());
    EXPECT_EQ(expected, c.expectedPercent());

    // The settled limit, played for real on the calibration's boards, wins
    // what the lifted games said it would (another game's clock may part a
    // game or two from its lifted twin).
    bp::autoplay::Player player(testing_support::assetsDir());
    const bp::LevelRecord settled = c.level();
    int won = 0;
    for (int k = 0; k < Calibration::kGames; ++k) {
        bp::autoplay::PlayRequest req;
        req.record = &settled;
        req.seed = Calibration::gameSeed(b, c.attempts() - 1, k);
        req.strategy = bp::autoplay::Strategy::Person;
        req.quick = true;
        won += player.play(req).won;
    }
    EXPECT_NEAR(100 * won / Calibration::kGames, c.expectedPercent(), 4) << recordJson(settled).dump();
}

}  // namespace
