/*
 * Exercises file access on real temporary folders, then the JSON parser and the random generator.
 * Most file tests build a Files object over a resource folder and a documents folder, make calls
 * on it, and compare their results with what is really on disk. Writes land in the documents
 * folder, so resources are put in place by other means. Much of it is about failure: a call that
 * cannot do its work reports that in its result, and what was there before stays as it was.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/files.hpp"
#include "tests/support/headless.hpp"
#include "tests/support/limits.hpp"

using namespace eng;

namespace {
// Sorted because a directory is listed in no particular order. Comparing the full list also
// catches files that a test did not expect.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

TEST(Files, WriteReplacesTheWholeFileAndLeavesNoTempBehind) {
    testing_support::TempDir res, docs;
    Files f(res.path(), docs.path());
    ASSERT_TRUE(f.write("settings.json", "{\"a\":1}"));
    // The second text is shorter on purpose: written over the first without truncation, it would
    // leave {}a":1} behind.
    ASSERT_TRUE(f.write("settings.json", "{}"));
    EXPECT_EQ(*f.read(BaseDir::Documents, "settings.json"), "{}");
    EXPECT_FALSE(std::filesystem::exists(docs.file("settings.json.tmp")));
}

// What a save killed halfway leaves is removed once it is old enough that no
// other copy of the game can still be writing it; nothing else is touched.
TEST(Files, StaleTemporariesOfInterruptedSavesAreRemoved) {
    testing_support::TempDir res, docs;
    Files f(res.path(), docs.path());
    // Opening a file for writing does not create its folder, so the subfolder has to exist before
    // the cases are written.
    std::filesystem::create_directory(docs.file("promotions"));
    const std::string hex = "0123456789abcdef";
    struct Case {
        std::string name;
        bool old, removed;
    };
    // Only a leading dot, a name, ".tmp-" and exactly 16 hex digits make a temporary. The near
    // misses have 15 digits, 17 digits or no dot, and stay however old they are.
    const std::vector<Case> cases = {
        {".settings.json.tmp-" + hex, true, true},
        {".levels.json.tmp-" + hex, true, true},
        {".levels.json.bad.tmp-" + hex, true, true},
        {"promotions/.card.png.tmp-" + hex, true, true},
        {".levels.json.tmp-fedcba9876543210", false, false},  // being written now
        {".notes.tmp-" + hex.substr(0, 15), true, false},   // not one of ours
        {"settings.json.tmp-" + hex, true, false},
        {".settings.json.tmp-" + hex + "0", true, false},
        {"levels.json", true, false},
    };
    for (const Case& c : cases) {
        std::ofstream(docs.file(c.name)) << "x";
        // Files just created are young, so the old ones get their time set back ten minutes.
        if (c.old)
            std::filesystem::last_write_time(docs.file(c.name),
                                             std::filesystem::file_time_type::clock::now() - std::chrono::minutes(10));
    }
    // Three in the documents folder itself and one in the subfolder named here.
    EXPECT_EQ(f.removeStaleTemporaries("promotions"), 4);
    for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(docs.file(c.name)), !c.removed) << c.name;
}

TEST(Files, AFailedWriteKeepsTheOldFile) {
    testing_support::TempDir res, docs;
    Files f(res.path(), docs.path());
    ASSERT_TRUE(f.write("levels.json", "old"));
    {
        // A full disk: no file may grow past 4 bytes, so the write fails part way.
        testing_support::FileSizeLimit full(4);
        EXPECT_FALSE(f.write("levels.json", "new and longer"));
    }
    // The size limit ended with the block above. The old text survives because the new one never
    // reached the file under its real name.
    EXPECT_EQ(*f.read(BaseDir::Documents, "levels.json"), "old");
    // The half-written temporary must be gone as well, not just the old file kept.
    EXPECT_EQ(entries(docs.path()), std::vector<std::string>{"levels.json"});
}

TEST(Files, APlantedLinkIsNeverFollowed) {
    testing_support::TempDir res, docs, elsewhere;
    Files f(res.path(), docs.path());
    // The target lies outside both folders, and its text changes if any write goes through a link
    // to it.
    const std::string target = elsewhere.file("victim");
    std::ofstream(target) << "precious";
    // Links at the old fixed temporary name and at the file itself.
    std::filesystem::create_symlink(target, docs.file("settings.json.tmp"));
    ASSERT_TRUE(f.write("settings.json", "{}"));
    EXPECT_EQ(*Files::readPath(target), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(docs.file("settings.json")));
    // A link cannot be created over an existing name, so the file just written is removed first.
    std::filesystem::remove(docs.file("settings.json"));
    std::filesystem::create_symlink(target, docs.file("settings.json"));
    ASSERT_TRUE(f.write("settings.json", "{\"a\":1}"));
    EXPECT_EQ(*Files::readPath(target), "precious");
    // The write replaced the link itself with an ordinary file.
    EXPECT_FALSE(std::filesystem::is_symlink(docs.file("settings.json")));
    EXPECT_EQ(*f.read(BaseDir::Documents, "settings.json"), "{\"a\":1}");
    EXPECT_EQ(entries(elsewhere.path()), std::vector<std::string>{"victim"});
}

TEST(Files, MovingAsideNeverReplacesAnything) {
    testing_support::TempDir res, docs;
    Files f(res.path(), docs.path());
    ASSERT_TRUE(f.write("levels.json", "broken"));
    ASSERT_TRUE(f.write("levels.json.bad", "older"));
    // The destination is taken, so nothing moves: the source is still there for the next attempt.
    EXPECT_FALSE(f.moveAside("levels.json", "levels.json.bad"));
    EXPECT_EQ(*f.read(BaseDir::Documents, "levels.json.bad"), "older");
    EXPECT_TRUE(f.moveAside("levels.json", "levels.json.bad2"));
    EXPECT_EQ(*f.read(BaseDir::Documents, "levels.json.bad2"), "broken");
    EXPECT_EQ(f.state(BaseDir::Documents, "levels.json"), FileState::Missing);
    // The source has already been moved away, so there is nothing left to move.
    EXPECT_FALSE(f.moveAside("levels.json", "x"));
}

TEST(Files, TellsMissingFromThereButUnreadable) {
    testing_support::TempDir res, docs;
    Files f(res.path(), docs.path());
    EXPECT_EQ(f.state(BaseDir::Documents, "a"), FileState::Missing);
    ASSERT_TRUE(f.write("a", "x"));
    EXPECT_EQ(f.state(BaseDir::Documents, "a"), FileState::Readable);
    std::filesystem::create_directory(docs.file("dir"));
    // The link points to itself, so following it never arrives at a file, yet the name does exist.
    std::filesystem::create_symlink("loop", docs.file("loop"));
    EXPECT_EQ(f.state(BaseDir::Documents, "dir"), FileState::Unreadable);
    EXPECT_EQ(f.state(BaseDir::Documents, "loop"), FileState::Unreadable);
    // A name that climbs out of the folder counts as unreadable, not as missing.
    EXPECT_EQ(f.state(BaseDir::Documents, "../a"), FileState::Unreadable);
}

TEST(Files, RefusesNamesThatLeaveTheirFolder) {
    // Climbing out directly or from further down, an absolute path, an empty name, an empty part
    // and a backslash.
    for (const char* bad : {"../x", "/etc/passwd", "a/../../b", "", "a//b", "a\\b"}) {
        EXPECT_FALSE(Files::isSafeName(bad)) << bad;
    }
    // These folders need not exist: the path is only put together, and a refused name gives an
    // empty one.
    Files f("/res", "/docs");
    EXPECT_EQ(f.path(BaseDir::Resource, "../secret"), "");
    EXPECT_EQ(f.path(BaseDir::Resource, "images/a.png"), "/res/images/a.png");
    EXPECT_FALSE(f.write("../escape", "x"));
}

TEST(Files, CopiesASeedFromTheResourceFolder) {
    testing_support::TempDir res, docs;
    // Written by full path, since write() on a Files object goes to the documents folder.
    ASSERT_TRUE(Files::writePathAtomic(res.file("seed.json"), "[1]"));
    Files f(res.path(), docs.path());
    EXPECT_FALSE(f.exists(BaseDir::Documents, "seed.json"));
    EXPECT_TRUE(f.copyResource("seed.json", "seed.json"));
    EXPECT_EQ(*f.read(BaseDir::Documents, "seed.json"), "[1]");
    EXPECT_FALSE(f.copyResource("missing.json", "x.json"));
}

TEST(Json, NestingDeeperThanAnyFileNeedsIsRefused) {
    // Repeats the opening, adds the inner text, then closes as often: depth 2 with "[" and "]"
    // gives [[]]. Objects need an inner value, as in {"a":{"a":1}}.
    auto nested = [](int depth, const char* open, const char* close, const char* inner = "") {
        std::string s;
        for (int i = 0; i < depth; ++i) s += open;
        s += inner;
        for (int i = 0; i < depth; ++i) s += close;
        return s;
    };
    EXPECT_TRUE(parseJson(nested(kMaxJsonDepth, "[", "]")).ok);
    EXPECT_TRUE(parseJson(nested(kMaxJsonDepth, "{\"a\":", "}", "1")).ok);
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(parseJson("[\"" + std::string(100000, '[') + "\\\"[\"]").ok);
    // One level past the limit pins the exact boundary; the huge depth must come back as an error
    // too, without exhausting the stack.
    for (int depth : {kMaxJsonDepth + 1, 131000}) {
        const JsonResult r = parseJson(nested(depth, "[", "]"));
        EXPECT_FALSE(r.ok) << depth;
        EXPECT_TRUE(r.value.is_null());
        EXPECT_NE(r.error.find("nested deeper"), std::string::npos);
    }
    // A string comes before the deep part, so counting has to go on once the string has closed.
    EXPECT_FALSE(parseJson("{\"s\":\"on\",\"x\":" + nested(100000, "{\"a\":", "}", "1") + "}").ok);
}

TEST(Json, BadTextIsAnErrorNotAnException) {
    EXPECT_TRUE(parseJson("{\"a\": [1, 2]}").ok);
    // No text, an unclosed object, a member without a value and a literal cut short. An exception
    // leaving parseJson would fail the test.
    for (const char* bad : {"", "{", "{\"a\":}", "nul"}) {
        const JsonResult r = parseJson(bad);
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(Random, SameSeedSameDrawsAndEveryValueInRange) {
    Random a(42), b(42);
    std::vector<int> seen(6, 0);
    for (int i = 0; i < 6000; ++i) {
        // Both generators draw once per round and so stay in step. The range is asserted before
        // the value is used as an index, as v - 1 would otherwise fall outside the six counters.
        const int v = a.random(1, 6);
        ASSERT_EQ(v, b.random(1, 6));
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        ++seen[v - 1];
    }
    // 6000 draws over six values average 1000 each, so 800 leaves room for chance.
    for (int n : seen) EXPECT_GT(n, 800);  // roughly uniform
    EXPECT_EQ(a.random(5, 5), 5);
}
