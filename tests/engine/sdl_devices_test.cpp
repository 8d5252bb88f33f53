// The desktop's keys and game controllers as the game's key names, and the
// window going to the background, from SDL events as they arrive.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/files.hpp"
#include "engine/sdl/sdl_devices.hpp"
#include "tests/support/headless.hpp"

namespace {

using Type = eng::PlatformEvent::Type;

// Equality is defaulted so that EXPECT_EQ can compare whole vectors: one event too many, one
// missing or two swapped fails the test.
struct Seen {
    Type type;
    std::string key;
    bool operator==(const Seen&) const = default;
};

// Each TEST_F gets its own devices object, so a stick left over or a button left down at the end
// of one test is not held in the next.
class SdlDevicesTest : public ::testing::Test {
protected:
    eng::SdlDevices devices{nullptr, ""};
    // All events go through the same devices in order, since what a stick event gives depends on
    // those before it. An event without a meaning for the game appends nothing, so the result can
    // be shorter than the input.
    std::vector<Seen> feed(const std::vector<SDL_Event>& events) {
        std::vector<eng::PlatformEvent> out;
        for (const auto& e : events) devices.translate(e, out);
        std::vector<Seen> seen;
        for (const auto& p : out) seen.push_back({p.type, p.key});
        return seen;
    }
    // Only the type tells a press from a release here: cbutton.state stays 0, which SDL reads as
    // released, even when down is true.
    static SDL_Event button(Uint8 b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = b;
        return e;
    }
    static SDL_Event stick(Uint8 axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        e.caxis.value = value;
        return e;
    }
};

// Seven events give six keys, because the X button stands for none and must leave no trace.
TEST_F(SdlDevicesTest, ControllerButtonsAreTheKeysThatDoTheSame) {
    EXPECT_EQ(feed({button(SDL_CONTROLLER_BUTTON_A, true), button(SDL_CONTROLLER_BUTTON_A, false),
                    button(SDL_CONTROLLER_BUTTON_B, true), button(SDL_CONTROLLER_BUTTON_START, true),
                    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), button(SDL_CONTROLLER_BUTTON_DPAD_UP, true),
                    button(SDL_CONTROLLER_BUTTON_X, true)}),
              (std::vector<Seen>{{Type::KeyDown, "enter"}, {Type::KeyUp, "enter"}, {Type::KeyDown, "back"},
                                 {Type::KeyDown, "menu"}, {Type::KeyDown, "left"}, {Type::KeyDown, "up"}}));
}

// 20000 presses "right" and 30000 does not press it again; 2000 lets it go. On the Y axis negative
// is up, so -20000 gives "up", and the right stick gives nothing.
TEST_F(SdlDevicesTest, AStickHeldOverIsOneArrowUntilItComesBack) {
    EXPECT_EQ(feed({stick(SDL_CONTROLLER_AXIS_LEFTX, 20000), stick(SDL_CONTROLLER_AXIS_LEFTX, 30000),
                    stick(SDL_CONTROLLER_AXIS_LEFTX, 12000),  // between the two thresholds: still held
                    stick(SDL_CONTROLLER_AXIS_LEFTX, 2000), stick(SDL_CONTROLLER_AXIS_LEFTY, -20000),
                    stick(SDL_CONTROLLER_AXIS_RIGHTX, 32000)}),
              (std::vector<Seen>{{Type::KeyDown, "right"}, {Type::KeyUp, "right"}, {Type::KeyDown, "up"}}));
}

// Each of the two losses is reported, so whoever handles Suspended has to bear it twice in a row.
// Regaining the focus gives no event.
TEST_F(SdlDevicesTest, LosingTheFocusOrMinimisingIsTheAppGoingToTheBackground) {
    std::vector<SDL_Event> events(3);
    for (auto& e : events) e.type = SDL_WINDOWEVENT;
    events[0].window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    events[1].window.event = SDL_WINDOWEVENT_MINIMIZED;
    events[2].window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    EXPECT_EQ(feed(events), (std::vector<Seen>{{Type::Suspended, ""}, {Type::Suspended, ""}}));
}

TEST(SdlKeys, KeysHaveTheGameNames) {
    auto name = [](SDL_Scancode code, Uint16 mod = KMOD_NONE) {
        SDL_Keysym k{};
        k.scancode = code;
        k.mod = mod;
        // An unmapped key gives null, which must not reach the std::string constructor.
        const char* n = eng::sdlKeyName(k);
        return std::string(n ? n : "(none)");
    };
    EXPECT_EQ(name(SDL_SCANCODE_ESCAPE), "back");
    EXPECT_EQ(name(SDL_SCANCODE_F1), "menu");
    EXPECT_EQ(name(SDL_SCANCODE_TAB), "tab");
    EXPECT_EQ(name(SDL_SCANCODE_TAB, KMOD_LSHIFT), "backtab");
    EXPECT_EQ(name(SDL_SCANCODE_KP_ENTER), "enter");
    EXPECT_EQ(name(SDL_SCANCODE_SPACE), "space");
    EXPECT_EQ(name(SDL_SCANCODE_DOWN), "down");
    EXPECT_EQ(name(SDL_SCANCODE_A), "(none)");
}

