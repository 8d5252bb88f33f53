// The levels-table check refuses layouts that cannot be finished, and the
// shipped table, its seed progress file and older saved progress fit the
// sixty levels.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/progress_store.hpp"
#include "board/level_reach.hpp"
#include "board/levels.hpp"
#include "tests/support/headless.hpp"

namespace {

using nlohmann::json;

// Reads an asset file whole. A file that cannot be opened gives an empty string, which then fails
// in the JSON parse of the calling test.
std::string shipped(const std::string& name) {
    std::ifstream f(testing_support::assetsDir() + "/" + name);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A plain 9 by 11 level: cases add what they need (cell = (column - 1) * 11 + row).
bp::LevelRecord plain() {
    bp::LevelRecord r;
    r.id = "1";
    r.movesleft = 20;
    r.scorecap = 1000;
    return r;
}

// checkReach() answers with an empty string for a level that can be finished and otherwise with
// the reason. Many cases come in pairs that differ by little, to pin down where the refusal
// starts.
TEST(LevelReach, RefusesWhatNoRunCanReach) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*make)(bp::LevelRecord&);
        const char* reason;  // "" = the level can be finished
    };
    // Cell numbers run up a column and then on to the next: cell 50 is (5 - 1) * 11 + 6, so column
    // 5, row 6. Its neighbours are 49 and 51 in the column, 39 and 61 in the row. Holes on those
    // four leave no line of three through it, while holes at 48, 52, 28 and 72 still leave
    // 49-50-51. For the ice creams, 50 of them leave 49 free cells and are refused; 49 leave 50
    // and pass.
    const Case cases[] = {
        {"a net in the open", [](bp::LevelRecord& r) { r.lock = {50}; }, ""},
        // Cell 1 (bottom-left corner) with holes at 2 and 12: no row or column of three.
        {"a net cut off in its corner",
         [](bp::LevelRecord& r) { r.lock = {1}; r.blackhole = {2, 12}; }, "\"lock\": cell 1 is out of reach"},
        {"a net with one line left open",
         [](bp::LevelRecord& r) { r.lock = {1}; r.blackhole = {2}; }, ""},
        {"a key between holes above and below and at the sides",
         [](bp::LevelRecord& r) { r.keyhole = 80, r.keys = {50}; r.blackhole = {49, 51, 39, 61}; },
         "\"key\": cell 50 is out of reach"},
        {"a key one hole away on each side only",
         [](bp::LevelRecord& r) { r.keyhole = 80, r.keys = {50}; r.blackhole = {48, 52, 28, 72}; }, ""},
        {"a bee walled in by holes",
         [](bp::LevelRecord& r) { r.worm = {50}; r.blackhole = {38, 39, 40, 49, 51, 60, 61, 62}; },
         "\"worm\": cell 50 is walled in by holes"},
        // Cells 50 and 51 (column 5, rows 6 and 7) in a pocket of holes.
        {"an icing and a crate walled in together",
         [](bp::LevelRecord& r) { r.twirl = {50}; r.icing = {51}; r.blackhole = {38, 39, 40, 41, 49, 52, 60, 61, 62, 63}; },
         "\"twirl\": cell 50 is walled in by holes"},
        {"a bee behind a ring of crates",
         [](bp::LevelRecord& r) { r.worm = {50}; r.twirl = {38, 39, 40, 49, 51, 60, 61, 62}; }, ""},
        // Ice creams on rows 2 to 11 of the first five columns: 50 of 99 cells.
        {"ice creams over half the board",
         [](bp::LevelRecord& r) { for (int c = 1; c <= 55; ++c) if (c % 11 != 1) r.ing.push_back(c); },
         "the board is too full: only 49 of its 99"},
        {"ice creams on just under half",
         [](bp::LevelRecord& r) { for (int c = 1; c <= 54; ++c) if (c % 11 != 1) r.ing.push_back(c); }, ""},
    };
    for (const Case& c : cases) {
        // A new record for each case, so that holes and nets from one do not carry over into the
        // next.
        bp::LevelRecord r = plain();
        c.make(r);
        const std::string why = bp::checkReach(r);
        // A level that can be finished must give no text at all; for the others it is enough that
        // the reason contains the expected part.
        if (*c.reason == 0) EXPECT_EQ(why, "") << c.what;
        else EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

TEST(LevelReach, TheTableCheckRefusesTheLevelByName) {
    // The same cut-off corner as above, now as table text: a net on cell 1 with holes on 2 and 12.
    const json level = json::parse(R"({"id": "7", "boardsize": [9, 11], "tilesize": [33, 33],
        "blackhole": [2, 12], "jelly": [], "ing": [], "twirl": [], "icing": [], "lock": [1],
        "mystery": [], "worm": [], "key": [[], []], "movesleft": 20, "expires": -1, "scorecap": 1000})");
    std::vector<bp::LevelRecord> out;
    std::string error;
    EXPECT_FALSE(bp::Levels::parse(json::array({level}).dump(), out, &error));
    // The id is 7 but the level stands first in the table, so the message must show both the
    // position and the id.
    EXPECT_NE(error.find("level 1 (id \"7\"), member \"lock\": cell 1 is out of reach"), std::string::npos) << error;
}

