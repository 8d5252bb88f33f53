#include "engine/sdl/sdl_window.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <string>

#include "engine/sdl/gl_probe.hpp"
#include "engine/sdl/sdl_devices.hpp"
#include "engine/sdl/sdl_graphics.hpp"

namespace eng {
void logLine(const std::string& line);
}

namespace eng {

namespace {

using Type = PlatformEvent::Type;

// Keeps ids of non-negative fingers positive and of negative ones negative,
// so no finger ever gets the mouse's 0 and no two fingers share an id.
long fingerTouchId(SDL_FingerID finger) {
    return static_cast<long>(finger >= 0 ? finger + 1 : finger);
}

class SdlWindow : public Window {
public:
    // onSurface: a software renderer composing into the window's surface.
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer, bool onSurface, const std::string& stateFile)
        : window_(window),
          graphics_(std::make_unique<SdlGraphics>(renderer, nullptr, true, onSurface ? window : nullptr)),
          devices_(std::make_unique<SdlDevices>(window, stateFile)) {}

    ~SdlWindow() override {
        devices_.reset();  // it saves the window's state
        graphics_.reset();  // the renderer goes before its window
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    Graphics& graphics() override { return *graphics_; }

    void pollEvents(std::vector<PlatformEvent>& out) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) translate(e, out);
    }

    void waitEvents(int timeoutMs) override {
        // A null event leaves whatever arrived in the queue for pollEvents.
        if (timeoutMs < 0) SDL_WaitEvent(nullptr);
        else SDL_WaitEventTimeout(nullptr, timeoutMs);
    }

    void setFullscreen(bool on) override {
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            logLine(std::string("window: cannot change full screen: ") + SDL_GetError());
    }

    bool showing() const override {
        return !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
    }

    bool openURL(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        logLine("window: cannot open " + url + ": " + SDL_GetError());
        return false;
    }

private:
    void translate(const SDL_Event& e, std::vector<PlatformEvent>& out) {
        if (devices_->translate(e, out)) return;  // controllers, focus, the size to keep
        switch (e.type) {
            case SDL_QUIT:
                out.push_back(event(Type::Quit));
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                mouseDown_ = true;
                out.push_back(mouse(Type::TouchBegan, e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                out.push_back(mouse(Type::TouchMoved, e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !mouseDown_)
                    break;
                mouseDown_ = false;
                out.push_back(mouse(Type::TouchEnded, e.button.x, e.button.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) out.push_back(finger(e.tfinger));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                key(e.key, out);
                break;
            case SDL_WINDOWEVENT:
                window(e.window, out);
                break;
            default:
                break;
        }
    }

    void key(const SDL_KeyboardEvent& k, std::vector<PlatformEvent>& out) {
        if (k.repeat) return;
        bool down = k.type == SDL_KEYDOWN;
        if (k.keysym.scancode == SDL_SCANCODE_F11) {
            if (!down) return;
            setFullscreen(!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP));
            out.push_back(event(Type::Exposed));
            return;
        }
        if (const char* name = sdlKeyName(k.keysym)) {
            PlatformEvent ev = event(down ? Type::KeyDown : Type::KeyUp);
            ev.key = name;
            out.push_back(ev);
        }
    }

    void window(const SDL_WindowEvent& w, std::vector<PlatformEvent>& out) {
        switch (w.event) {
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESTORED:
                out.push_back(event(Type::Exposed));
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // The button-up may never come; end the touch rather than leave it hanging.
                if (mouseDown_) {
                    mouseDown_ = false;
                    int x = 0, y = 0;
                    SDL_GetMouseState(&x, &y);
                    out.push_back(mouse(Type::TouchCancelled, x, y));
                }
                break;
            default:
                break;
        }
    }

    static PlatformEvent event(Type type) {
        PlatformEvent ev;
        ev.type = type;
        return ev;
    }

    // Mouse positions come in window coordinates, which differ from output
    // pixels on high-DPI displays.
    PlatformEvent mouse(Type type, int x, int y) const {
        PlatformEvent ev = event(type);
        TextureSize outSize = graphics_->outputSize();
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        ev.px = ww > 0 ? static_cast<float>(x) * outSize.w / ww : static_cast<float>(x);
        ev.py = wh > 0 ? static_cast<float>(y) * outSize.h / wh : static_cast<float>(y);
        return ev;
    }

    PlatformEvent finger(const SDL_TouchFingerEvent& f) const {
        Type type = f.type == SDL_FINGERDOWN ? Type::TouchBegan
                    : f.type == SDL_FINGERUP ? Type::TouchEnded
                                             : Type::TouchMoved;
        PlatformEvent ev = event(type);
        ev.touchId = fingerTouchId(f.fingerId);
        TextureSize outSize = graphics_->outputSize();
        ev.px = f.x * outSize.w;
        ev.py = f.y * outSize.h;
        return ev;
    }

    SDL_Window* window_;
    std::unique_ptr<SdlGraphics> graphics_;
    std::unique_ptr<SdlDevices> devices_;
    bool mouseDown_ = false;
};

// The drawing path, by what this machine has: a GPU renderer where GL is
// hardware; else a software renderer composing into the window surface,
// which shows only damaged rectangles (a software GL rasteriser would
// repaint the whole window through all its threads). SDL_RENDER_DRIVER, when
// set, decides instead: "software" for the surface, anything else for SDL.
bool useSurface() {
    if (const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER); asked && *asked)
        return SDL_strcasecmp(asked, "software") == 0;
    bool askedChild = false;
    const GlKind kind = glKind(&askedChild);
    if (SDL_getenv("BRINDLEPOP_VERBOSE"))
        logLine(std::string("window: GL is ") +
                (kind == GlKind::Hardware ? "hardware" : kind == GlKind::Software ? "software" : "of no known kind") +
                (askedChild ? " (a child process opened it)" : " (the display says so)"));
    // Not knowing counts as software: the surface draws right on any display.
    return kind != GlKind::Hardware;
}

// The usable part of the display the kept place is on (the first display
// when it is on none, or none was kept).
ScreenRect usableArea(const WindowState& kept) {
    int display = 0;
    for (int d = 0; kept.placed && d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(d, &b) == 0 && ScreenRect{b.x, b.y, b.w, b.h}.contains(kept.x, kept.y)) display = d;
    }
    SDL_Rect u;
    if (SDL_GetDisplayUsableBounds(display, &u) != 0 && SDL_GetDisplayBounds(display, &u) != 0) return {};
    return {u.x, u.y, u.w, u.h};
}

}  // namespace

