// The autoplay bot plays a sample of the shipped levels in every mode: each
// game ends, won or lost, with exactly one end popup and never stalls.
#include <gtest/gtest.h>

#include "board/levels.hpp"
#include "engine/files.hpp"
#include "tests/support/headless.hpp"
#include "bot/autoplay.hpp"
#include "tools/autoplay/report.hpp"

namespace {

using bp::autoplay::GameResult;
using bp::autoplay::Player;
using bp::autoplay::PlayRequest;
using bp::autoplay::Strategy;

TEST(Autoplay, ASampleOfLevelsInEveryModeEndsWithOnePopup) {
    Player player(testing_support::assetsDir());
    ASSERT_EQ(player.levelCount(), 60);
    // One level per mode, between them: a timed level, ice creams, keys and
    // the star candy, bees, crates and nets on the clock, and the finale.
    const PlayRequest sample[] = {
        {13, "3", 1, Strategy::Greedy}, {9, "1", 2, Strategy::Greedy},  {31, "2", 3, Strategy::Greedy},
        {48, "4", 4, Strategy::Greedy}, {60, "5", 5, Strategy::Greedy}, {12, "3", 6, Strategy::Hint},
        {53, "3", 7, Strategy::Hint},   {40, "3", 8, Strategy::Person}, {31, "1", 9, Strategy::Person},
    };
    int won = 0;
    for (const PlayRequest& req : sample) {
        const GameResult r = player.play(req);
        const std::string where = "level " + std::to_string(req.position) + " mode " + req.mode;
        EXPECT_FALSE(r.fault) << where << ": " << r.faultText;
        EXPECT_EQ(r.popups, 1) << where;
        EXPECT_GT(r.swaps, 0) << where;
        if (r.won) {
            EXPECT_GE(r.finalScore, r.score) << where << ": the tally adds to the score";
        }
        won += r.won;
    }
    EXPECT_GT(won, 0) << "the greedy bot wins some of these";
}

TEST(Autoplay, TheSameSeedPlaysTheSameGame) {
    Player player(testing_support::assetsDir());
    const PlayRequest req{22, "3", 11, Strategy::Greedy};
    const GameResult a = player.play(req), b = player.play(req);
    EXPECT_EQ(a.swaps, b.swaps);
    EXPECT_EQ(a.finalScore, b.finalScore);
    EXPECT_EQ(a.won, b.won);
}

TEST(Autoplay, ALevelWithoutLimitsThatTheBotCannotWinIsALossNotAFault) {
    // Every shipped level has a swap limit; a level of one's own may lack it.
    // Level 25 without its swaps has only a time limit, which Relax removes,
    // and the hint's moves never clear its pulp.
    std::vector<bp::LevelRecord> table;
    std::string error;
    ASSERT_TRUE(bp::Levels::parse(eng::Files::readPath(testing_support::assetsDir() + "/levels/levels_table.json").value_or(""), table,
                                  &error))
        << error;
    bp::LevelRecord open = table[24];
    open.movesleft = -1;
    ASSERT_GT(open.expires, 0);
    Player player(testing_support::assetsDir());
    PlayRequest req{1, "1", 1003, Strategy::Hint};
    req.record = &open;
    const GameResult r = player.play(req);
    EXPECT_FALSE(r.fault) << r.faultText;
    EXPECT_TRUE(r.gaveUp);
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.swaps, 400);
}

TEST(Autoplay, ALongEncoreIsWaitedForToItsEnd) {
    // On this board the encore's chains keep making new specials for about
    // 23 s of game time before the level-complete popup comes.
    Player player(testing_support::assetsDir());
    const GameResult r = player.play({6, "1", 20004, Strategy::Person});
    EXPECT_FALSE(r.fault) << r.faultText;
    EXPECT_TRUE(r.won);
    EXPECT_EQ(r.popups, 1);
    EXPECT_GT(r.encoreSeconds, 20);
}

