#include <gtest/gtest.h>

#include <filesystem>

#include "app/progress_store.hpp"
#include "tests/support/headless.hpp"

using nlohmann::json;
using testing_support::TempDir;

namespace {
// A seed for a table of `levels` levels: every mode, level 1 unlocked.
json seedFor(int levels) {
    json s;
    for (const char* m : {"1", "2", "3", "4", "5"})
        for (int n = 1; n <= levels; ++n) s[m][std::to_string(n)] = {{"score", 0}, {"unlocked", n == 1 ? "T" : "F"}};
    return s;
}
struct Store {
    TempDir res, docs;
    eng::Files files{res.path(), docs.path()};
    int levels = 6;
    bp::ProgressStore store{files, [this] { return levels; }};
    Store() { eng::Files::writePathAtomic(res.file("levels.json"), seedFor(6).dump()); }
    json onDisk() { return json::parse(*files.read(eng::BaseDir::Documents, "levels.json")); }
    // Written indented: a rewrite by the store (compact) shows in the text.
    void put(const json& j) { files.write("levels.json", j.dump(2)); }
    std::string text() { return *files.read(eng::BaseDir::Documents, "levels.json"); }
};
}  // namespace

TEST(Progress, FirstReadSeedsTheFileByteForByte) {
    Store s;
    EXPECT_FALSE(s.files.exists(eng::BaseDir::Documents, "levels.json"));
    const json j = s.store.openLevelMenuStats();
    EXPECT_EQ(*s.files.read(eng::BaseDir::Documents, "levels.json"), *s.files.read(eng::BaseDir::Resource, "levels.json"));
    EXPECT_EQ(j["3"]["1"]["unlocked"], "T");
    EXPECT_EQ(j["3"]["2"]["unlocked"], "F");
}

TEST(Progress, CompletionRaisesTheBestAndUnlocksTheNextLevelOfThatModeOnly) {
    Store s;
    json j = seedFor(6);
    j["2"]["5"]["score"] = 10000;
    s.put(j);
    EXPECT_EQ(s.store.UpdateLevelCompletion("2", 5, 12000)["hiscore"], "T");
    const json after = s.onDisk();
    EXPECT_EQ(after["2"]["5"]["score"], 12000);
    EXPECT_EQ(after["2"]["6"]["unlocked"], "T");
    for (const char* other : {"1", "3", "4", "5"}) EXPECT_EQ(after[other], j[other]) << other;
}

TEST(Progress, ScoresThatAreNotBetterChangeNothingAndWriteNothing) {
    struct Case { long long stored, scored; const char* hiscore; } cases[] = {
        {5000, 4000, "F"}, {5000, 5000, "F"}, {5000, 5001, "T"}, {0, 0, "T"}, {0, 10, "T"}};
    for (const auto& c : cases) {
        Store s;
        json j = seedFor(6);
        j["4"]["2"]["score"] = c.stored;
        j["4"]["3"]["unlocked"] = "T";
        s.put(j);
        const std::string before = s.text();
        EXPECT_EQ(s.store.UpdateLevelCompletion("4", 2, c.scored)["hiscore"], c.hiscore) << c.stored << " " << c.scored;
        const bool best = std::string(c.hiscore) == "T";
        EXPECT_EQ(s.onDisk()["4"]["2"]["score"], best ? c.scored : c.stored);
        if (!best) {
            EXPECT_EQ(s.text(), before);
        }
    }
}

TEST(Progress, TheLastLevelUnlocksNothing) {
    Store s;
    EXPECT_EQ(s.store.HasNextLevel(5), std::optional<int>(6));
    EXPECT_EQ(s.store.HasNextLevel("5"), std::optional<int>(6));
    EXPECT_EQ(s.store.HasNextLevel(6), std::nullopt);
    EXPECT_EQ(s.store.HasNextLevel("x"), std::nullopt);
    EXPECT_EQ(s.store.UpdateLevelCompletion("1", 6, 300)["hiscore"], "T");
    EXPECT_FALSE(s.onDisk()["1"].contains("7"));
}

TEST(Progress, ABrokenFileIsKeptAsideAndSeededAgain) {
    for (const char* broken : {"{not json", "", "[1,2]"}) {
        Store s;
        s.files.write("levels.json", broken);
        const json j = s.store.openLevelMenuStats();
        EXPECT_EQ(j["1"]["1"]["unlocked"], "T") << broken;
        EXPECT_EQ(*s.files.read(eng::BaseDir::Documents, "levels.json.bad"), broken);
    }
}

TEST(Progress, AnOlderFileGetsTheMissingMembersAndKeepsItsOwn) {
    Store s;
    json old = seedFor(3);
    old.erase("5");
    old["2"]["3"] = {{"score", 777}, {"unlocked", "T"}};
    s.put(old);
    const json j = s.store.openLevelMenuStats();
    EXPECT_EQ(j["2"]["3"]["score"], 777);
    EXPECT_EQ(j["2"]["6"]["unlocked"], "F");
    EXPECT_EQ(j["5"]["1"]["unlocked"], "T");
    EXPECT_EQ(s.onDisk(), j);
}
