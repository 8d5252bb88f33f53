#pragma once
// The level selection of one mode: pages of numbered level boxes (25, 25
// and 10 levels) with the best score under each completed level, arrows that
// slide to the neighbouring page, and a home button. A tap on an unlocked
// box starts that level. Levels with no progress entry are drawn as locked
// boxes and take no taps.
//
// Once level 60 is won in the mode, pages of 25 follow for the generated
// levels past it (61 to 85, 86 to 110, ...), each opening when the one
// before it is won; an open one that is still being made shows how far it
// is instead of a score; tapped, it starts as soon as it is made. Two buttons at the
// bottom start today's and yesterday's daily puzzle, with today's best and
// the days in a row above them.
//
// The screen takes taps only while its input flag is set: from the moment a
// page is built until a leave starts, so taps during the slide-out do nothing.
// The back and menu keys go back to the mode selection, as the page slides
// out to the right; during a slide they wait for the next page.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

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

    static constexpr int kPages = 3;  // the table's pages; more follow for levels past it
    // The first and last level of a page.
    static int firstLevel(int page) { return page <= kPages ? 25 * (page - 1) + 1 : 61 + 25 * (page - kPages - 1); }
    static int lastLevel(int page) { return page < kPages ? 25 * page : page == kPages ? 60 : firstLevel(page) + 24; }
    // The pages a mode shows: the table's, and one more for each 25 levels
    // past it up to the highest open one.
    static int pageCount(const nlohmann::json& modeProgress);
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
        enum class Type { Level, Arrow, Home, Card, Daily } type;
        int id = 0;             // the level, or the page an arrow goes to
        std::string kind;       // an arrow's direction
    };
    // The k-th box of the page, for level n; tappable when `open`.
    void levelBox(int k, int n, bool open, double score);
    bool touch(const eng::TouchEvent& e, const Control& c);
    // The daily puzzles' buttons and the line above them.
    void dailyButtons();
    // Rewrites how far each level being made is; once every one is made, stops.
    void showMaking();
    // Slides the page out to x `toX`, then frees the screen and runs `then`.
    void leave(float toX, std::function<void()> then);

    Game& game_;
    eng::GroupPtr page_, frame_;
    eng::TrackedList transitions_;
    // Levels being made, with the text that shows how far each is.
    std::vector<std::pair<int, std::weak_ptr<eng::Text>>> making_;
    eng::Handle makingWatch_;
    std::pair<std::string, int> pending_;  // a tapped level still being made: its mode and position
    bool input_ = false;
    int keyListener_ = 0;
    std::string mode_;
    int pageNumber_ = 0;
};

}  // namespace bp
