// The levels table: the shipped levels load and between them use every
// element a level can have, and broken tables are refused with a reason.
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/game.hpp"
#include "board/levels.hpp"
#include "engine/recording_audio.hpp"
#include "engine/log.hpp"
#include "tests/support/game_fixture.hpp"
#include "tests/support/headless.hpp"

namespace {

using nlohmann::json;

// Reads the whole levels table into one string, at a path fixed at compile time by the macro. If
// the file can't be opened the result is an empty string, which the parser refuses, so the tests
// that use it stop at their ASSERT on the parse.
std::string shippedTable() {
    std::ifstream f(std::string(BRINDLEPOP_SOURCE_ASSETS) + "/levels/levels_table.json");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A level that loads; cases break one thing in it.
json goodLevel(const std::string& id) {
    // The id is spliced into the JSON text unescaped, so it must hold no quote or backslash. No
    // cell appears twice across the lists. The cases below rely on that and on these exact places:
    // they move one thing onto, say, the crate on 40 or the hole on 50 and expect that single
    // clash to be named.
    return json::parse(R"({
        "id": ")" + id + R"(", "note": "ignored", "boardsize": [9, 11], "tilesize": [33, 33],
        "blackhole": [1, 50], "jelly": [[60, 3], [61, 1]], "ing": [33], "twirl": [40],
        "icing": [41], "lock": [42], "mystery": [43], "worm": [44],
        "key": [[70], [71, 72]], "movesleft": 20, "expires": -1, "scorecap": 5000})");
}

// True for a cell on the outer edge of a 9 by 11 board, numbered up each column from the bottom.
// Column 1 is 1 to 11 and column 9 is 89 to 99; the set adds the top cells (22 to 88) and bottom
// cells (12 to 78) of the columns between. So 23 is the bottom of column 3 and on the ring, while
// 50 is column 5, row 6, and inside. For another board size the numbers would be wrong.
bool ringCell(int c) {
    static const std::set<int> extra = {22, 33, 44, 55, 66, 77, 88, 12, 23, 34, 45, 56, 67, 78};
    return c <= 11 || c >= 89 || extra.count(c) > 0;
}

// Nearly every list holds a different cell, so a value read into the wrong member shows up as a
// mismatch.
TEST(LevelsParse, ReadsEveryMemberOfARecord) {
    json table = json::array({goodLevel("1")});
    std::vector<bp::LevelRecord> out;
    std::string error;
    ASSERT_TRUE(bp::Levels::parse(table.dump(), out, &error)) << error;
    ASSERT_EQ(out.size(), 1u);
    const bp::LevelRecord& r = out[0];
    EXPECT_EQ(r.id, "1");
    EXPECT_EQ(r.columns, 9);
    EXPECT_EQ(r.rows, 11);
    EXPECT_EQ(r.tilewidth, 33);
    EXPECT_EQ(r.blackhole, (std::vector<int>{1, 50}));
    EXPECT_EQ(r.jelly, (std::vector<std::pair<int, int>>{{60, 3}, {61, 1}}));
    EXPECT_EQ(r.ing, std::vector<int>{33});
    EXPECT_EQ(r.twirl, std::vector<int>{40});
    EXPECT_EQ(r.icing, std::vector<int>{41});
    EXPECT_EQ(r.lock, std::vector<int>{42});
    EXPECT_EQ(r.mystery, std::vector<int>{43});
    EXPECT_EQ(r.worm, std::vector<int>{44});
    // The JSON holds the keyhole as a list of its own, [[70], [71, 72]]; the record flattens it to
    // one number, and 0 there means no keyhole.
    EXPECT_EQ(r.keyhole, 70);
    EXPECT_EQ(r.keys, (std::vector<int>{71, 72}));
    EXPECT_EQ(r.movesleft, 20);
    EXPECT_EQ(r.expires, -1);
    EXPECT_EQ(r.scorecap, 5000);
}

TEST(LevelsParse, AnIceCreamMayStartAboveHolesAtTheBottomOfItsColumn) {
    json level = goodLevel("1");
    // Cells 1 and 2 are the lowest two of column 1, so with both as holes the lowest cell left is
    // 3. An ice cream on 4 still has one cell to fall, which is what makes it legal.
    level["blackhole"] = {1, 2, 50};
    level["ing"] = {4};  // collected on cell 3
    std::vector<bp::LevelRecord> out;
    std::string error;
    EXPECT_TRUE(bp::Levels::parse(json::array({level}).dump(), out, &error)) << error;
}

TEST(LevelsParse, RefusesBrokenTablesWithAReason) {
    struct Case {
        const char* what;
        std::function<void(json&)> breakIt;  // applied to the second level
        const char* reason;                  // expected in the error text
    };
    // Each entry makes one change to a good level. Where two things clash, the reason names the
    // list in which the parser finds the second one, not always the list that was changed: a net
    // put on 43 is reported under "mystery". Ice cream on 2 fails because cell 1 is already a
    // hole, leaving 2 as the lowest cell of its column.
    const std::vector<Case> cases = {
        {"missing member", [](json& l) { l.erase("worm"); }, "\"worm\": missing"},
        {"limit as text", [](json& l) { l["movesleft"] = "20"; }, "\"movesleft\": the value is not a whole number"},
        {"limit of zero", [](json& l) { l["scorecap"] = 0; }, "\"scorecap\": 0 is neither"},
        {"cell as fraction", [](json& l) { l["icing"] = {41.5}; }, "\"icing\": a cell is not a whole number"},
        {"pulp entry not a pair", [](json& l) { l["jelly"] = {60, 3}; }, "\"jelly\": an entry is not [cell, layers]"},
        {"board size of one number", [](json& l) { l["boardsize"] = {9}; }, "\"boardsize\""},
        {"key not two lists", [](json& l) { l["key"] = {70, 71}; }, "\"key\": not [[keyhole], [key cells]]"},
        {"cell past the board", [](json& l) { l["twirl"] = {100}; }, "\"twirl\": cell 100 is off the board"},
        {"cell zero", [](json& l) { l["lock"] = {0}; }, "\"lock\": cell 0 is off the board"},
        {"four pulp layers", [](json& l) { l["jelly"] = {{60, 4}}; }, "cell 60 has 4 layers"},
        {"cell listed twice", [](json& l) { l["worm"] = {44, 44}; }, "\"worm\": cell 44 is listed twice"},
        {"crate on an icing", [](json& l) { l["icing"] = {40}; }, "\"icing\": cell 40 also holds a crate"},
        {"bee under a net", [](json& l) { l["lock"] = {44}; }, "\"lock\": cell 44 also holds a bee"},
        {"net on a mystery candy", [](json& l) { l["lock"] = {43}; }, "\"mystery\": cell 43 also holds a net"},
        {"ice cream on a hole", [](json& l) { l["ing"] = {50}; }, "\"ing\": cell 50 also holds a hole"},
        {"pulp on a hole", [](json& l) { l["jelly"] = {{50, 1}}; }, "\"jelly\": cell 50 also holds a hole"},
        {"ice cream on the bottom row", [](json& l) { l["ing"] = {34}; }, "\"ing\": cell 34 is on the bottom row"},
        {"ice cream just above a bottom hole", [](json& l) { l["ing"] = {2}; },
         "\"ing\": cell 2 is the lowest cell of its column that is not a hole"},
        {"key on a crate", [](json& l) { l["key"][1] = {71, 40}; }, "\"key\": cell 40 also holds a crate"},
        {"keyhole on an ice cream", [](json& l) { l["key"][0] = {33}; }, "\"key\": cell 33 also holds an ice cream"},
        {"keyhole without keys", [](json& l) { l["key"][1] = json::array(); }, "a keyhole without keys"},
        {"keys without a keyhole", [](json& l) { l["key"][0] = json::array(); }, "keys without a keyhole"},
        {"repeated id", [](json& l) { l["id"] = "1"; }, "\"id\": used by an earlier level"},
    };
    for (const Case& c : cases) {
        json broken = goodLevel("2");
        c.breakIt(broken);
        const json table = json::array({goodLevel("1"), broken});
        // Starts with one record in it, so the check for an empty result proves that a refused
        // table clears what the caller passed in, the good first level included.
        std::vector<bp::LevelRecord> out = {bp::LevelRecord{}};
        std::string error;
        EXPECT_FALSE(bp::Levels::parse(table.dump(), out, &error)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        // Stops at the opening quote because the id itself varies: the repeated id case changes it
        // from 2 to 1. The position counts from one, so the broken second entry is level 2.
        EXPECT_NE(error.find("level 2 (id \""), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(LevelsParse, RefusesADocumentThatIsNoTable) {
    // In turn: no text, JSON cut short, an object instead of a list, a list without levels, and a
    // list whose entry is not an object. An empty list is therefore an error, not a table of zero
    // levels.
    for (const char* text : {"", "[{\"id\": ", "{}", "[]", "[3]"}) {
        std::vector<bp::LevelRecord> out;
        std::string error;
        EXPECT_FALSE(bp::Levels::parse(text, out, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(LevelsTable, ShippedLevelsLoadAndUseEveryElement) {
    std::vector<bp::LevelRecord> table;
    std::string error;
    ASSERT_TRUE(bp::Levels::parse(shippedTable(), table, &error)) << error;
    ASSERT_GE(table.size(), 8u);

    const bp::LevelRecord& first = table[0];
    EXPECT_GT(first.scorecap, 0);
    EXPECT_GT(first.movesleft, 0);
    EXPECT_TRUE(first.blackhole.empty() && first.jelly.empty() && first.ing.empty() && first.twirl.empty() &&
                first.icing.empty() && first.lock.empty() && first.mystery.empty() && first.worm.empty() &&
                first.keyhole == 0)
        << "the first level is a plain one";

    // Collects a label for each element met in any level; the list at the end of the test must be
    // covered by it. A new element needs a label in both places.
    std::set<std::string> used;
    for (const bp::LevelRecord& r : table) {
        EXPECT_EQ(r.columns, 9) << r.id;
        EXPECT_EQ(r.rows, 11) << r.id;
        EXPECT_EQ(r.tilewidth, 33) << r.id;
        EXPECT_EQ(r.tileheight, 33) << r.id;
        for (int c : r.blackhole) used.insert(ringCell(c) ? "ring hole" : "inner hole");
        // The layer count is part of the label, so one, two and three layers must each occur
        // somewhere in the table.
        for (const auto& entry : r.jelly) used.insert("pulp " + std::to_string(entry.second));
        for (int c : r.ing) {
            // Rows count from 1 at the bottom, so on 11 rows this allows 9 to 11. Cell 33 gives 32
            // % 11 + 1 = 11, the top row; cell 30 gives 8 and would fail.
            EXPECT_GE((c - 1) % r.rows + 1, r.rows - 2) << r.id << ": ice creams start in the top rows";
            used.insert("ice cream");
        }
        if (!r.twirl.empty()) used.insert("crate");
        if (!r.icing.empty()) used.insert("icing");
        if (!r.lock.empty()) used.insert("net");
        if (!r.mystery.empty()) used.insert("mystery");
        if (!r.worm.empty()) used.insert("bee");
        // A level with a single key does not count towards this element.
        if (r.keyhole != 0 && r.keys.size() >= 2) used.insert("keyhole and keys");
        EXPECT_GT(r.movesleft, 0) << r.id << ": a level without swaps could not be lost in Relax and Easy, "
                                         "which take the time limit away";
        if (r.movesleft > 0) used.insert("swap limit");
        if (r.expires > 0) used.insert("time limit");
        if (r.scorecap > 0) used.insert("score target");
    }
    // Boards of a shape of their own (holes) for at least half the levels after the first ten.
    int shaped = 0, after = 0;
    // Index 10 is the eleventh level. The loop counts the levels it visits in after and those with
    // at least one hole in shaped.
    for (size_t i = 10; i < table.size(); ++i, ++after) shaped += !table[i].blackhole.empty();
    // Doubling the count avoids the rounding of an integer half: of 7 levels, 4 must have holes,
    // since 2 * 3 is less than 7. With ten levels or fewer both sides are 0 and the check passes.
    EXPECT_GE(2 * shaped, after) << shaped << " of the " << after << " levels after the tenth have holes";
    for (const char* element : {"ring hole", "inner hole", "pulp 1", "pulp 2", "pulp 3",
                                "ice cream", "crate", "icing", "net", "mystery", "bee", "keyhole and keys",
                                "swap limit", "time limit", "score target"})
        EXPECT_EQ(used.count(element), 1u) << "no shipped level has: " << element;
}

using LevelsGame = testing_support::GameTest;

TEST_F(LevelsGame, LoadsTheShippedTableAndAddressesLevelsFromOne) {
    std::vector<bp::LevelRecord> table;
    // The error argument may be null when the caller has no use for the reason.
    ASSERT_TRUE(bp::Levels::parse(shippedTable(), table, nullptr));

    const bp::Levels& levels = game().levels;
    EXPECT_EQ(levels.count(), static_cast<int>(table.size()));
    ASSERT_NE(levels.at(1), nullptr);
    EXPECT_EQ(levels.at(1)->id, table[0].id);
    // Compares addresses, not contents: at() must hand out the record stored in the table itself,
    // and the last position is count(), not count() - 1.
    EXPECT_EQ(levels.at(levels.count()), &levels.list().back());
    for (int position : {0, -1, levels.count() + 1}) EXPECT_EQ(levels.at(position), nullptr) << position;
}

TEST(LevelsTable, ABrokenTableIsLoggedOnceAndLeavesNoLevels) {
    testing_support::TempDir resources, documents;
    std::filesystem::create_directories(resources.file("levels"));
    json broken = goodLevel("1");
    broken["jelly"] = {{60, 4}};
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the game below reads the file.
    std::ofstream(resources.file("levels/levels_table.json")) << json::array({broken}).dump();

    std::vector<std::string> log;
    // The sink keeps a reference to the local log, so it must be taken out again before this test
    // returns.
    eng::setLogSink([&](const std::string& line) { log.push_back(line); });
    {
        eng::EngineSetup setup;
        setup.resourceDir = resources.path();
        setup.documentsDir = documents.path();
        setup.offline = true;
        setup.audio = std::make_unique<eng::RecordingAudio>();
        // The setup owns the audio through a unique_ptr and can't be copied, so it is moved in and
        // not used afterwards. The game takes the engine by reference and is declared after it, so
        // it is destroyed first.
        eng::Engine engine(std::move(setup));
        bp::Game game(engine, eng::Options{});
        EXPECT_EQ(game.levels.count(), 0);
        EXPECT_EQ(game.levels.at(1), nullptr);
    }
    // Runs after the block has destroyed game and engine, so lines they log while closing are
    // still caught. The block holds only EXPECTs, which don't return early, so a failed check
    // can't skip this.
    eng::setLogSink(nullptr);
    int lines = 0;
    for (const std::string& line : log)
        if (line.find("levels table") != std::string::npos) {
            ++lines;
            EXPECT_NE(line.find("cell 60 has 4 layers"), std::string::npos) << line;
        }
    // Exactly one line: the failure must be reported, and asking for count() and at(1) afterwards
    // must not report it again.
    EXPECT_EQ(lines, 1);
}

}  // namespace