// window.json is read before the window opens: whatever stands at its name,
// the read ends at once, and anything but a small window state gives the
// default size.
TEST(WindowState, WhatIsNotASmallFileGivesTheDefaultAtOnce) {
    testing_support::TempDir dir;
    ASSERT_TRUE(eng::Files::writePathAtomic(dir.file("good.json"), "{\"width\": 400, \"height\": 600}"));
    EXPECT_EQ(eng::loadWindowState(dir.file("good.json")).width, 400);
    // Opening a FIFO to read normally waits for a writer, and none comes here.
    ASSERT_EQ(::mkfifo(dir.file("fifo.json").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder.json"));
    // Valid JSON with a usable width, so a reader without a size limit would return 400 and fail
    // the check below.
    ASSERT_TRUE(eng::Files::writePathAtomic(dir.file("large.json"),
                                            "{\"width\": 400, \"height\": 600, \"pad\": \"" + std::string(8192, 'x') + "\"}"));
    ASSERT_TRUE(eng::Files::writePathAtomic(dir.file("deep.json"), std::string(3000, '[') + std::string(3000, ']')));
    for (const char* name : {"fifo.json", "folder.json", "large.json", "deep.json", "missing.json"}) {
        SCOPED_TRACE(name);
        // The read runs on its own thread so that a blocked one can be reported. The async policy
        // is needed: a deferred task would never become ready, and wait_for would count it as
        // blocked.
        auto read = std::async(std::launch::async, [&] { return eng::loadWindowState(dir.file(name)); });
        if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // A non-fatal failure, because leaving the test here would hang: the future's
            // destructor waits for the thread, which needs the writer opened next.
            ADD_FAILURE() << "the read blocks";
            ::close(::open(dir.file(name).c_str(), O_WRONLY | O_NONBLOCK));  // a writer lets it end
        }
        EXPECT_EQ(read.get().width, 0);
    }
}

}  // namespace

namespace {

// A kept window fitted to the display it opens on: too big, it shrinks in
// shape until it and its title bar fit; off the display, it moves on.
TEST(WindowFit, AKeptSizeAndPlaceFitTheDisplay) {
    using eng::ScreenRect;
    using eng::WindowState;
    constexpr int bar = eng::kTitleBarRoom;
    // The sizes 144 and 473 are what a bar of 32 gives, so they change with it: 768 - 32 leaves
    // 736 of height, (1024 - 736) / 2 is 144, and 900 * 736 / 1400 is 473. A window too far right
    // ends at the edge: 1920 - 480 is 1440.
    struct Case {
        const char* what;
        WindowState kept;
        ScreenRect usable, fitted;
    } cases[] = {
        {"huge, never placed", {16384, 16384}, {0, 0, 1024, 768}, {144, bar, 768 - bar, 768 - bar}},
        {"taller than the screen", {900, 1400, true, 100, 50}, {0, 0, 1366, 768}, {100, bar, 473, 768 - bar}},
        {"fits where it was", {480, 720, true, 100, 100}, {0, 0, 1920, 1080}, {100, 100, 480, 720}},
        {"off to the bottom right", {480, 720, true, 5000, 5000}, {0, 0, 1920, 1080}, {1440, 360, 480, 720}},
        {"off to the top left", {480, 720, true, -300, -50}, {0, 0, 1920, 1080}, {0, bar, 480, 720}},
        {"under a top panel", {480, 720, true, 10, 0}, {0, 27, 1920, 1053}, {10, 27 + bar, 480, 720}},
        {"on a second display", {480, 720, true, 2000, 100}, {1920, 0, 1280, 1024}, {2000, 100, 480, 720}},
        {"never placed, centred", {480, 720}, {0, 0, 1920, 1080}, {720, bar + (1080 - bar - 720) / 2, 480, 720}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenRect r = eng::fitWindow(c.kept, c.usable);
        EXPECT_EQ(r.x, c.fitted.x);
        EXPECT_EQ(r.y, c.fitted.y);
        EXPECT_EQ(r.w, c.fitted.w);
        EXPECT_EQ(r.h, c.fitted.h);
    }
}

TEST(WindowFit, ThePlaceAndTheMaximisedStateAreKept) {
    testing_support::TempDir dir;
    const std::string file = dir.file("window.json");
    // The negative x has to come back as it was: a place left of the origin is valid in the file,
    // and fitting it to a display is fitWindow's work.
    eng::WindowState s{500, 700, true, -20, 40, false, true};
    ASSERT_TRUE(eng::saveWindowState(file, s));
    const eng::WindowState back = eng::loadWindowState(file);
    EXPECT_EQ(back.width, 500);
    EXPECT_EQ(back.height, 700);
    EXPECT_TRUE(back.placed);
    EXPECT_EQ(back.x, -20);
    EXPECT_EQ(back.y, 40);
    EXPECT_TRUE(back.maximized);
    // A place that is no number, or absurdly far, is no place.
    for (const char* text : {R"({"width":500,"height":700,"x":"left","y":3})", R"({"width":500,"height":700,"x":1e12,"y":3})",
                             R"({"width":500,"height":700,"x":99999999999,"y":3})"}) {
        // Each text replaces the file before it. 99999999999 is a whole number but beyond a 32-bit
        // int, so the range has to be checked before the value is narrowed.
        ASSERT_TRUE(eng::Files::writePathAtomic(file, text));
        EXPECT_FALSE(eng::loadWindowState(file).placed) << text;
    }
}

}  // namespace
