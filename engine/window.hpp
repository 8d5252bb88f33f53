#pragma once
// What a windowed platform backend offers besides drawing: its events, a
// frame pacer, full-screen switching. The engine core maps pixels to content
// units itself, so a backend reports raw pixel positions.
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics.hpp"

namespace eng {

struct PlatformEvent {
    enum class Type {
        TouchBegan,    // mouse button 1 down or a finger down
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        KeyDown,       // key holds a key's name (see Input); other keys are not reported
        KeyUp,
        Quit,          // the window was closed
        Exposed,       // the window was resized, restored or uncovered: draw again
        Suspended,     // the window lost the focus or was minimised: nobody is playing
    };
    Type type = Type::Quit;
    long touchId = 0;   // 0 for the mouse; fingers get their own ids
    float px = 0, py = 0;  // output pixels, same space as Graphics::outputSize()
    std::string key;
};

class Window {
public:
    virtual ~Window() = default;
    virtual Graphics& graphics() = 0;
    // Appends every pending event. F11 is handled inside (toggles full screen)
    // and reported as Exposed.
    virtual void pollEvents(std::vector<PlatformEvent>& out) = 0;
    // Sleeps until an event arrives or timeoutMs passes, whichever is first;
    // a negative timeout waits for the event alone.
    virtual void waitEvents(int timeoutMs) = 0;
    virtual void setFullscreen(bool on) = 0;
    // Opens an http(s) URL in the desktop's browser. False when it failed.
    virtual bool openURL(const std::string& url) = 0;
    // False while nobody can see the window (minimised, hidden): nothing is drawn.
    virtual bool showing() const { return true; }
};

}  // namespace eng