TEST(ShippedLevels, SixtyLevelsEachSayingWhatItTeaches) {
    std::vector<bp::LevelRecord> table;
    std::string error;
    ASSERT_TRUE(bp::Levels::parse(shipped("levels/levels_table.json"), table, &error)) << error;
    ASSERT_EQ(table.size(), 60u);
    // The table is parsed a second time as plain JSON to reach the note of each level.
    const json raw = json::parse(shipped("levels/levels_table.json"));
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].id, std::to_string(i + 1));
        // A missing note reads as an empty string and fails here instead of throwing.
        EXPECT_GT(raw[i].value("note", "").size(), 20u) << "level " << i + 1;
        // A level needs a swap limit or a time limit to be losable; only the first is excused.
        EXPECT_TRUE(table[i].movesleft > 0 || table[i].expires > 0 || i == 0) << "level " << i + 1 << " cannot be lost";
    }
}

TEST(ShippedLevels, TheSeedHoldsEveryModeAndLevelWithTheFirstOpen) {
    const json seed = json::parse(shipped("levels.json"));
    for (const char* mode : {"1", "2", "3", "4", "5"}) {
        ASSERT_TRUE(seed.contains(mode)) << mode;
        // The size is asserted first because the lookups below are on a const document, where a
        // missing key is not allowed.
        ASSERT_EQ(seed[mode].size(), 60u) << mode;
        for (int n = 1; n <= 60; ++n) {
            const json& e = seed[mode][std::to_string(n)];
            EXPECT_EQ(e["score"], 0) << mode << "/" << n;
            EXPECT_EQ(e["unlocked"], n == 1 ? "T" : "F") << mode << "/" << n;
        }
    }
}

TEST(ShippedLevels, ProgressSavedWithSeventeenLevelsKeepsItsScoresAndOpensTheNext) {
    testing_support::TempDir docs;
    eng::Files files{testing_support::assetsDir(), docs.path()};
    json old;
    for (const char* mode : {"1", "2", "3", "4", "5"})
        for (int n = 1; n <= 17; ++n) old[mode][std::to_string(n)] = {{"score", 0}, {"unlocked", n == 1 ? "T" : "F"}};
    // In mode 3 all seventeen levels are completed, while mode 2 below stops with level 6 open.
    // The two must grow differently.
    for (int n = 1; n <= 17; ++n) old["3"][std::to_string(n)] = {{"score", 1000 * n}, {"unlocked", "T"}};
    old["2"]["5"] = {{"score", 4321}, {"unlocked", "T"}};
    old["2"]["6"]["unlocked"] = "T";
    files.write("levels.json", old.dump());
    // The store asks this function for the number of levels, here more than the saved file knows.
    bp::ProgressStore store{files, [] { return 60; }};

    const json now = store.openLevelMenuStats();
    for (int n = 1; n <= 17; ++n) EXPECT_EQ(now["3"][std::to_string(n)]["score"], 1000 * n);
    // Level 17 has a score and is open in mode 3, so 18 opens. In mode 2 level 17 is still locked,
    // so 18 stays locked as well.
    EXPECT_EQ(now["3"]["18"]["unlocked"], "T") << "the old last level was completed";
    EXPECT_EQ(now["3"]["19"]["unlocked"], "F");
    EXPECT_EQ(now["2"]["5"]["score"], 4321);
    EXPECT_EQ(now["2"]["6"]["unlocked"], "T");
    EXPECT_EQ(now["2"]["18"]["unlocked"], "F");
    EXPECT_EQ(now["5"]["60"]["unlocked"], "F");
    // Reads the file back from the documents folder, to show that the growth was written and not
    // only returned.
    EXPECT_EQ(json::parse(*files.read(eng::BaseDir::Documents, "levels.json")), now) << "the grown file is saved";
    // Completing the new level 18 opens 19 as ever.
    store.UpdateLevelCompletion("3", 18, 5000);
    EXPECT_EQ(store.openLevelMenuStats()["3"]["19"]["unlocked"], "T");
}

}  // namespace
