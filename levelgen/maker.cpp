/*
 * Queues wanted positions and turns them into levels one at a time, spreading the calibration over
 * frames. want() queues a position and hooks a frame callback, work() steps the current
 * calibration and hands its finished level to the levels table, and the callback is dropped once
 * nothing is left. Whether a level is ready is asked of that table, so no list of finished levels
 * is kept here.
 */
#include "levelgen/maker.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "app/game.hpp"
#include "app/progress_store.hpp"
#include "board/levels.hpp"
#include "levelgen/calibrate.hpp"

namespace bp {

LevelMaker::LevelMaker(Game& game)
    : game_(game), clock_([] { return static_cast<int64_t>(std::time(nullptr)); }) {}

LevelMaker::~LevelMaker() {
    // The frame callback captures this, so it must not outlive the maker.
    if (frame_) game_.engine.timeline.cancel(frame_);
}

int LevelMaker::dailyPosition(const levelgen::Day& day) {
    return kDailyBase + static_cast<int>(levelgen::daysSinceEpoch(day));
}

levelgen::Day LevelMaker::dayOf(int position) { return levelgen::dayFromEpoch(position - kDailyBase); }

std::string LevelMaker::shownName(const eng::Catalog& words, int position, const std::string& id) {
    if (!isDaily(position)) return id;
    const levelgen::Day d = dayOf(position);
    return words.day(d.month, d.day);
}

levelgen::Day LevelMaker::today() const { return levelgen::dayOfUnixTime(clock_()); }

levelgen::Day LevelMaker::yesterday() const {
    return levelgen::dayFromEpoch(levelgen::daysSinceEpoch(today()) - 1);
}

levelgen::Brief LevelMaker::briefOf(int position) const {
    if (isDaily(position)) return levelgen::dailyBrief(dayOf(position));
    return levelgen::positionBrief(position, game_.levels.count());
}

bool LevelMaker::ready(int position) const { return game_.levels.at(position) != nullptr; }

int LevelMaker::percent(int position) const {
    if (ready(position)) return 100;
    if (current_ && position == currentPosition_) return current_->percent();
    return std::find(queue_.begin(), queue_.end(), position) != queue_.end() ? 0 : -1;
}

void LevelMaker::want(int position) {
    if (position <= game_.levels.count() || (position > ProgressStore::kLastLevel && !isDaily(position))) return;
    if (ready(position) || (current_ && position == currentPosition_)) return;
    if (std::find(queue_.begin(), queue_.end(), position) != queue_.end()) return;
    queue_.push_back(position);
    // One callback serves the whole queue, so a later position just waits its turn.
    if (!frame_) frame_ = game_.engine.timeline.onFrame([this](double) { work(sliceMs_); });
}

void LevelMaker::startNext() {
    while (!current_ && !queue_.empty()) {
        currentPosition_ = queue_.front();
        queue_.pop_front();
        // Skipping leaves current_ empty, so the loop goes on to the next queued position.
        if (ready(currentPosition_)) continue;
        current_ = std::make_unique<levelgen::Calibration>(game_.engine.files.resourceDir(), briefOf(currentPosition_));
    }
}

void LevelMaker::work(double budgetMs) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // What is made does not depend on how the work is sliced: only on the brief.
    do {
        // The budget is checked only after a step, so even a tiny budget makes progress, and a
        // slice can overrun by one step.
        startNext();
        if (!current_) break;
        if (current_->step()) {
            // The level is read out of the calibration, so this must come before the reset.
            game_.levels.addMade(currentPosition_, current_->level());
            current_.reset();
        }
    } while (std::chrono::duration<double, std::milli>(Clock::now() - start).count() < budgetMs);
    if (!current_ && queue_.empty() && frame_) {
        game_.engine.timeline.cancel(frame_);
        // Cleared so that the next want() hooks a new callback.
        frame_ = {};
    }
}

void LevelMaker::finishAll() {
    while (current_ || !queue_.empty()) work(1e9);
}

}  // namespace bp
