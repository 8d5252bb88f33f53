#pragma once
// The game's maker of generated levels: the daily puzzles and the levels past
// the table are made on the device, when they are first wanted, a slice of
// calibration per frame so that the screen never freezes. A made level is
// handed to the levels table (Levels::addMade), which then serves it at its
// position like a designed one.
//
// Positions: past the table, the level's number (61, 62, ...); a daily
// puzzle, kDailyBase plus its day's count of days since 1970-01-01.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/catalog.hpp"
#include "engine/handle.hpp"
#include "levelgen/briefs.hpp"

namespace bp {

class Game;

namespace levelgen {
class Calibration;
}

class LevelMaker {
public:
    explicit LevelMaker(Game& game);
    ~LevelMaker();

    static constexpr int kDailyBase = 100000;
    static bool isDaily(int position) { return position >= kDailyBase; }
    static int dailyPosition(const levelgen::Day& day);
    static levelgen::Day dayOf(int position);
    // A level's name as the player sees it: a daily puzzle's day in the
    // language in use ("Jan 3", "3. Jan."), any other level's `id`.
    static std::string shownName(const eng::Catalog& words, int position, const std::string& id);

    // Today in UTC, from the system clock (or the one a test sets).
    levelgen::Day today() const;
    levelgen::Day yesterday() const;
    void setClock(std::function<int64_t()> unixSeconds) { clock_ = std::move(unixSeconds); }

    // Starts making the level at this position unless it is made, under way
    // or not one the maker makes (a position within the table).
    void want(int position);
    bool ready(int position) const;
    // How far the level is: 100 when made, 0..99 while wanted, -1 when not wanted.
    int percent(int position) const;
    // Wall time of calibration per frame.
    void setSliceMs(double ms) { sliceMs_ = ms; }
    // Makes everything wanted now, in one go (tests and tools).
    void finishAll();

private:
    levelgen::Brief briefOf(int position) const;
    void work(double budgetMs);
    void startNext();

    Game& game_;
    std::function<int64_t()> clock_;
    std::deque<int> queue_;
    std::unique_ptr<levelgen::Calibration> current_;
    int currentPosition_ = 0;
    eng::Handle frame_;
    double sliceMs_ = 4;
};

}  // namespace bp
