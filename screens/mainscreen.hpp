#pragma once
// The main menu, the hub of the app: Play leads to the mode selection;
// About, How to Play and the exit dialog lie over it; a speaker switch; the
// maker's other apps and Facebook page; the promotion fetch, and five
// seconds after each showing the promotion card and the update reminder.
//
// Its logo group outlives every showing: the splash drops the title logos
// into it, and the menu keeps them. On the first showing after the splash
// they stay where the splash left them; once the player has left through
// Play (canscatter), every showing drops them in to rest at y -10.
#include "engine/display.hpp"
#include "engine/handle.hpp"
#include "engine/input.hpp"
#include "screens/languagemenu.hpp"

namespace bp {

class Game;

class MainScreen {
public:
    explicit MainScreen(Game& game) : game_(game) {}
    ~MainScreen();
    MainScreen(const MainScreen&) = delete;
    MainScreen& operator=(const MainScreen&) = delete;

    // Made on first use, so it lies above the backdrop made before it.
    eng::GroupPtr getLogoGroup();
    // Builds and shows the menu, first freeing what an earlier showing left.
    void show();
    // Removes the key handler, cancels what the screen started (the
    // promotion timer too) and removes the menu; the logo group stays.
    void free();
    bool shown() const { return static_cast<bool>(menu_); }

    // The logos drop in on every showing from now on.
    bool canscatter() const { return canscatter_; }
    void setCanscatter() { canscatter_ = true; }

    // For tests and dumps: the menu group (its first object is Play) and the pending promotion timer.
    const eng::GroupPtr& menuGroup() const { return menu_; }
    const eng::GroupPtr& likeGroup() const { return like_; }
    eng::Handle promotionTimer() const { return promoTimer_; }
    // The language choice the menu opens.
    LanguageMenu& languageMenu() { return languages_; }

private:
    eng::ObjectPtr icon(const char* file, float x, float y);
    void offerPromotion();
    bool touch(const eng::TouchEvent& e);
    bool keyUp(const eng::KeyEvent& e);
    void leaveThroughPlay(const eng::ObjectPtr& play);
    void openLink(bool otherApps);

    Game& game_;
    LanguageMenu languages_{game_};
    eng::GroupPtr logo_, menu_, like_;
    eng::ObjectPtr play_, speakOn_, speakOff_;
    eng::TrackedList transitions_;
    eng::Handle promoTimer_;
    int keyListener_ = 0;
    bool canscatter_ = false;
    bool playPopping_ = false;  // Play takes no tap until its pop has brought it to its size
};

}  // namespace bp
