/*
 * Drives a whole engine without a window and checks what a player or a script would notice: keys,
 * alerts, links, scripted runs, the clock and the fallback between fonts. The harness object
 * supplies input and time through its own methods, and its arrow reaches the engine under test.
 * Tests that watch the log put in a sink that writes to a local vector. They must take it out
 * again before they return, because the sink is set for the whole program and not for one engine.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include "engine/log.hpp"
#include "tests/support/headless.hpp"
#include "tests/support/showcase.hpp"

using namespace eng;
using testing_support::HeadlessEngine;

namespace {
// Gives the names used by these tests a font file each; call it before anything refers to a font
// by name.
void fonts(Engine& e) {
    e.setFont("slab", "fonts/slab.ttf");
    e.setFont("hand", "fonts/hand.ttf");
    e.setFont("condensed", "fonts/condensed.ttf");
}
}  // namespace

// Only the game's own exit dialog ends it: a back key no screen takes does nothing.
TEST(Engine, AnUnhandledDeviceKeyDoesNotEndTheApp) {
    HeadlessEngine h;
    // The listener claims every key, so the first two presses are handled ones. Once it is
    // removed, the same keys go unhandled, and neither way may ask for an exit.
    const int id = h->input.addKeyListener([](const KeyEvent&) { return true; });
    h.key("back");
    EXPECT_FALSE(h->system.exitRequested());
    h.key("menu");
    EXPECT_FALSE(h->system.exitRequested());
    h->input.removeKeyListener(id);
    h.key("menu");  // an unhandled menu key is left alone
    EXPECT_FALSE(h->system.exitRequested());
    h.key("back");
    EXPECT_FALSE(h->system.exitRequested());
}

TEST(Engine, AnAlertTakesEveryTouchUntilAnsweredWhileTheGameRuns) {
    HeadlessEngine h;
    bool behind = false;
    // Centred on (160, 240), the rectangle spans 0 to 320 by 0 to 480 and so lies under every tap
    // below.
    auto r = h->display.newRect(nullptr, 160, 240, 320, 480);
    r->setTouchHandler([&](const TouchEvent&) { behind = true; return true; });
    // No answer gives -1: buttons count from 1 and the back key gives 0.
    int choice = -1;
    h->system.showAlert("Notification", "Needs the network.", {"OK", "Later"}, [&](int i) { choice = i; });
    int ticks = 0;
    // Nothing here advances the clock by hand, so ticks come only from the time that passes during
    // the taps, while the alert is up.
    h->timeline.timer(10, [&](const TimerEvent&) { ++ticks; }, 0);
    h.tap(160, 100);  // on the shade, not a button
    EXPECT_FALSE(behind);
    EXPECT_EQ(choice, -1);
    h.tap(225, 288);  // the second button
    EXPECT_EQ(choice, 2);
    EXPECT_GT(ticks, 0);
    // The same point as the first tap: with the alert answered, the touch now gets through to the
    // rectangle.
    h.tap(160, 100);
    EXPECT_TRUE(behind);
    // Back dismisses an alert without ending the app.
    h->system.showAlert("T", "M", {"OK"}, [&](int i) { choice = i; });
    h.key("back");
    EXPECT_EQ(choice, 0);
    EXPECT_FALSE(h->system.exitRequested());
}

TEST(Engine, AnAlertsLongTitleStaysOnOneLineAboveItsMessage) {
    HeadlessEngine h;
    fonts(*h);
    h->system.setFonts("slab", "hand");
    h->system.showAlert("Brindlepop - New Version Available", "There is a new version available in the app store.", {"OK"},
                        nullptr);
    const Text *title = nullptr, *message = nullptr;
    // The alert hands back no objects, so its texts are found in the groups directly under the
    // overlay, by how their words begin.
    for (const auto& g : h->display.overlay()->children())
        if (g->kind() == ObjectKind::Group)
            for (const auto& o : static_cast<Group&>(*g).children())
                if (o->kind() == ObjectKind::Text) {
                    const auto* t = static_cast<const Text*>(o.get());
                    if (t->text.rfind("Brindlepop", 0) == 0) title = t;
                    if (t->text.rfind("There is", 0) == 0) message = t;
                }
    // Both are dereferenced below, so a text that was not found has to end the test here.
    ASSERT_TRUE(title && message);
    EXPECT_LE(title->width(), 250);
    // Two lines would be about twice the font size or more, so 1.6 separates one line from two: at
    // size 20 the limit is 32.
    EXPECT_LT(title->height(), 1.6f * title->fontSize) << "one line";
    // y is a text's centre, so this compares the title's bottom edge with the message's top edge.
    EXPECT_LE(title->y + title->height() / 2, message->y - message->height() / 2);
}

TEST(Engine, OpensOnlyWebLinks) {
    HeadlessEngine h;
    EXPECT_TRUE(h->system.openURL("https://example.org/page"));
    EXPECT_TRUE(h->system.openURL("HTTP://example.org"));
    // Other schemes, a web address with a space in it, and no address at all. None of them may be
    // added to the opened list either, which is why the count below stays at 2.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b", "https://a b", ""})
        EXPECT_FALSE(h->system.openURL(bad)) << bad;
    EXPECT_EQ(h->system.openedURLs().size(), 2u);
}

TEST(Engine, AScriptedHeadlessRunDrawsTheSceneToAPng) {
    HeadlessEngine h;
    fonts(*h);
    testing_support::buildShowcase(*h);
    std::vector<std::string> tapped;
    auto target = h->display.newRect(nullptr, 30, 450, 40, 40);
    // Any phase but Began is noted as "ended", so a stray extra event would lengthen the list and
    // fail the comparison.
    target->setTouchHandler([&](const TouchEvent& e) {
        tapped.push_back(e.phase == TouchEvent::Phase::Began ? "began" : "ended");
        return true;
    });
    const std::string png = h.documents.file("shot.png");
    std::string error;
    ASSERT_TRUE(h->loadScript("# a comment\nat 100 tap 30 450\nat 200 shot " + png + "\nat 300 quit\n", &error)) << error;
    // 5000 is only a ceiling. The script's quit ends the run near 300, and 0 is the result of a
    // run without script errors.
    EXPECT_EQ(h->run(5000), 0);
    EXPECT_NEAR(h->now(), 300, 20);
    EXPECT_EQ(tapped, (std::vector<std::string>{"began", "ended"}));
    SDL_Surface* s = IMG_Load(png.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 320);
    EXPECT_EQ(s->h, 480);
    // The red rectangle at (60, 60) is drawn there.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    // Row 60 starts 60 pitches in, since rows may be padded, and each pixel before column 60 takes
    // 4 bytes. RGBA32 puts red in byte 0 and green in byte 1 on any machine.
    const auto* px = static_cast<const uint8_t*>(rgba->pixels) + 60 * rgba->pitch + 60 * 4;
    EXPECT_GT(px[0], 200);
    EXPECT_LT(px[1], 80);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
}

TEST(Engine, ABadScriptIsRefusedAndABadLineCountsAsAnError) {
    HeadlessEngine h;
    std::string error;
    EXPECT_FALSE(h->loadScript("tap 1 2\n", &error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
    std::vector<std::string> log;
    setLogSink([&](const std::string& l) { log.push_back(l); });
    // An engine verb out of form is refused before the run; a verb nobody
    // knows can only be found out when its time comes.
    EXPECT_FALSE(h->loadScript("at 0 tap one two\n", &error));
    EXPECT_NE(error.find("tap takes X Y"), std::string::npos);
    ASSERT_TRUE(h->loadScript("at 0 walk\nat 10 fly\nat 20 quit\n", &error));
    // The result is 1 for a run with errors, not their number; the two unknown verbs are counted
    // separately.
    EXPECT_EQ(h->run(1000), 1);
    // The vector is destroyed before the engine, which was declared first, so a sink left in place
    // could write to a dead log.
    setLogSink(nullptr);
    EXPECT_EQ(h->scriptErrors(), 2);
}

TEST(Engine, TheVirtualClockKeepsSteppingAfterHoursOfPlay) {
    HeadlessEngine h({.draw = false});
    int frames = 0;
    h->timeline.onFrame([&](double) { ++frames; });
    // Five hours in, a frame's worth of time is still exactly one frame.
    const double fiveHours = 5 * 3600 * 1000.0;
    // Rounded down to a whole number of frames, so that the steps below start on a frame boundary.
    h->frame(std::floor(fiveHours / kFrameMs) * kFrameMs);
    for (int i = 0; i < 60; ++i) {
        // Cleared each time, so that neither the long jump nor an earlier step counts towards this
        // one.
        frames = 0;
        const double before = h->now();
        h.advance(kFrameMs);
        // Rounding error in a large clock value would show up as a step with no frame or with two.
        ASSERT_EQ(frames, 1) << "step " << i;
        ASSERT_NEAR(h->now() - before, kFrameMs, 1e-6);
    }
}

TEST(Engine, AFontThatCannotBeLoadedIsNamedOnceAndFallsBackToAnotherOfTheGame) {
    HeadlessEngine h;
    std::vector<std::string> log;
    setLogSink([&](const std::string& l) { log.push_back(l); });
    // A file that is no font, a missing one, then one that loads.
    h->setFonts({{"Broken", "fonts/LICENSE-slab.txt"}, {"Gone", "fonts/none.ttf"}, {"Hand", "fonts/hand.ttf"}});
    const std::string hand = h->files.path(BaseDir::Resource, "fonts/hand.ttf");
    EXPECT_EQ(h->renderer().fontPath("Broken"), hand);
    EXPECT_EQ(h->renderer().fontPath("Gone"), hand);
    EXPECT_EQ(h->renderer().fontPath(""), hand);  // text that names no font
    // One entry for each font that failed; asking for the empty name adds none.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("font Broken cannot be loaded"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("uses Hand"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("font Gone"), std::string::npos) << log[1];
    // Drawn, both show glyphs: nothing more is logged.
    h->display.newText(nullptr, {"Sweet", 100, 100, "Broken", 20});
    h->display.newText(nullptr, {"Candy", 100, 200, "", 20});
    testing_support::TempDir dir;
    EXPECT_TRUE(h->shot(dir.file("fonts.png")));
    setLogSink(nullptr);
    EXPECT_EQ(log.size(), 2u);
}
