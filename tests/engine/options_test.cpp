// The command line and the script reader refuse every value out of form or
// range with one line, and the executable then exits with 2 before any run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

#include "engine/files.hpp"
#include "engine/options.hpp"
#include "engine/script.hpp"
#include "tests/support/headless.hpp"

namespace {

// The seed here is 2^64 - 1, the largest value 64 unsigned bits hold, so parsing by way of a
// signed or floating type would fail this test.
TEST(Options, ValuesInFormAndRangeAreTaken) {
    const eng::Options o = eng::parseOptions(std::vector<std::string>{
        "--headless", "--seed", "18446744073709551615", "--size", "640x960", "--duration", "2500.5", "--level", "3", "1"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 960);
    EXPECT_DOUBLE_EQ(o.durationMs, 2500.5);
    // The parser does not judge --level itself: it hands the option and its two values on in rest,
    // in their order. A bad level is therefore refused further on, which the tests that run the
    // executable cover.
    EXPECT_EQ(o.rest, (std::vector<std::string>{"--level", "3", "1"}));
}

// As GNU programs take them: a value after "=", and "--" ending the options.
TEST(Options, AValueMayFollowAnEqualsSignAndTwoDashesEndTheOptions) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // "" when the line parses
        std::vector<std::string> rest;
    } cases[] = {
        {{"--size=640x960", "--seed=7", "--duration=25"}, "", {}},
        {{"--config=probehost=127.0.0.1"}, "", {}},
        {{"--level=3", "1", "--lang=de"}, "", {"--level", "3", "1", "--lang", "de"}},
        {{"--headless", "--"}, "", {}},
        {{"--headless=yes"}, "--headless takes no value", {}},
        {{"--=x"}, "unknown option \"--=x\"", {}},
        {{"--frob=--lang=de"}, "", {"--frob=--lang=de"}},  // unknown: left whole, for the game to refuse
        {{"--", "--size", "640x960"}, "unexpected argument \"--size\"", {}},
        {{"--seed="}, "--seed takes a whole number from 0 to 18446744073709551615, not \"\"", {}},
        // An option's values are taken as they stand, even ones that look like options.
        {{"--documents", "--odd=name", "--script", "--"}, "", {}},
        {{"--level=3", "--x=y", "--lang", "--headless"}, "", {"--level", "3", "--x=y", "--lang", "--headless"}},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const eng::Options o = eng::parseOptions(c.args);
        EXPECT_EQ(o.error, c.error);
        if (!c.error.empty()) continue;
        EXPECT_EQ(o.rest, c.rest);
        if (c.args[0] == "--size=640x960") {
            EXPECT_EQ(o.width, 640);
            EXPECT_EQ(o.seed, 7u);
            EXPECT_DOUBLE_EQ(o.durationMs, 25);
        }
        if (c.args[0] == "--documents") {
            EXPECT_EQ(o.documentsDir, "--odd=name");
            EXPECT_EQ(o.scriptFile, "--");
        }
        if (c.args[0] == "--level=3") EXPECT_FALSE(o.headless);
        if (c.args[0].rfind("--config", 0) == 0)
            EXPECT_EQ(o.config, (std::vector<std::pair<std::string, std::string>>{{"probehost", "127.0.0.1"}}));
    }
}

// The man page is written from the table --help prints: every option of
// the one is in the other, in section 6, with the build's version.
TEST(Options, TheManPageListsEveryOptionOfTheHelp) {
    const std::string help = eng::usageText("brindlepop"), man = eng::manPage("brindlepop", "a game");
    EXPECT_EQ(man.rfind(".TH brindlepop 6 ", 0), 0u);
    EXPECT_NE(man.find("brindlepop " BRINDLEPOP_VERSION), std::string::npos);
    int options = 0;
    for (size_t at = help.find("\n  --"); at != std::string::npos; at = help.find("\n  --", at + 1)) {
        const size_t from = at + 3, end = help.find_first_of(" \n", from);
        std::string name = help.substr(from, end - from), roffed;
        for (char ch : name) roffed += ch == '-' ? std::string("\\-") : std::string(1, ch);
        EXPECT_NE(man.find(".TP\n.B " + roffed), std::string::npos) << name;
        ++options;
    }
    EXPECT_GT(options, 0) << "no option read from the help";
}

