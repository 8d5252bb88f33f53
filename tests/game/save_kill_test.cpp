// Saves survive being killed at any moment: a child process saves the
// settings and records completions as fast as it can, and is killed with
// SIGKILL a few dozen times at scattered moments. After every kill each file
// is whole, the old content or the new, never torn.
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <random>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "app/progress_store.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"
#include "tests/support/headless.hpp"

namespace {

using nlohmann::json;

// Two settings files of some size, so that a torn write would show.
std::string settingsText(int n) {
    json j = {{"soundstate", n % 2 ? "on" : "off"}, {"musicstate", "on"}, {"bannerstate", "on"}, {"hintstate", "on"}};
    j["padding"] = std::string(64 * 1024, static_cast<char>('a' + n % 2));
    return j.dump(2);
}

[[noreturn]] void saveForever(const eng::Files& files) {
    eng::setLogSink([](const std::string&) {});
    bp::ProgressStore store(files, [] { return 60; });
    store.openPastTable(true);
    for (long long n = 1;; ++n) {
        files.write("settings.json", settingsText(static_cast<int>(n)));
        const std::string mode = std::to_string(1 + n % 5);
        // The table's levels, the generated ones past it, and daily puzzles.
        if (n % 3 == 0) store.UpdateLevelCompletion(mode, 1 + static_cast<int>(n % 59), n);
        else if (n % 3 == 1) store.UpdateLevelCompletion(mode, 60 + static_cast<int>(n % 8), n);
        else store.UpdateDailyCompletion("2027-01-" + std::to_string(10 + n % 20), "2027-01-29", "2027-01-28", n);
    }
}

TEST(SaveKill, EveryFileIsOldOrNewAfterAKillDuringSaves) {
    testing_support::TempDir docs;
    const eng::Files files(testing_support::assetsDir(), docs.path());
    ASSERT_TRUE(files.write("settings.json", settingsText(0)));
    bp::ProgressStore(files, [] { return 60; }).openLevelMenuStats();  // seeded
    const std::string settingsA = settingsText(0), settingsB = settingsText(1);
    std::mt19937 pick(11);
    int killedMidway = 0;
    std::map<std::string, size_t> kept;
    for (int kill = 0; kill < 40; ++kill) {
        SCOPED_TRACE(kill);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) saveForever(files);
        usleep(std::uniform_int_distribution<useconds_t>(500, 12000)(pick));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        killedMidway += WIFSIGNALED(status);

        const auto settings = files.read(eng::BaseDir::Documents, "settings.json");
        ASSERT_TRUE(settings.has_value());
        EXPECT_TRUE(*settings == settingsA || *settings == settingsB) << "torn settings.json of " << settings->size() << " bytes";
        const auto progress = files.read(eng::BaseDir::Documents, "levels.json");
        ASSERT_TRUE(progress.has_value());
        const eng::JsonResult parsed = eng::parseJson(*progress);
        ASSERT_TRUE(parsed.ok) << "torn levels.json of " << progress->size() << " bytes";
        // The five modes, and the daily puzzles once one was won.
        EXPECT_EQ(parsed.value.size(), parsed.value.contains("daily") ? 6u : 5u);
        // What was saved before stays saved: levels past the table and days.
        for (const auto& [mode, levels] : parsed.value.items()) {
            const size_t now = mode == "daily" ? levels["best"].size() : levels.size();
            EXPECT_GE(now, kept[mode]) << mode;
            kept[mode] = now;
        }
        EXPECT_FALSE(files.exists(eng::BaseDir::Documents, "levels.json.bad"));  // never taken for broken
    }
    EXPECT_EQ(killedMidway, 40);
}

}  // namespace
