/*
 * Drives the progress store against real files in temporary folders and checks both what it
 * returns and what it leaves on disk. Each test builds its own Store, with a six-level seed in the
 * resource folder and no levels.json yet in the documents folder; the test then plants a file
 * there or lets the store's first use create one. Most saved results are checked through a
 * separate read of the documents file, so a value held only in memory does not pass for a saved
 * one. Failures to read or save are gathered in a list instead of being shown.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/progress_store.hpp"
#include "engine/log.hpp"
#include "tests/support/headless.hpp"
#include "tests/support/limits.hpp"

using nlohmann::json;
using testing_support::TempDir;

namespace {
// A seed for a table of `levels` levels: every mode, level 1 unlocked.
json seedFor(int levels) {
    json s;
    // Indexing a null json value with a text key turns it into an object, so modes and levels need
    // no set-up. Level numbers are texts as well: seedFor(3) gives each mode "1", "2" and "3",
    // with "T" on "1" alone.
    for (const char* m : {"1", "2", "3", "4", "5"})
        for (int n = 1; n <= levels; ++n) s[m][std::to_string(n)] = {{"score", 0}, {"unlocked", n == 1 ? "T" : "F"}};
    return s;
}
// Members are built in the order written, so the folders exist before files takes their paths, and
// store comes last because it is given files and two callbacks that reach levels and told. A Store
// must stay where it was built, since those callbacks hold its address.
struct Store {
    TempDir res, docs;
    eng::Files files{res.path(), docs.path()};
    int levels = 6;
    std::vector<std::string> told;  // what the store said it cannot save
    bp::ProgressStore store{files, [this] { return levels; },
                            [this](const std::string& file, const std::string& why) { told.push_back(file + " " + why); }};
    // This runs after the store member is built, so the store is constructed before there is a
    // seed to read. The path is given in full because files.write puts its file in the documents
    // folder.
    Store() { eng::Files::writePathAtomic(res.file("levels.json"), seedFor(6).dump()); }
    // Call it only once the file exists, since the read result is dereferenced at once. Text that
    // is not JSON makes parse throw, which fails the test.
    json onDisk() { return json::parse(*files.read(eng::BaseDir::Documents, "levels.json")); }
    // Written indented: a rewrite by the store (compact) shows in the text.
    void put(const json& j) { files.write("levels.json", j.dump(2)); }
    std::string text() { return *files.read(eng::BaseDir::Documents, "levels.json"); }
};
}  // namespace

TEST(Progress, FirstReadSeedsTheFileByteForByte) {
    Store s;
    // Shows that the file compared below was made by the read and was not there before.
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
    // j still holds what was put on disk, so each of the other modes is compared whole, scores and
    // unlocks together.
    for (const char* other : {"1", "3", "4", "5"}) EXPECT_EQ(after[other], j[other]) << other;
}

TEST(Progress, ScoresThatAreNotBetterChangeNothingAndWriteNothing) {
    // An equal score is not a new best, as 5000 against 5000 shows, but a stored 0 counts as no
    // best yet, so even 0 against 0 answers "T".
    struct Case { long long stored, scored; const char* hiscore; } cases[] = {
        {5000, 4000, "F"}, {5000, 5000, "F"}, {5000, 5001, "T"}, {0, 0, "T"}, {0, 10, "T"}};
    for (const auto& c : cases) {
        Store s;
        json j = seedFor(6);
        j["4"]["2"]["score"] = c.stored;
        // With level 3 already open, a score that is no better has nothing left to change, so the
        // text check below can demand that no write happened.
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
    // The level may also come as text, like the keys in the file; a text that is not a number has
    // no next level.
    EXPECT_EQ(s.store.HasNextLevel("5"), std::optional<int>(6));
    EXPECT_EQ(s.store.HasNextLevel(6), std::nullopt);
    EXPECT_EQ(s.store.HasNextLevel("x"), std::nullopt);
    EXPECT_EQ(s.store.UpdateLevelCompletion("1", 6, 300)["hiscore"], "T");
    // The last win saves its best but adds no entry. contains looks without creating one, as
    // indexing with [] would.
    EXPECT_FALSE(s.onDisk()["1"].contains("7"));
}

TEST(Progress, ABrokenFileIsKeptAsideAndSeededAgain) {
    // Broken covers more than text that fails to parse: [1,2] is valid JSON, but its top is an
    // array where an object of modes is needed.
    for (const char* broken : {"{not json", "", "[1,2]"}) {
        Store s;
        s.files.write("levels.json", broken);
        const json j = s.store.openLevelMenuStats();
        EXPECT_EQ(j["1"]["1"]["unlocked"], "T") << broken;
        EXPECT_EQ(*s.files.read(eng::BaseDir::Documents, "levels.json.bad"), broken);
    }
}

TEST(Progress, AFileNestedTooDeepIsBrokenNotACrash) {
    Store s;
    json j = seedFor(6);
    // The brackets balance, so the text is well-formed and only its depth of 100000 is the
    // trouble: a parser or a walk that recursed once per level could run out of stack.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    std::string text = j.dump();
    // Deep inside one entry that is otherwise fine.
    const std::string entry = "\"score\":0,";
    // The search relies on the compact form of dump() and on score sorting ahead of unlocked. The
    // first match is level 1 of mode 1, which becomes {"score":0,"x":[[...]],"unlocked":"T"}, the
    // same entry the win below is scored on.
    text.insert(text.find(entry) + entry.size(), "\"x\":" + deep + ",");
    s.files.write("levels.json", text);
    // No read comes first: the completion itself has to find the file broken, keep it aside and
    // seed again before it can save 500.
    EXPECT_EQ(s.store.UpdateLevelCompletion("1", 1, 500)["hiscore"], "T");
    EXPECT_EQ(s.onDisk()["1"]["1"]["score"], 500);
    EXPECT_EQ(*s.files.read(eng::BaseDir::Documents, "levels.json.bad"), text);
}

TEST(Progress, AnEarlierBrokenCopyIsNeverReplaced) {
    Store s;
    s.files.write("levels.json.bad", "first");
    s.files.write("levels.json", "second");
    s.store.openLevelMenuStats();
    EXPECT_EQ(*s.files.read(eng::BaseDir::Documents, "levels.json.bad"), "first");
    // With levels.json.bad taken, the copy goes under another name, so both broken files are kept.
    EXPECT_EQ(*s.files.read(eng::BaseDir::Documents, "levels.json.bad2"), "second");
}

TEST(Progress, RepairableEntriesKeepTheirBestScoreAndTheOldFileIsKept) {
    // Each entry is planted as level 4 of mode 3, which the seed has locked, so a "T" in the
    // result cannot have come from the seed.
    struct Case {
        json entry;
        json score;
        const char* unlocked;
    } cases[] = {
        {{{"score", 4200}}, 4200, "T"},                       // unlocked missing: a scored level was open
        {{{"score", 4200}, {"unlocked", true}}, 4200, "T"},   // unlocked not a text
        {{{"score", 0}, {"unlocked", 1}}, 0, "F"},            // never played: the seed decides
        {{{"score", "12000"}, {"unlocked", "T"}}, 12000, "T"},  // a score written as text
        {{{"score", "lots"}, {"unlocked", "T"}}, 0, "T"},     // no score to keep; the flag stays
        {{{"unlocked", "T"}}, 0, "T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.dump());
        Store s;
        json j = seedFor(6);
        j["3"]["4"] = c.entry;
        // A sound entry beside the damaged one: its 900 shows that the repair does not reset the
        // whole mode.
        j["3"]["2"]["score"] = 900;
        s.put(j);
        const std::string before = s.text();
        const json got = s.store.openLevelMenuStats();
        // Compared as json, where the number 12000 and the text "12000" differ, so a score written
        // as text has to come back as a number.
        EXPECT_EQ(got["3"]["4"]["score"], c.score);
        EXPECT_EQ(got["3"]["4"]["unlocked"], c.unlocked);
        EXPECT_EQ(got["3"]["2"]["score"], 900);
        // The repair is saved by the read itself, without waiting for a completion.
        EXPECT_EQ(s.onDisk(), got);
        EXPECT_EQ(*s.files.read(eng::BaseDir::Documents, "levels.json.bad"), before);
    }
}

TEST(Progress, AFileThatCannotBeReadIsLeftAloneAndPlayGoesOnInMemory) {
    Store s;
    // A link that leads nowhere: there, but not readable.
    std::filesystem::create_symlink("levels.json", s.docs.file("levels.json"));
    // The link names itself, because its relative target is looked up in its own folder, so
    // opening it fails whatever the user's rights. The read still has to give a playable table.
    const json j = s.store.openLevelMenuStats();
    EXPECT_EQ(j["2"]["1"]["unlocked"], "T");
    EXPECT_EQ(s.store.UpdateLevelCompletion("2", 1, 300)["hiscore"], "T");
    // The run remembers the completion; the file is untouched.
    EXPECT_EQ(s.store.openLevelMenuStats()["2"]["2"]["unlocked"], "T");
    EXPECT_EQ(s.store.openLevelMenuStats()["2"]["1"]["score"], 300);
    EXPECT_TRUE(std::filesystem::is_symlink(s.docs.file("levels.json")));
    EXPECT_FALSE(std::filesystem::exists(s.docs.file("levels.json.bad")));
    // One message in all, though the store was called four times.
    EXPECT_EQ(s.told, std::vector<std::string>{"levels.json cannot be read"});
}

TEST(Progress, NoPermissionToReadOrWriteLosesNothing) {
    // Run as a user who may read neither a private file nor write the folder.
    Store unreadable;
    json j = seedFor(6);
    j["1"]["1"]["score"] = 777;
    unreadable.put(j);
    const std::string text = unreadable.text();
    std::filesystem::permissions(unreadable.docs.file("levels.json"), std::filesystem::perms::owner_read |
                                                                           std::filesystem::perms::owner_write);
    EXPECT_EQ(testing_support::runUnprivileged([&] {
                  unreadable.store.openLevelMenuStats();
                  unreadable.store.UpdateLevelCompletion("1", 2, 50);
                  // The read and the win both meet the unreadable file, yet the message is given
                  // once. The lambda reports through its return value, where 0 means its checks
                  // held.
                  if (unreadable.told != std::vector<std::string>{"levels.json cannot be read"}) return 1;
                  return 0;
              }),
              0);
    EXPECT_EQ(unreadable.text(), text);  // neither moved aside nor reseeded
    EXPECT_FALSE(std::filesystem::exists(unreadable.docs.file("levels.json.bad")));

    // A read-only folder: a win is kept for the run, said once, and nothing claims a copy was kept.
    for (const char* onDisk : {"good", "broken"}) {
        SCOPED_TRACE(onDisk);
        Store ro;
        // The good file fails only when the win is saved; the broken one would first have to be
        // moved aside, which the folder forbids too.
        if (std::string(onDisk) == "good") ro.put(seedFor(6));
        else ro.files.write("levels.json", "{broken");
        const std::string before = ro.text();
        std::vector<std::string> log;
        eng::setLogSink([&log](const std::string& line) { log.push_back(line); });
        EXPECT_EQ(testing_support::runUnprivileged([&] {
                      if (ro.store.UpdateLevelCompletion("4", 1, 100)["hiscore"] != "T") return 1;
                      ro.store.UpdateLevelCompletion("4", 2, 100);
                      // Level 3 opens only through the second win, so this shows that completions
                      // after the first failed save are remembered as well.
                      if (ro.store.openLevelMenuStats()["4"]["3"]["unlocked"] != "T") return 2;
                      if (ro.told.size() != 1) return 3;
                      // Nothing can be moved aside in this folder, so a line holding "kept as"
                      // would be untrue.
                      for (const auto& line : log)
                          if (line.find("kept as") != std::string::npos) return 4;
                      return 0;
                  }),
                  0);
        // The sink refers to log, which ends with this pass of the loop, so it is taken off before
        // then.
        eng::setLogSink(nullptr);
        EXPECT_EQ(ro.text(), before);
    }
}

TEST(Progress, AnOlderFileGetsTheMissingMembersAndKeepsItsOwn) {
    Store s;
    json old = seedFor(3);
    // Two kinds of gap: the modes stop at level 3 of six, and mode 5 is absent altogether. Both
    // are filled with the seed's values, so level 6 arrives locked and mode 5 gets an open level
    // 1.
    old.erase("5");
    old["2"]["3"] = {{"score", 777}, {"unlocked", "T"}};
    s.put(old);
    const json j = s.store.openLevelMenuStats();
    EXPECT_EQ(j["2"]["3"]["score"], 777);
    EXPECT_EQ(j["2"]["6"]["unlocked"], "F");
    EXPECT_EQ(j["5"]["1"]["unlocked"], "T");
    EXPECT_EQ(s.onDisk(), j);
}

TEST(Progress, PastTheTableEachWinOpensTheNextLevel) {
    Store s;
    // With this on, level 6 of six has a next level, 7; in the last-level test, where it is left
    // off, the same question gives none.
    s.store.openPastTable(true);
    EXPECT_EQ(s.store.HasNextLevel(6), std::optional<int>(7));
    EXPECT_EQ(s.store.UpdateLevelCompletion("2", 6, 900)["hiscore"], "T");
    json j = s.onDisk();
    EXPECT_EQ(j["2"]["7"], (json{{"score", 0}, {"unlocked", "T"}}));
    EXPECT_FALSE(j["3"].contains("7")) << "only the mode it was won in";
    EXPECT_EQ(s.store.UpdateLevelCompletion("2", 7, 1500)["hiscore"], "T");
    j = s.onDisk();
    EXPECT_EQ(j["2"]["7"]["score"], 1500);
    EXPECT_EQ(j["2"]["8"]["unlocked"], "T");
    // A win adds one entry and no more: 7 brings "8", and "9" waits for a win on 8.
    EXPECT_FALSE(j["2"].contains("9"));
    // A lower score later keeps the best; the entries stay through a fresh read.
    EXPECT_EQ(s.store.UpdateLevelCompletion("2", 7, 1000)["hiscore"], "F");
    EXPECT_EQ(s.store.openLevelMenuStats()["2"]["7"]["score"], 1500);
}

TEST(Progress, DailyBestScoresAndTheDaysInARow) {
    Store s;
    struct Step {
        const char *day, *today, *yesterday;
        long long score;
        const char* hiscore;
        long long streak;
        const char* last;
    };
    // The steps share one store and must run in this order, as each starts from the streak and
    // last day left by the one before. The streak grows when the day played is today and the last
    // day is yesterday. The old puzzle in the fourth step leaves the last day at the 4th, so the
    // fifth step still follows on and 2 becomes 3; in the sixth, yesterday is the 6th but the last
    // day is the 5th, so the count restarts at 1.
    const Step steps[] = {
        {"2027-01-03", "2027-01-03", "2027-01-02", 5000, "T", 1, "2027-01-03"},  // the first day
        {"2027-01-03", "2027-01-03", "2027-01-02", 4000, "F", 1, "2027-01-03"},  // the same day again
        {"2027-01-04", "2027-01-04", "2027-01-03", 3000, "T", 2, "2027-01-04"},  // the next day
        {"2027-01-03", "2027-01-05", "2027-01-04", 6000, "T", 2, "2027-01-04"},  // an old puzzle: no streak
        {"2027-01-05", "2027-01-05", "2027-01-04", 100, "T", 3, "2027-01-05"},
        {"2027-01-07", "2027-01-07", "2027-01-06", 100, "T", 1, "2027-01-07"},   // a day missed starts again
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(std::string(st.day) + " on " + st.today);
        EXPECT_EQ(s.store.UpdateDailyCompletion(st.day, st.today, st.yesterday, st.score)["hiscore"], st.hiscore);
        const json d = s.store.daily();
        EXPECT_EQ(d["streak"], st.streak);
        EXPECT_EQ(d["last"], st.last);
    }
    const json best = s.store.daily()["best"];
    // Best scores are kept by the puzzle's day, not the day of play: 5000 stood against 4000, then
    // fell to the 6000 scored two days later.
    EXPECT_EQ(best["2027-01-03"], 6000);
    EXPECT_EQ(best["2027-01-04"], 3000);
    EXPECT_EQ(s.onDisk()["daily"]["best"]["2027-01-05"], 100);
}

TEST(Progress, ABrokenDailyMemberReadsAsNoneAndIsWrittenAnew) {
    Store s;
    json j = seedFor(6);
    // Each member is wrong in its own way: a text where best needs an object, a streak below zero,
    // and a number where last needs a text.
    j["daily"] = {{"best", "lots"}, {"streak", -3}, {"last", 7}};
    s.put(j);
    const json d = s.store.daily();
    EXPECT_EQ(d["best"], json::object());
    EXPECT_EQ(d["streak"], 0);
    EXPECT_EQ(d["last"], "");
    EXPECT_EQ(s.store.UpdateDailyCompletion("2027-01-03", "2027-01-03", "2027-01-02", 10)["hiscore"], "T");
    // The count starts from the 0 that was read, not from the stored -3, so it becomes 1 and not
    // -2.
    EXPECT_EQ(s.store.daily()["streak"], 1);
    EXPECT_EQ(s.onDisk()["1"], seedFor(6)["1"]) << "the modes are left as they were";
}

// The game's store hears of the levels its maker makes: levels 7 and 8 past
// a table of six (7 made, 8 not yet), and daily puzzles from position 1000.
TEST(Progress, MadeLevelsAreOfferedNextOnlyOnceMadeAndADailyWinGoesToItsDay) {
    Store s;
    s.store.openPastTable(true);
    std::vector<int> wanted;
    bp::ProgressStore::Made made;
    // No value marks an ordinary level. From 1000 up the answer carries days, and the store then
    // counts the win by day.
    made.daily = [](int position) -> std::optional<bp::ProgressStore::DailyDays> {
        if (position < 1000) return std::nullopt;
        return bp::ProgressStore::DailyDays{"2027-01-02", "2027-01-03", "2027-01-02"};
    };
    made.made = [](int position) { return position <= 7; };
    made.want = [&wanted](int position) { wanted.push_back(position); };
    s.store.setMade(made);
    struct Case {
        int level;
        std::optional<int> next;
        std::vector<int> wanted;  // asked for, to be made
    };
    // want can name a level that is already made: the first row asks for 7, although made answers
    // true for it. 8 is asked for twice, first ahead of need and then because it is the next level
    // and is missing.
    const Case cases[] = {
        {5, 6, {7}},               // in the table; the first level past it is asked for early
        {6, 7, {8}},               // 7 is made: offered, and 8 is asked for
        {7, std::nullopt, {8}},    // 8 is not made yet: not offered, asked for
        {1005, std::nullopt, {}},  // a daily puzzle has no next level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The callback keeps adding to this one list, so it is emptied to let each row see its own
        // requests alone.
        wanted.clear();
        EXPECT_EQ(s.store.HasNextLevel(c.level), c.next);
        EXPECT_EQ(wanted, c.wanted);
    }
    // Won, a daily puzzle counts for its day (an old one: no streak), not for a mode.
    const json before = s.store.openLevelMenuStats();
    EXPECT_EQ(s.store.UpdateLevelCompletion("3", 1005, 4200)["hiscore"], "T");
    EXPECT_EQ(s.store.daily()["streak"], 0);
    json after = s.onDisk();
    EXPECT_EQ(after["daily"]["best"]["2027-01-02"], 4200);
    // With the daily member taken out, the rest must equal the earlier table, so mode 3 gained
    // neither a score nor an entry "1005" although it was named in the call.
    after.erase("daily");
    EXPECT_EQ(after, before);
}