TEST(Autoplay, TheReportFlagsLevelsBelowTheGoalsAndModesOutOfOrder) {
    std::vector<nlohmann::json> lines;
    auto add = [&](int level, const char* mode, int wins, int games) {
        for (int k = 0; k < games; ++k)
            lines.push_back({{"level", level}, {"mode", mode}, {"strategy", "greedy"}, {"won", k < wins},
                             {"fault", false}, {"swaps", 10}, {"secondsLeft", -1}, {"score", 100}, {"target", 100},
                             {"reshuffles", 0}, {"encoreSeconds", k < wins ? 2.0 + level : -1.0}});
    };
    // Level 1 keeps every goal; level 2 is hard in Relax and far easier in Hard than in Medium.
    for (const char* m : {"1", "2", "3", "4", "5"}) add(1, m, 60, 100);
    add(2, "1", 40, 100);
    add(2, "3", 25, 100);
    add(2, "4", 70, 100);
    lines.push_back({{"level", 2}, {"mode", "5"}, {"strategy", "greedy"}, {"fault", true}, {"faultText", "stuck\n"}});
    const std::string md = bp::autoplay::markdownReport(lines, {{"1", "first"}, {"2", "second"}}, {}, "# R\n");
    EXPECT_NE(md.find("level 2 Relax 40% (goal 50%)"), std::string::npos) << md;
    EXPECT_EQ(md.find("level 1 Relax"), std::string::npos) << md;
    EXPECT_NE(md.find("level 2: Hard 70% is easier than Medium 25%"), std::string::npos) << md;
    EXPECT_NE(md.find("Faults (boards the bot could not finish): 1"), std::string::npos) << md;
    EXPECT_NE(md.find("stuck"), std::string::npos) << md;
    EXPECT_NE(md.find("longest 4.0 s (level 2, mode 1"), std::string::npos) << md;
}

TEST(Autoplay, TheReportChecksThePersonLikeGoals) {
    std::vector<nlohmann::json> lines;
    auto add = [&](const char* strategy, int level, const char* mode, int wins, int games, int swaps) {
        for (int k = 0; k < games; ++k)
            lines.push_back({{"level", level}, {"mode", mode}, {"strategy", strategy}, {"won", k < wins},
                             {"fault", false}, {"swaps", swaps}, {"secondsLeft", -1}, {"score", 100}, {"target", 100},
                             {"reshuffles", 0}, {"encoreSeconds", -1.0}});
    };
    // Twelve levels: level 1 always won, but in few swaps in Relax; level 3
    // too hard in Relax, level 9 in Expert; level 7 drops by 30 points in
    // Medium; the second block (11, 12) is easier than the first in Medium.
    std::vector<bp::autoplay::LevelInfo> levels;
    for (int lv = 1; lv <= 12; ++lv) {
        levels.push_back({std::to_string(lv), ""});
        const int medium = lv == 7 ? 40 : lv >= 11 ? 80 : 70;
        add("person", lv, "1", lv == 1 ? 100 : lv == 3 ? 60 : lv >= 11 ? 80 : 90, 100, lv == 1 ? 3 : 12);
        add("person", lv, "3", lv == 1 ? 100 : medium, 100, 12);
        add("person", lv, "5", lv == 1 ? 100 : lv == 9 ? 5 : lv >= 11 ? 20 : 30, 100, 12);
        add("greedy", lv, "3", lv == 1 ? 100 : 95, 100, 12);
        add("hint", lv, "3", lv == 4 ? 75 : 10, 100, 12);
    }
    const std::string md = bp::autoplay::markdownReport(lines, levels, {}, "# R\n");
    for (const char* missed : {"level 3 Relax 60%", "level 9 Expert 5%", "level 7 Medium drops from 70% to 40%",
                               "level 1 Relax median 3.0 swaps", "Medium: levels 11-12 average 80.0%"})
        EXPECT_NE(md.find(missed), std::string::npos) << missed << "\n" << md;
    for (const char* kept : {"level 8 Medium drops", "level 1 Relax 100%", "level 1 Medium median", "level 2 Relax",
                             "Relax: levels 11-12", "level 5 Medium"})
        EXPECT_EQ(md.find(kept), std::string::npos) << kept << "\n" << md;
    EXPECT_NE(md.find("Of 12 levels and modes played by all three strategies, the person wins no more than greedy on 12, "
                      "no less than hint on 11, and lies between them on 11."),
              std::string::npos)
        << md;
    EXPECT_NE(md.find("| 7 | - / - / 90 | - / - / - | 95 / 10 / 40 |"), std::string::npos) << md;
}

}  // namespace