TEST(Options, ValuesOutOfFormOrRangeAreOneClearLine) {
    const std::vector<std::vector<std::string>> bad = {
        {"--duration", "-5"},   {"--duration", "0"},     {"--duration", "abc"},  {"--duration", "1e300"},
        {"--duration", "nan"},  {"--duration", "inf"},   {"--duration", "5ms"},  {"--duration", ""},
        {"--duration"},         {"--seed", "-5"},        {"--seed", " 5"},       {"--seed", "99999999999999999999"},
        {"--seed", "1.5"},      {"--seed", "x"},         {"--size", "0x0"},      {"--size", "320x480x"},  {"--size", "10x10"},    {"--size", " 320x480"},
        {"--size", "320x"},     {"--size", "99999x480"}, {"--documents", ""},    {"--config", "=x"},
        {"--config", "novalue"}, {"--seed", std::string(50 << 20, '7')}, {"--size", std::string(1 << 20, 'x')},
        {"--config", std::string(1 << 20, 'k')}, {"--", std::string(1 << 20, 'w')}};
    for (const auto& args : bad) {
        const eng::Options o = eng::parseOptions(args);
        std::string line;
        for (const auto& a : args) line += a.substr(0, 20) + " ";
        EXPECT_FALSE(o.error.empty()) << line;
        EXPECT_EQ(o.error.find('\n'), std::string::npos) << line;
        EXPECT_LT(o.error.size(), 200u) << line;  // a long value is shown cut
    }
}

TEST(Script, TimesAndArgumentsOutOfFormOrRangeAreRefused) {
    // 86400000 ms is 24 * 60 * 60 * 1000, exactly one day, so the upper limit itself is still
    // accepted. The note and the blank line must pass without an error too.
    EXPECT_EQ(eng::parseScript("at 0 tap 1 2\nat 86400000 quit\n# note\n\nat 10.5 board x.txt\n").error, "");
    const char* bad[] = {
        "at 1e300 quit",  "at -1 quit",      "at nan quit",      "at inf quit",       "at 5x quit",
        "at 100000000 quit",  // past a day
        "at 10 tap 1",    "at 10 tap 1 nan", "at 10 tap 1e9 2",  "at 10 swipe 1 2 3", "at 10 key home",
        "at 10 shot",     "at 10 quit now",  "tap 1 2",          "at 10",
    };
    for (const char* line : bad) {
        const eng::ScriptParse p = eng::parseScript(std::string("at 0 quit\n") + line + "\n");
        EXPECT_NE(p.error.find("line 2: "), std::string::npos) << line << " -> " << p.error;
        // One bad line voids the whole script: the valid first line must not be handed back
        // either, so a caller cannot run half a script.
        EXPECT_TRUE(p.lines.empty()) << line;
    }
}

// What the executable says and returns for a command line.
struct Ran {
    // The exit status, or -1 when the shell did not end by a normal exit.
    int code;
    std::string output;
};
// Without `headless` the run has no display to open a window on, so it can
// only exit with 2 if the line is refused before a window is tried.
Ran run(const std::string& args, bool headless = true, const std::string& wrapper = "") {
    testing_support::TempDir dir;
    const std::string out = dir.file("out.txt");
    const std::string cmd = wrapper + (headless ? "" : "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") +
                            std::string(BRINDLEPOP_EXE) + (headless ? " --headless" : "") + " --documents " + dir.path() +
                            " " + args + " > " + out + " 2>&1";
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, eng::Files::readPath(out).value_or("")};
}

TEST(Options, TheExecutableExitsWith2AndOneLineBeforeAnyRun) {
    testing_support::TempDir dir;
    const std::string script = dir.file("s.txt");
    ASSERT_TRUE(eng::Files::writePathAtomic(script, "at 1e300 quit\n"));
    for (const std::string& args : std::vector<std::string>{"--duration -5", "--duration 0", "--duration abc", "--script " + script,
                                   "--level 9 1", "--level 1 0", "--level 1 61", "--level 1 x", "--board b.txt",
                                   "--frobnicate", "--size 0x0", "--seed x", "--seed",
                                   "--config promotions.timeout=abc", "--config nosuchkey=1",
                                   "--config promotions.url=file:///etc/", "--config probeport=70000",
                                   "--resources /nonexistent-brindlepop-assets"}) {
        for (bool headless : {true, false}) {
            const Ran r = run(args, headless);
            EXPECT_EQ(r.code, 2) << args << ": " << r.output;
            EXPECT_EQ(r.output.rfind("brindlepop: ", 0), 0u) << args << ": " << r.output;
            EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << args << ": " << r.output;
        }
    }
    EXPECT_EQ(run("--duration 50").code, 0);
}

