#include <gtest/gtest.h>

#include <filesystem>

#include "engine/files.hpp"
#include "tests/support/headless.hpp"

using namespace eng;

TEST(Files, WriteReplacesTheWholeFileAndLeavesNoTempBehind) {
    testing_support::TempDir res, docs;
    Files f(res.path(), docs.path());
    ASSERT_TRUE(f.write("settings.json", "{\"a\":1}"));
    ASSERT_TRUE(f.write("settings.json", "{}"));
    EXPECT_EQ(*f.read(BaseDir::Documents, "settings.json"), "{}");
    EXPECT_FALSE(std::filesystem::exists(docs.file("settings.json.tmp")));
}

TEST(Files, AFailedWriteKeepsTheOldFile) {
    testing_support::TempDir res, docs;
    Files f(res.path(), docs.path());
    ASSERT_TRUE(f.write("levels.json", "old"));
    // A directory where the temp file must go makes the write fail part way.
    std::filesystem::create_directory(docs.file("levels.json.tmp"));
    EXPECT_FALSE(f.write("levels.json", "new"));
    EXPECT_EQ(*f.read(BaseDir::Documents, "levels.json"), "old");
}

TEST(Files, RefusesNamesThatLeaveTheirFolder) {
    for (const char* bad : {"../x", "/etc/passwd", "a/../../b", "", "a//b", "a\\b"}) {
        EXPECT_FALSE(Files::isSafeName(bad)) << bad;
    }
    Files f("/res", "/docs");
    EXPECT_EQ(f.path(BaseDir::Resource, "../secret"), "");
    EXPECT_EQ(f.path(BaseDir::Resource, "images/a.png"), "/res/images/a.png");
    EXPECT_FALSE(f.write("../escape", "x"));
}

TEST(Files, CopiesASeedFromTheResourceFolder) {
    testing_support::TempDir res, docs;
    ASSERT_TRUE(Files::writePathAtomic(res.file("seed.json"), "[1]"));
    Files f(res.path(), docs.path());
    EXPECT_FALSE(f.exists(BaseDir::Documents, "seed.json"));
    EXPECT_TRUE(f.copyResource("seed.json", "seed.json"));
    EXPECT_EQ(*f.read(BaseDir::Documents, "seed.json"), "[1]");
    EXPECT_FALSE(f.copyResource("missing.json", "x.json"));
}

TEST(Json, BadTextIsAnErrorNotAnException) {
    EXPECT_TRUE(parseJson("{\"a\": [1, 2]}").ok);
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
        const int v = a.random(1, 6);
        ASSERT_EQ(v, b.random(1, 6));
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        ++seen[v - 1];
    }
    for (int n : seen) EXPECT_GT(n, 800);  // roughly uniform
    EXPECT_EQ(a.random(5, 5), 5);
}
