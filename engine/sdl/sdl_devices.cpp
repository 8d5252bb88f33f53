/*
 * Turns SDL controller and window events into the game's platform events, names keyboard keys, and
 * carries the window's state from run to run as JSON. The constructor loads the kept state; while
 * the window is windowed, remember() overwrites its size and place, at the start and on each move
 * or resize event passed to translate(). The destructor adds the full-screen and maximised flags
 * and writes the file. Buttons and the left stick both end in keyEvent(), so they reach the game
 * as key presses. fitWindow() touches neither the window nor the file: it only computes a
 * rectangle.
 */
#include "engine/sdl/sdl_devices.hpp"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/files.hpp"

namespace eng {
void logLine(const std::string& line);
}

namespace eng {

namespace {

using Type = PlatformEvent::Type;

// A stick is towards a side past this much of its travel, and back at rest
// under half of it.
constexpr int kStickOn = 16000, kStickOff = 8000;
// A kept width and height outside this range are ignored as a pair. The minimum is also the floor
// in fitWindow(), which keeps its clamps valid on a tiny display.
constexpr int kMinSize = 32, kMaxSize = 16384;
constexpr long long kMaxPlace = 1 << 20;  // a kept place beyond this is no place

const char* buttonName(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "right";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "down";
        case SDL_CONTROLLER_BUTTON_A: return "enter";
        case SDL_CONTROLLER_BUTTON_B: return "back";
        case SDL_CONTROLLER_BUTTON_START: return "menu";
        default: return nullptr;
    }
}

}  // namespace

// Goes by scancode, the key's position, so the keyboard layout does not change the names.
const char* sdlKeyName(const SDL_Keysym& key) {
    switch (key.scancode) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_BACKSPACE:
        case SDL_SCANCODE_AC_BACK:
            return "back";
        case SDL_SCANCODE_F1:
        case SDL_SCANCODE_MENU:
        case SDL_SCANCODE_APPLICATION:
            return "menu";
        case SDL_SCANCODE_LEFT: return "left";
        case SDL_SCANCODE_RIGHT: return "right";
        case SDL_SCANCODE_UP: return "up";
        case SDL_SCANCODE_DOWN: return "down";
        case SDL_SCANCODE_TAB: return (key.mod & KMOD_SHIFT) ? "backtab" : "tab";
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return "enter";
        case SDL_SCANCODE_SPACE: return "space";
        default: return nullptr;
    }
}

// Size, place and the two flags are taken independently: a bad or absent one keeps its default and
// the others still count. Width goes only with height, and x only with y.
WindowState loadWindowState(const std::string& file) {
    WindowState s;
    if (file.empty()) return s;
    // Read as every saved file is: a regular file of a small size, never a
    // FIFO or a device that would hold the window back forever.
    std::string why;
    const auto text = Files::readPath(file, kMaxWindowStateBytes, &why);
    if (!text) {
        // A file that does not exist is normal on a first run, so only other failures are logged.
        if (why != "does not exist") logLine("window: " + file + " " + why + "; using the default size");
        return s;
    }
    const nlohmann::json j = parseJson(*text).value;
    if (!j.is_object()) {
        logLine("window: " + file + " is not a window state; using the default size");
        return s;
    }
    const auto w = j.find("width"), h = j.find("height"), f = j.find("fullscreen");
    if (w != j.end() && h != j.end() && w->is_number_integer() && h->is_number_integer()) {
        const int wv = w->get<int>(), hv = h->get<int>();
        if (wv >= kMinSize && wv <= kMaxSize && hv >= kMinSize && hv <= kMaxSize) s.width = wv, s.height = hv;
    }
    const auto x = j.find("x"), y = j.find("y");
    if (x != j.end() && y != j.end() && x->is_number_integer() && y->is_number_integer()) {
        // Read as long long so that the range test comes before the narrowing to int: 5000000000
        // is refused and the window stays unplaced.
        const long long xv = x->get<long long>(), yv = y->get<long long>();
        if (std::llabs(xv) <= kMaxPlace && std::llabs(yv) <= kMaxPlace)
            s.placed = true, s.x = static_cast<int>(xv), s.y = static_cast<int>(yv);
    }
    if (f != j.end() && f->is_boolean()) s.fullscreen = f->get<bool>();
    if (const auto m = j.find("maximized"); m != j.end() && m->is_boolean()) s.maximized = m->get<bool>();
    return s;
}