// Files named on the line that would run forever, block or eat memory:
// refused with one line and 2 before any window, each read as a regular file
// of the size its kind takes.
TEST(Options, FilesThatNeverEndOrBlockAreRefusedBeforeAnyRun) {
    testing_support::TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(eng::Files::writePathAtomic(dir.file("empty.txt"), ""));
    ASSERT_TRUE(eng::Files::writePathAtomic(dir.file("comments.txt"), "# nothing\n\n   \n# at 10 quit\n"));
    std::filesystem::create_directory(dir.file("folder"));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--script " + dir.file("empty.txt"), "has no action in it"},
        {"--duration 50 --script " + dir.file("comments.txt"), "has no action in it"},
        {"--script " + dir.file("folder"), "is a folder"},
        {"--script /dev/zero", "is not a regular file"},
        {"--script " + fifo, "is not a regular file"},
        {"--level 1 1 --board /dev/zero", "is not a regular file"},
        {"--level 1 1 --board " + fifo, "is not a regular file"},
        {"--level 1 1 --board " + dir.file("folder"), "is a folder"},
    };
    for (const auto& [args, why] : cases)
        for (bool headless : {true, false}) {
            // timeout: what this guards against is a run that never returns.
            const Ran r = run(args, headless, "timeout 20 ");
            EXPECT_EQ(r.code, 2) << args << ": " << r.output;
            EXPECT_NE(r.output.find(why), std::string::npos) << args << ": " << r.output;
            EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << args << ": " << r.output;
        }
}

// --duration bounds a scripted headless run too: a script whose last line is
// a day away ends at the duration.
TEST(Options, DurationBoundsAScriptedHeadlessRun) {
    testing_support::TempDir dir;
    ASSERT_TRUE(eng::Files::writePathAtomic(dir.file("day.txt"), "at 86400000 quit\n"));
    const Ran r = run("--duration 100 --script " + dir.file("day.txt"), true, "timeout 20 ");
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST(Options, HelpListsEveryOptionAndVersionNamesTheBuildBothWithoutARun) {
    // --size 0x0 alone exits with 2, so a 0 here shows that help takes precedence over a bad
    // value.
    const Ran help = run("--help --size 0x0");
    EXPECT_EQ(help.code, 0) << help.output;
    // The newline and two spaces tie each name to the start of its own line in the list, and the
    // trailing space stops a longer name from matching a shorter one.
    for (const char* option : {"--help", "--version", "--headless", "--offline", "--config", "--seed", "--documents",
                               "--resources", "--script", "--size", "--duration", "--stats", "--level", "--board"})
        EXPECT_NE(help.output.find(std::string("\n  ") + option + " "), std::string::npos) << option;
    const Ran version = run("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.output, "Brindlepop " BRINDLEPOP_VERSION "\n");
}

// Without --documents the saved files go to the per-user data folder (here a
// stand-in home), never into the working directory.
TEST(Options, SavedFilesGoToThePerUserDataFolderUnlessDocumentsNamesOne) {
    testing_support::TempDir home;
    const std::string cmd = "cd " + home.path() + " && HOME=" + home.path() + " XDG_DATA_HOME=" + home.file("data") +
                            " " + BRINDLEPOP_EXE + " --headless --level 1 1 --duration 3000 > log.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << eng::Files::readPath(home.file("log.txt")).value_or("");
    EXPECT_TRUE(std::filesystem::exists(home.file("data/Brindlepop/Brindlepop/settings.json")));
    EXPECT_FALSE(std::filesystem::exists(home.file("settings.json")));
    EXPECT_FALSE(std::filesystem::exists(home.file("documents")));
}

}  // namespace
