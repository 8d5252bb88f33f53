// The desktop's keys and game controllers as the game's key names, and the
// window going to the background, from SDL events as they arrive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sdl/sdl_devices.hpp"

namespace {

using Type = eng::PlatformEvent::Type;

// The two fields of a platform event that these tests compare. The defaulted equality lets whole
// lists be checked at once, so a surplus, missing or misplaced event fails too.
struct Seen {
    Type type;
    std::string key;
    bool operator==(const Seen&) const = default;
};

class SdlDevicesTest : public ::testing::Test {
protected:
    // The test framework makes a new fixture for each test, so a stick held in one test is not
    // still held in the next.
    eng::SdlDevices devices{nullptr, ""};
    // Translates the events in order through the same devices object, which keeps the stick's
    // state between them. One input may add nothing to the list, so the result can be shorter than
    // the input.
    std::vector<Seen> feed(const std::vector<SDL_Event>& events) {
        std::vector<eng::PlatformEvent> out;
        for (const auto& e : events) devices.translate(e, out);
        std::vector<Seen> seen;
        for (const auto& p : out) seen.push_back({p.type, p.key});
        return seen;
    }
    static SDL_Event button(Uint8 b, bool down) {
        // Everything but the fields set below stays zero, so the translation is tested on the type
        // and the button alone.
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

TEST_F(SdlDevicesTest, ControllerButtonsAreTheKeysThatDoTheSame) {
    // Seven events go in and six come out: the X button has no key and must vanish without a
    // trace.
    EXPECT_EQ(feed({button(SDL_CONTROLLER_BUTTON_A, true), button(SDL_CONTROLLER_BUTTON_A, false),
                    button(SDL_CONTROLLER_BUTTON_B, true), button(SDL_CONTROLLER_BUTTON_START, true),
                    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), button(SDL_CONTROLLER_BUTTON_DPAD_UP, true),
                    button(SDL_CONTROLLER_BUTTON_X, true)}),
              (std::vector<Seen>{{Type::KeyDown, "enter"}, {Type::KeyUp, "enter"}, {Type::KeyDown, "back"},
                                 {Type::KeyDown, "menu"}, {Type::KeyDown, "left"}, {Type::KeyDown, "up"}}));
}

TEST_F(SdlDevicesTest, AStickHeldOverIsOneArrowUntilItComesBack) {
    // The first value presses "right" and 30000 must not press it again; only 2000 lets go. A
    // negative value on the vertical axis is "up", and the right stick gives nothing.
    EXPECT_EQ(feed({stick(SDL_CONTROLLER_AXIS_LEFTX, 20000), stick(SDL_CONTROLLER_AXIS_LEFTX, 30000),
                    stick(SDL_CONTROLLER_AXIS_LEFTX, 12000),  // between the two thresholds: still held
                    stick(SDL_CONTROLLER_AXIS_LEFTX, 2000), stick(SDL_CONTROLLER_AXIS_LEFTY, -20000),
                    stick(SDL_CONTROLLER_AXIS_RIGHTX, 32000)}),
              (std::vector<Seen>{{Type::KeyDown, "right"}, {Type::KeyUp, "right"}, {Type::KeyDown, "up"}}));
}

TEST_F(SdlDevicesTest, LosingTheFocusOrMinimisingIsTheAppGoingToTheBackground) {
    std::vector<SDL_Event> events(3);
    for (auto& e : events) e.type = SDL_WINDOWEVENT;
    events[0].window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    events[1].window.event = SDL_WINDOWEVENT_MINIMIZED;
    events[2].window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    // Each of the two events reports Suspended by itself, so whoever receives them has to accept
    // it twice in a row. Regaining the focus adds nothing.
    EXPECT_EQ(feed(events), (std::vector<Seen>{{Type::Suspended, ""}, {Type::Suspended, ""}}));
}

TEST(SdlKeys, KeysHaveTheGameNames) {
    auto name = [](SDL_Scancode code, Uint16 mod = KMOD_NONE) {
        SDL_Keysym k{};
        // Only the scancode and the modifiers are filled in, so the name must come from the key's
        // position, not from the letter a layout puts on it.
        k.scancode = code;
        k.mod = mod;
        const char* n = eng::sdlKeyName(k);
        // A key without a name gives a null pointer, which std::string must not be built from.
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

}  // namespace
