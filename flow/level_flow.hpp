#pragma once
// The level's flow around the board: device keys, heads-up display, intro,
// scoring and praise, hints, reshuffle, level end, end popups, buttons, and
// the pause panel's pause. It owns the flow's state (flow_state.hpp) and
// plays the board through Level's operations; the board tells it what
// happens through LevelHooks. Each concern's operations live in their own
// .cpp file under flow/.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/level_hooks.hpp"
#include "engine/display.hpp"
#include "engine/handle.hpp"
#include "engine/input.hpp"
#include "flow/flow_state.hpp"

namespace bp {

class Game;
class Level;

class LevelFlow final : public LevelHooks {
public:
    // Built after the level, whose hooks it becomes.
    explicit LevelFlow(Game& game);
    ~LevelFlow() override;
    LevelFlow(const LevelFlow&) = delete;
    LevelFlow& operator=(const LevelFlow&) = delete;

    // The flow's state; the level's teardown puts it back to its initial values.
    FlowState state;

    // The pause panel opens over the level: its clock stops and its status
    // is options until resumefromoptions, which puts a level still paused
    // back in play (one that ended, or a reshuffle that will set it playing
    // itself, is left as it is) and starts the clock again.
    void pauseforoptions();
    void resumefromoptions();
    // The level's groups in the fixed order the pause panel relies on.
    std::vector<eng::GroupPtr> getlevelgroups() const;
    void pausetime();
    void resumetime();

    // Device keys (devicekeys.cpp): the back and menu keys and the pause in
    // the background, installed as a level starts and removed by dropkeys.
    void keypress();
    void dropkeys();
    // Opens the pause panel over the level, dimming the settings button.
    void openoptions();

    // Heads-up display and intro (hud.cpp, intro.cpp, hudboxes.cpp).
    void makehudgroups();  // an empty group per box kind in the heads-up display
    void buildhud();
    void showintro();
    void closeintro();  // the intro's resume button: the popup flies out, then startplay
    void startplay();
    void tickclock();  // one second of the level clock
    void refreshPulpBox();
    void refreshIceCreamBox();
    void refreshNetBox();
    void refreshBeeBox();
    void refreshMovesBox();
    void refreshStarBox();
    // Writes a heads-up box's value; a box the level does not show is left alone.
    void setboxvalue(const eng::GroupPtr& box, const std::string& value);

    // Scoring and banners (praise.cpp).
    void praise(const std::string& reason = "");
    // One step of the displayed score towards `scorebuffer`; with a popup
    // text, that text shows the score too.
    void tickscore(const std::shared_ptr<eng::Text>& popupText = nullptr);
    // Starts a 20 ms score ticker; the frame loop does not wake for it while
    // a step would do nothing (see scoreIdle).
    eng::Handle startScoreTicker(const std::shared_ptr<eng::Text>& popupText = nullptr);
    // True when a ticker step does nothing: the displayed score has caught up, or the game is over.
    bool scoreIdle() const;
    void showbanner(const std::string& text);

    // Hints and reshuffle (hints.cpp, reshuffle.cpp).
    void starthint();
    void stophint();
    // The first possible move in search order: its hint cells, the swiped cell
    // last. False when the board has no move.
    bool findhint(std::vector<int>& hintcells) const;
    void searchhint();  // the hint delay's end: pulse a move, or reshuffle
    void reshuffleboard();

    // Level end (levelend.cpp, endpopups.cpp).
    void checklevelend();
    void stoptimers();
    void levelfailed(const std::string& reason);
    void levelcompleted();
    void showgameoverpopup(const std::string& reason);
    void spincandies();  // the celebration's last part: every candy spins
    void showcompletepopup();
    void tallystep(int step);  // steps 1 to 6 of the level-complete popup

    // Buttons (buttons.cpp): every button the level shows goes through buttontouch.
    void makebutton(const eng::ObjectPtr& button, const std::string& id);
    bool buttontouch(const eng::TouchEvent& e);
    // What a button does once pressed, by its id.
    void buttonaction(const eng::ObjectPtr& button);
    // The back key on an end popup: its way to the level screen. False when
    // no end popup shows that button (yet).
    bool endpopupback();
    // Slides the level off the screen, then runs `then`.
    void leavelevel(std::function<void()> then);

private:
    // What the board tells the flow.
    void levelstarting() override { keypress(); }
    void cellsbuilt() override { buildhud(); }
    void boardlaid() override;
    void teardownstarts() override;
    void torndown() override;
    void swipestarted() override { stophint(); }
    void passfoundnothing() override { checklevelend(); }
    void boardquiet() override { starthint(); }
    void countchanged(Count what) override;

    Game& game;
    Level& level;
    int keyListener_ = 0;
    int suspendListener_ = 0;
};

}  // namespace bp
