#pragma once
// The level selection of one mode: pages of numbered level boxes (25, 25
// and 10 levels) with the best score under each completed level, arrows that
// slide to the neighbouring page, and a home button. A tap on an unlocked
// box starts that level. Levels past the end of the levels table (or with no
// progress entry) are drawn as locked boxes and take no taps.
//
// The screen takes taps only while its input flag is set: from the moment a
// page is built until a leave starts, so taps during the slide-out do nothing.
// The back and menu keys go back to the mode selection, as the page slides
// out to the right; during a slide they wait for the next page.
#include <functional>
#include <string>

#include "engine/display.hpp"
#include "engine/handle.hpp"
#include "engine/input.hpp"

namespace bp {

class Game;

class LevelChoose {
public:
    explicit LevelChoose(Game& game) : game_(game) {}
    // Builds and shows a page of a mode ("1" to "5", page 1 to 3), sliding
    // in from the right ("right") or the left ("left"), first freeing what
    // an earlier showing left.
    void show(const std::string& mode, int page, const std::string& direction);
    // Cancels every tracked transition and removes the page and the frame.
    void free();
    bool shown() const { return static_cast<bool>(page_); }

    static constexpr int kPages = 3;
    // The first and last level of a page.
    static int firstLevel(int page) { return 25 * (page - 1) + 1; }
    static int lastLevel(int page) { return page >= kPages ? 60 : 25 * page; }
    // "Relaxed", "Easy", "Medium", "Hard", "Expert".
    static std::string modeLabel(const std::string& mode);

    // The sliding page (boxes, numbers, scores, card) and the still frame
    // (heading, arrows, page indicator, home).
    const eng::GroupPtr& pageGroup() const { return page_; }
    const eng::GroupPtr& frameGroup() const { return frame_; }
    bool inputOn() const { return input_; }
    const std::string& mode() const { return mode_; }
    int page() const { return pageNumber_; }

private:
    struct Control {
        enum class Type { Level, Arrow, Home, Card } type;
        int id = 0;             // the level, or the page an arrow goes to
        std::string kind;       // an arrow's direction
    };
    // The k-th box of the page, for level n; tappable when `open`.
    void levelBox(int k, int n, bool open, double score);
    bool touch(const eng::TouchEvent& e, const Control& c);
    // Slides the page out to x `toX`, then frees the screen and runs `then`.
    void leave(float toX, std::function<void()> then);

    Game& game_;
    eng::GroupPtr page_, frame_;
    eng::TrackedList transitions_;
    bool input_ = false;
    int keyListener_ = 0;
    std::string mode_;
    int pageNumber_ = 0;
};

}  // namespace bp