// With 2000x1000 kept and a usable area of 1000x800 at (0, 0), the room is 1000x768, the scale
// min(0.5, 0.768) = 0.5 and the result 1000x500. Unplaced, it lands at x 0, y 32 + (768 - 500) / 2
// = 166. A kept size of 0x0 comes back as 0x0.
ScreenRect fitWindow(const WindowState& kept, const ScreenRect& usable) {
    const int roomW = std::max(usable.w, kMinSize), roomH = std::max(usable.h - kTitleBarRoom, kMinSize);
    ScreenRect r{0, 0, kept.width, kept.height};
    if (r.w > roomW || r.h > roomH) {
        const double scale = std::min(static_cast<double>(roomW) / r.w, static_cast<double>(roomH) / r.h);
        r.w = std::clamp(static_cast<int>(r.w * scale), kMinSize, roomW);
        // The minimum wins over the shape: 16384x32 in a room 1000 wide scales to a height of 1,
        // which is raised to 32.
        r.h = std::clamp(static_cast<int>(r.h * scale), kMinSize, roomH);
    }
    const int left = usable.x, top = usable.y + kTitleBarRoom;
    if (kept.placed) {
        // The size is fitted first, so the upper bound is never below the lower one, as std::clamp
        // requires.
        r.x = std::clamp(kept.x, left, left + roomW - r.w);
        r.y = std::clamp(kept.y, top, top + roomH - r.h);
    } else {
        r.x = left + (roomW - r.w) / 2;
        r.y = top + (roomH - r.h) / 2;
    }
    return r;
}

bool saveWindowState(const std::string& file, const WindowState& s) {
    nlohmann::json j = {{"width", s.width}, {"height", s.height}, {"fullscreen", s.fullscreen}, {"maximized", s.maximized}};
    // Written only for a known place, or the next load would take 0, 0 for a real one.
    if (s.placed) j["x"] = s.x, j["y"] = s.y;
    return Files::writePathAtomic(file, j.dump() + "\n");
}

// The window must outlive this object, since the destructor still asks it for its flags when there
// is a state file.
SdlDevices::SdlDevices(SDL_Window* window, std::string stateFile) : window_(window), stateFile_(std::move(stateFile)) {
    // Maximised or full screen from the start, the kept size stays the
    // windowed one until the window is seen windowed.
    state_ = loadWindowState(stateFile_);
    if (!(SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED))) remember();
    else if (!state_.width) SDL_GetWindowSize(window_, &state_.width, &state_.height);
    // Controllers already plugged in arrive as "added" events once the
    // subsystem is up, so one path opens them all.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        logLine(std::string("gamepad: no game controller support: ") + SDL_GetError());
}

SdlDevices::~SdlDevices() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
    // The subsystem may have failed to start, and controllers are closed while it is still up.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (stateFile_.empty()) return;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    state_.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    state_.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    if (!saveWindowState(stateFile_, state_)) logLine("window: cannot save " + stateFile_);
}

void SdlDevices::remember() {
    // The size to come back to is the windowed one, not the full screen's.
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
    SDL_GetWindowSize(window_, &state_.width, &state_.height);
    SDL_GetWindowPosition(window_, &state_.x, &state_.y);
    state_.placed = true;
}

void SdlDevices::keyEvent(const char* name, bool down, std::vector<PlatformEvent>& out) {
    PlatformEvent ev;
    ev.type = down ? Type::KeyDown : Type::KeyUp;
    ev.key = name;
    out.push_back(ev);
}

// The gap between the two thresholds stops a trembling stick from repeating: 17000 presses
// "right", 12000 changes nothing, 7000 releases it. The opposite arrow is pressed only after a
// reading near rest has released the first.
void SdlDevices::axis(const SDL_ControllerAxisEvent& a, std::vector<PlatformEvent>& out) {
    const bool horizontal = a.axis == SDL_CONTROLLER_AXIS_LEFTX;
    if (!horizontal && a.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    // A reference into the map: the first motion creates a null entry, meaning nothing is held,
    // and the assignments below update it in place.
    const char*& held = stick_[{a.which, a.axis}];
    const int v = a.value;
    // SDL's vertical axis grows downwards, so positive is "down".
    const char* towards = v > kStickOn ? (horizontal ? "right" : "down")
                          : v < -kStickOn ? (horizontal ? "left" : "up")
                                          : nullptr;
    if (held && (v > -kStickOff && v < kStickOff)) {
        keyEvent(held, false, out);
        held = nullptr;
    } else if (!held && towards) {
        held = towards;
        keyEvent(held, true, out);
    }
}

bool SdlDevices::translate(const SDL_Event& e, std::vector<PlatformEvent>& out) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, while in the removed event it is the instance id.
            // The map is keyed by instance id, so the id is asked from the opened controller.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                // SDL counts opens of the same controller, so this close only gives back the extra
                // one.
                if (controllers_.count(id)) SDL_GameControllerClose(c);
                else controllers_[id] = c;
            } else {
                logLine(std::string("gamepad: cannot open a controller: ") + SDL_GetError());
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
            }
            std::erase_if(stick_, [&](const auto& s) { return s.first.first == e.cdevice.which; });
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Buttons without a name produce nothing, yet the event still counts as handled.
            if (const char* name = buttonName(e.cbutton.button))
                keyEvent(name, e.type == SDL_CONTROLLERBUTTONDOWN, out);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            axis(e.caxis, out);
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
                e.window.event == SDL_WINDOWEVENT_MOVED) {
                remember();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                PlatformEvent ev;
                ev.type = Type::Suspended;
                out.push_back(ev);
            }
            return false;  // the window still sees its own events
        default:
            return false;
    }
}

}  // namespace eng
