#pragma once
// The page as the engine's window: the canvas and its WebGL drawing, pointer
// and touch input (the mouse is touch 0, each finger a touch of its own),
// keys by the game's names (Escape and Backspace are back, F1 the menu key),
// the browser's back gesture as the back key, the page going to the
// background as Suspended, links opened in a new tab. The browser paces the
// frames, so waitEvents returns at once: the frame loop is the page's
// animation callback (see web/main.cpp).
#include <memory>

#include "engine/web/web_graphics.hpp"
#include "engine/window.hpp"

namespace eng {

class WebWindow : public Window {
public:
    Graphics& graphics() override { return graphics_; }
    WebGraphics& webGraphics() { return graphics_; }
    void pollEvents(std::vector<PlatformEvent>& out) override;
    void waitEvents(int timeoutMs) override { (void)timeoutMs; }
    // A page cannot take the screen without a gesture of its own; the
    // installed app runs full screen from its manifest.
    void setFullscreen(bool on) override { (void)on; }
    bool openURL(const std::string& url) override;

private:
    WebGraphics graphics_;
};

// Null (and logged) when the page has no canvas with WebGL.
std::unique_ptr<WebWindow> makeWebWindow();

}  // namespace eng
