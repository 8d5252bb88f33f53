// The desktop executable in a real window: it opens, letterboxes the content
// and replays a script in real time. Needs a display (CI runs under Xvfb).
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/headless.hpp"

TEST(Window, OpensLetterboxedAndReplaysAScript) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    testing_support::TempDir dir;
    const std::string png = dir.file("window.png"), script = dir.file("s.txt");
    ASSERT_TRUE(eng::Files::writePathAtomic(script, "at 600 shot " + png + "\nat 700 quit\n"));
    // The window's graphics drivers keep allocations to the end of the process
    // (and are unloaded before a leak check could name them): leaks of this
    // child are not looked for; the in-process tests look for ours.
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + std::string(BRINDLEPOP_EXE) +
                            " --offline --size 400x480 --documents " + dir.path() +
                            " --level 3 1 --script " + script + " > " + dir.file("log.txt") + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    SDL_Surface* s = IMG_Load(png.c_str());
    ASSERT_NE(s, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    auto px = [&](int x, int y) { return static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4; };
    EXPECT_EQ(rgba->w, 400);
    EXPECT_EQ(rgba->h, 480);
    // 400x480 holds the 320x480 content at scale 1 with 40-pixel bars at the sides:
    // the backdrop is wider than the content, so the bars show its edges, while
    // the far corners beyond the backdrop stay black.
    const uint8_t* corner = px(2, 2);
    EXPECT_LT(corner[0] + corner[1] + corner[2], 30);
    const uint8_t* centre = px(200, 240);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 60);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
}

TEST(Headless, AScriptedRunEndsAtItsQuitNotAtTheDefaultDuration) {
    testing_support::TempDir dir;
    const std::string png = dir.file("late.png"), script = dir.file("s.txt");
    ASSERT_TRUE(eng::Files::writePathAtomic(script, "at 15000 shot " + png + "\nat 15100 quit\n"));
    const std::string cmd = std::string(BRINDLEPOP_EXE) + " --headless --documents " + dir.path() + " --script " +
                            script + " > " + dir.file("log.txt") + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    EXPECT_TRUE(std::filesystem::exists(png));
}

// The window comes back at the size it had when it closed; --size wins over it.
TEST(Window, KeepsItsSizeBetweenRunsUnlessTheCommandLineNamesOne) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    testing_support::TempDir dir;
    const std::string png = dir.file("window.png"), script = dir.file("s.txt");
    ASSERT_TRUE(eng::Files::writePathAtomic(script, "at 300 shot " + png + "\nat 400 quit\n"));
    auto run = [&](const std::string& size) {
        const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + std::string(BRINDLEPOP_EXE) + " --offline " + size +
                                " --documents " + dir.path() + " --script " + script + " > " + dir.file("log.txt") +
                                " 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        SDL_Surface* s = IMG_Load(png.c_str());
        if (!s) return std::pair<int, int>{0, 0};
        const std::pair<int, int> wh{s->w, s->h};
        SDL_FreeSurface(s);
        return wh;
    };
    EXPECT_EQ(run("--size 360x500"), (std::pair<int, int>{360, 500}));
    EXPECT_EQ(run(""), (std::pair<int, int>{360, 500}));  // as it was left
    // A damaged file gives the default size, not a failure.
    ASSERT_TRUE(eng::Files::writePathAtomic(dir.file("window.json"), "{\"width\": -4, \"height\": \"x\"}"));
    EXPECT_EQ(run(""), (std::pair<int, int>{480, 720}));
    // A kept size too big for the screen (1024x768 here) opens fitted to it, in shape.
    ASSERT_TRUE(eng::Files::writePathAtomic(dir.file("window.json"), R"({"width": 16384, "height": 16384, "x": 9000, "y": -9000})"));
    const auto [w, h] = run("");
    EXPECT_LE(w, 1024);
    EXPECT_LE(h, 768 - 32);
    EXPECT_EQ(w, h);
    EXPECT_GT(w, 200);
}
