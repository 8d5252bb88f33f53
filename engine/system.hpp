#pragma once
// What the game asks of the device: open a link, show an alert, end the app,
// name the platform. Alerts are drawn by the engine on its overlay in the
// style of a native dialog, and take every touch while they are open; the
// game keeps running behind them and learns the choice through a callback.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display_factory.hpp"
#include "engine/input.hpp"

namespace eng {

class Timeline;

struct AlertRecord {
    std::string title, message;
    std::vector<std::string> buttons;
};

class System {
public:
    // opener opens an http(s) URL for real (the window's browser call); null
    // in headless runs, where links are only recorded.
    System(Display& display, Input& input, std::function<bool(const std::string&)> opener);

    // Only http and https links are opened; any other scheme is refused and logged.
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return opened_; }

    // Shows an alert with up to two buttons (more are dropped). onChoice gets
    // the 1-based index of the button, or 0 when the alert was dismissed with
    // the back key. A second alert waits until the first is answered.
    void showAlert(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                   std::function<void(int)> onChoice);
    bool alertOpen() const { return !queue_.empty(); }
    const AlertRecord* currentAlert() const;
    const std::vector<AlertRecord>& alertsShown() const { return shown_; }
    // Answers the open alert as if its button were tapped (tests, scripts).
    void answerAlert(int index);
    // While an alert is open: the back key dismisses it and the menu key is
    // swallowed (both return true); the keys that move and press the focus
    // return false, for the engine to press the alert's buttons with. Nothing
    // else of the game hears a key meanwhile. False when no alert is open.
    bool handleKey(const KeyEvent& e);
    // Called with an alert's first button as it opens, and when the last
    // one closes: the keyboard's focus moves into it and back.
    void setFocusHooks(std::function<void(const ObjectPtr&)> opened, std::function<void()> closed) {
        focusOpened_ = std::move(opened);
        focusClosed_ = std::move(closed);
    }

    void requestExit() { exitRequested_ = true; }
    bool exitRequested() const { return exitRequested_; }

    // "Android", "iOS", "Windows", "macOS" or "Linux".
    std::string platformName() const;

    // The fonts of an alert's title and of its message and buttons.
    void setFonts(std::string titleFont, std::string bodyFont) {
        titleFont_ = std::move(titleFont);
        font_ = std::move(bodyFont);
    }

private:
    struct Pending {
        AlertRecord record;
        std::function<void(int)> onChoice;
    };
    void build();
    Display& display_;
    Input& input_;
    std::function<bool(const std::string&)> opener_;
    std::vector<std::string> opened_;
    std::vector<Pending> queue_;
    std::vector<AlertRecord> shown_;
    GroupPtr alertGroup_;
    std::string titleFont_, font_;
    std::function<void(const ObjectPtr&)> focusOpened_;
    std::function<void()> focusClosed_;
    bool exitRequested_ = false;
};

}  // namespace eng