std::unique_ptr<Window> makeSdlWindow(const std::string& title, int width, int height, const std::string& stateFile,
                                      const WindowLook& look) {
    // A size asked for on the command line wins over the one kept from the
    // last run; the kept one is fitted to the display, once it is open.
    WindowState kept = loadWindowState(stateFile);
    const bool asked = width > 0;
    if (!asked) kept.width = kept.width ? kept.width : 480, kept.height = kept.height ? kept.height : 720;
    // Asked before our own display connection opens: the child must not share it.
    const bool onSurface = useSurface();
    if (!look.appClass.empty()) {
        // Read as the video subsystem opens; one the user set is kept.
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", look.appClass.c_str(), 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", look.appClass.c_str(), 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logLine(std::string("window: no display: ") + SDL_GetError());
        return nullptr;
    }
    // With no display SDL falls back to its offscreen driver, whose window
    // nobody sees; take it (or the dummy one) only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* askedDriver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(askedDriver && SDL_strcasecmp(askedDriver, driver) == 0)) {
        logLine(std::string("window: no display (only the ") + driver + " video driver)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The surface is the window's own pixels, shown by rectangles; SDL would
    // otherwise stream it through a GL texture, the whole window each time.
    if (onSurface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (!asked) {
        if (const ScreenRect usable = usableArea(kept); usable.w > 0 && usable.h > 0) {
            const ScreenRect fitted = fitWindow(kept, usable);
            x = fitted.x, y = fitted.y, width = fitted.w, height = fitted.h;
        } else {
            width = kept.width, height = kept.height;
        }
    }
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (kept.maximized ? SDL_WINDOW_MAXIMIZED : 0);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (!window) {
        logLine(std::string("window: cannot open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if (!look.iconFile.empty()) {
        if (SDL_Surface* icon = IMG_Load(look.iconFile.c_str())) {
            SDL_SetWindowIcon(window, icon);
            SDL_FreeSurface(icon);
        } else {
            logLine("window: no icon from " + look.iconFile + ": " + IMG_GetError());
        }
    }
    SDL_Renderer* renderer =
        onSurface ? nullptr : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer && !onSurface) {
        logLine(std::string("window: no accelerated renderer, drawing in software: ") + SDL_GetError());
    }
    const bool software = !renderer;
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        logLine(std::string("window: cannot make a renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && SDL_getenv("BRINDLEPOP_VERBOSE"))
        logLine(std::string("window: drawing with the ") + info.name + " renderer");
    auto w = std::make_unique<SdlWindow>(window, renderer, software, stateFile);
    if (kept.fullscreen) w->setFullscreen(true);
    return w;
}

}  // namespace eng
